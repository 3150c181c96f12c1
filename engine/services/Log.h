// The engine's log: printf-style lines to a capture sink installed by tests, or to stderr when asked for.
#pragma once

#include <functional>
#include <string>

namespace eng {

// Formats one line and hands it to the sink, or writes it to stderr with a newline when echo is on.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

class Log {
  public:
    using Sink = std::function<void(const std::string&)>;

    // While a sink is set every line goes to it instead of stderr; an empty function restores stderr.
    static void setSink(Sink sink);
    // Lines without a sink go to stderr only while this is on (off by default: a quiet program).
    static void setEcho(bool on);
    static bool isEcho();
    // Sends an already formatted line (no trailing newline needed).
    static void write(const std::string& line);
};

} // namespace eng
