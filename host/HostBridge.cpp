// The process-wide current host bridge.
#include "HostBridge.h"

#include "DesktopHostBridge.h"

#include <atomic>

namespace {
// Atomic because the host may be set up on one thread and used on the engine's.
std::atomic<HostBridge*> g_current{nullptr};
} // namespace

HostBridge& HostBridge::current() {
    HostBridge* bridge = g_current.load(std::memory_order_acquire);
    return bridge ? *bridge : DesktopHostBridge::instance();
}

void HostBridge::setCurrent(HostBridge* bridge) {
    g_current.store(bridge, std::memory_order_release);
}
