// Preloaded into the program by its tests: says on stderr when it loads and, at every change to the
// environment, how many threads the process has then (a change is only safe while there is one).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

// The process's threads from /proc/self/status, or -1; system calls alone, nothing allocated.
int threadCount() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char status[8192];
    const ssize_t n = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (n <= 0) return -1;
    status[n] = '\0';
    const char* p = std::strstr(status, "\nThreads:");
    if (p == nullptr) return -1;
    p += std::strlen("\nThreads:");
    while (*p == ' ' || *p == '\t')
        ++p;
    int count = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        count = count * 10 + (*p - '0');
    return count;
}

void tell(const char* what, const char* name) {
    // write(2) alone: this runs inside whatever called it, maybe before the C library is ready.
    char threads[16] = "?";
    if (const int count = threadCount(); count >= 0 && count < 100000) {
        char digits[16];
        int len = 0;
        for (int c = count; len == 0 || c > 0; c /= 10)
            digits[len++] = static_cast<char>('0' + c % 10);
        for (int i = 0; i < len; ++i)
            threads[i] = digits[len - 1 - i];
        threads[len] = '\0';
    }
    const char* const parts[] = {
        "environment-watch: ", what, " ", name != nullptr ? name : "", " with ", threads, " threads\n"};
    for (const char* part : parts) {
        if (::write(2, part, std::strlen(part)) < 0) return;
    }
}

template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

[[gnu::constructor]] void announce() {
    tell("loaded", "");
}

} // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite) noexcept {
    tell("setenv", name);
    static const auto next = real<int (*)(const char*, const char*, int)>("setenv");
    return next(name, value, overwrite);
}

extern "C" int putenv(char* entry) noexcept {
    tell("putenv", entry);
    static const auto next = real<int (*)(char*)>("putenv");
    return next(entry);
}

extern "C" int unsetenv(const char* name) noexcept {
    tell("unsetenv", name);
    static const auto next = real<int (*)(const char*)>("unsetenv");
    return next(name);
}

extern "C" int clearenv() noexcept {
    tell("clearenv", "");
    static const auto next = real<int (*)()>("clearenv");
    return next();
}
