// Named notifications delivered synchronously; observers may come and go while one is being posted.
#include "NotificationCenter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace eng {

namespace {
struct Observer {
    void* target = nullptr;
    std::string name;
    std::function<void(Ref*)> callback;
    bool removed = false;
};
} // namespace

struct NotificationCenter::Impl {
    std::vector<std::shared_ptr<Observer>> observers; // in order of addition
};

NotificationCenter::NotificationCenter() : impl_(std::make_unique<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(void* target, const std::string& name,
                                     std::function<void(Ref*)> callback) {
    if (!callback) return;
    // One observer per (target, name): adding again replaces the callback.
    removeObserver(target, name);
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->name = name;
    o->callback = std::move(callback);
    impl_->observers.push_back(std::move(o));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    std::erase_if(impl_->observers, [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target || o->name != name) return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::removeAllObservers(void* target) {
    std::erase_if(impl_->observers, [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target) return false;
        o->removed = true;
        return true;
    });
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // Observers added meanwhile wait for the next post; removed ones are skipped. The snapshot keeps a
    // callback alive while it runs even if it removes itself.
    std::vector<std::shared_ptr<Observer>> receivers;
    for (const auto& o : impl_->observers)
        if (o->name == name) receivers.push_back(o);
    for (const auto& o : receivers)
        if (!o->removed) o->callback(sender);
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(impl_->observers.begin(), impl_->observers.end(),
                                          [&](const auto& o) { return o->name == name; }));
}

} // namespace eng
