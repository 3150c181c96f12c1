// The engine's log: formatting, the optional capture sink and the stderr echo.
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace eng {

namespace {
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}

bool& echo() {
    static bool on = false;
    return on;
}

// Lines come from any thread (the audio device opens on one of its own).
std::mutex& lineLock() {
    static std::mutex m;
    return m;
}
} // namespace

void Log::setSink(Sink s) {
    const std::lock_guard<std::mutex> hold(lineLock());
    sink() = std::move(s);
}

void Log::setEcho(bool on) {
    echo() = on;
}

bool Log::isEcho() {
    return echo();
}

void Log::write(const std::string& line) {
    const std::lock_guard<std::mutex> hold(lineLock());
    if (sink()) {
        sink()(line);
        return;
    }
    if (!echo()) return;
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void log(const char* fmt, ...) {
    if (fmt == nullptr) return;
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, again);
        line.resize(static_cast<size_t>(n));
    }
    va_end(again);
    Log::write(line);
}

} // namespace eng
