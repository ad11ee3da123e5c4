// Selection of the platform in use.

#include "platform/platform.h"

namespace {
Platform* g_installed = nullptr;
}

Platform& platform() {
  // Constructed on the first call, even with a replacement installed.
  static SystemPlatform system;
  return g_installed ? *g_installed : system.platform();
}

// Null goes back to the system's own platform.
Platform* set_platform(Platform* replacement) {
  Platform* previous = g_installed;
  g_installed = replacement;
  return previous;
}
