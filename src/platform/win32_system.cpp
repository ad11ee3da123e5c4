// The Windows implementations of the interfaces, made together.

#include "platform/platform.h"
#include "platform/win32_console.h"
#include "platform/win32_files.h"
#include "platform/win32_names.h"
#include "platform/win32_process.h"

struct SystemPlatform::Parts {
  HeapMemory memory;
  Win32Files files;
  Win32Names names;
  Win32Console console;
  // Keeps a reference to `memory`, so it stays declared after it: members are built in this order
  // and destroyed in reverse.
  Win32Process process{memory};
};

// `platform_` is built from the objects in `parts_`, so `parts_` must be initialized first.
SystemPlatform::SystemPlatform()
    : parts_(new Parts),
      platform_(new Platform{parts_->memory, parts_->files, parts_->names,
                             parts_->console, parts_->process}) {}

SystemPlatform::~SystemPlatform() {}
