// Reference counting and the per-frame autorelease pool.
#include "Ref.h"

#include <cassert>

namespace eng {

namespace {
long gLiveObjects = 0;

std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
} // namespace

Ref::Ref() {
    ++gLiveObjects;
}

Ref::~Ref() {
    --gLiveObjects;
}

void Ref::retain() {
    assert(refCount_ > 0);
    ++refCount_;
}

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

long Ref::liveObjects() {
    return gLiveObjects;
}

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; those wait for the next drain
    // so one drain has a bounded amount of work.
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* object : batch)
        object->release();
    // Keep the capacity for steady frames that allocate nothing.
    if (pool().empty()) {
        batch.clear();
        pool().swap(batch);
    }
}

size_t AutoreleasePool::pending() {
    return pool().size();
}

} // namespace eng
