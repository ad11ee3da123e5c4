// What the program needs of the operating system, one interface for each
// concern (memory.h, files.h, names.h, console.h, process.h), and the
// record the entry hands them down in.
//
// The rest of the program includes these headers only and never asks which
// system it runs on: posix_*.cpp and win32_*.cpp implement the interfaces
// for their system, SystemPlatform holds one object of each, and tests
// build fakes of their own (tests/support/fake_*.h).

#ifndef MORVELIN_PLATFORM_PLATFORM_H_
#define MORVELIN_PLATFORM_PLATFORM_H_

#include <memory>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/names.h"
#include "platform/platform_types.h"
#include "platform/process.h"

/// The interfaces of one system, as the entry hands them to the parts of
/// the run that use several; a helper below them is handed only the ones
/// it uses.
struct Platform {
  Memory& memory;
  Files& files;
  Names& names;
  Console& console;
  Process& process;
};

/// The implementations for the system this build runs on, one object for
/// each interface, made once by main and alive until the process ends.
class SystemPlatform {
 public:
  SystemPlatform();
  ~SystemPlatform();
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  /// The record of this system's interfaces.
  Platform& platform() { return *platform_; }

 private:
  struct Parts;  // posix_system.cpp, win32_system.cpp
  std::unique_ptr<Parts> parts_;
  std::unique_ptr<Platform> platform_;
};

#endif  // MORVELIN_PLATFORM_PLATFORM_H_
