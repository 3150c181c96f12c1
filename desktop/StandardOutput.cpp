// Checked writes to stdout for the command-line modes.
#include "StandardOutput.h"

#include <cerrno>
#include <cstring>

namespace desktop {

bool StandardOutput::fail(int error) {
    if (error_ == 0) {
        // Zero in error_ means no failure, so one that left errno at 0 is kept as EIO.
        error_ = error != 0 ? error : EIO;
        std::fprintf(stderr, "freecell: cannot write the output: %s\n", std::strerror(error_));
    }
    return false;
}

bool StandardOutput::write(std::string_view text) {
    if (failed()) return false;
    // Cleared first, or a stale errno could be named as the cause.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) return fail(errno);
    return true;
}

bool StandardOutput::flush() {
    if (failed()) return false;
    errno = 0;
    // The stream's error flag stays set after a failed write, even when this fflush succeeds.
    if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) return fail(errno);
    return true;
}

int StandardOutput::finish(int status) {
    // After an earlier failure flush() is false at once, so finish(0) gives 4.
    return flush() ? status : kFailedStatus;
}

} // namespace desktop
