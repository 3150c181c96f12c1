// The command-line modes' output: a write that fails (a full disk, a closed pipe) ends the command
// with an error instead of a success.
#pragma once

#include <cstdio>
#include <string_view>

namespace desktop {

class StandardOutput {
  public:
    // The exit status of a command whose output could not be written.
    static constexpr int kFailedStatus = 4;

    explicit StandardOutput(std::FILE* stream = stdout) : stream_(stream) {}

    // False once any write or flush has failed; the first failure is said on stderr.
    bool write(std::string_view text);
    bool flush();
    bool failed() const { return error_ != 0; }
    // `status` when everything written was delivered (flushed), kFailedStatus otherwise.
    int finish(int status);

  private:
    bool fail(int error);

    std::FILE* stream_;
    int error_ = 0;
};

} // namespace desktop
