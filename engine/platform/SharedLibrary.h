// A shared library opened at run time, for dependencies only some runs or some moments need.
#pragma once

namespace eng {

class SharedLibrary {
  public:
    // Opens `file` (a soname such as "libfoo.so.1"); loaded() tells whether it was found.
    explicit SharedLibrary(const char* file);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Points `fn` at the library's function `name`; false, with `fn` null, when there is none.
    template <class F> bool bind(F*& fn, const char* name) const {
        fn = reinterpret_cast<F*>(symbol(name));
        return fn != nullptr;
    }

  private:
    void* symbol(const char* name) const;
    void* handle_ = nullptr;
};

} // namespace eng
