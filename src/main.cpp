// morvelin: converts EUC-JP text files to Shift JIS in place.

#include "platform/platform.h"
#include "run/entry.h"

int main(int argc, char** argv) {
  platform().exit_process(run_entry(argc, argv));
}
