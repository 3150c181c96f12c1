// Preloaded into the program by its tests: says on stderr when it loads and at every change to the
// environment, which is never safe once a thread may be reading it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

namespace {

void tell(const char* what, const char* name) {
    // write(2) alone: this runs inside whatever called it, maybe before the C library is ready.
    const char* const parts[] = {"environment-watch: ", what, " ", name != nullptr ? name : "", "\n"};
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
