// The POSIX implementations of the interfaces, made together: the names
// and the console share the environment's locale, and the end of the
// process waits for the files' closer and restores the console's terminal.

#include "platform/platform.h"
#include "platform/posix_console.h"
#include "platform/posix_files.h"
#include "platform/posix_locale.h"
#include "platform/posix_names.h"
#include "platform/posix_process.h"

struct SystemPlatform::Parts {
  HeapMemory memory;
  PosixLocale locale;
  PosixFiles files;
  PosixNames names{locale};
  PosixConsole console{locale};
  PosixProcess process{files, console};
};

SystemPlatform::SystemPlatform()
    : parts_(new Parts),
      platform_(new Platform{parts_->memory, parts_->files, parts_->names,
                             parts_->console, parts_->process}) {}

SystemPlatform::~SystemPlatform() {}
