// Intrusive reference counting with an autorelease pool drained once per frame.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

// Objects start with one reference owned by their creator. create() functions call autorelease()
// so the caller receives an object that lives until the end of the frame unless retained
// (adding a node to a parent retains it).
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release(); // deletes the object when the count reaches zero
    Ref* autorelease();
    int getReferenceCount() const { return refCount_; }

    // Number of Ref objects alive (for leak checks in tests).
    static long liveObjects();

  protected:
    Ref();

  private:
    int refCount_ = 1;
};

class AutoreleasePool {
  public:
    static void add(Ref* object);
    // Releases everything added since the last drain. Called by the director after each frame.
    static void drain();
    static size_t pending();
};

// Retaining smart pointer for engine objects held outside the node tree.
template <class T> class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : p_(o.p_) {
        if (p_) p_->retain();
    }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swapWith(*this); }
    void swapWith(RefPtr& o) noexcept { std::swap(p_, o.p_); }

  private:
    T* p_ = nullptr;
};

} // namespace eng
