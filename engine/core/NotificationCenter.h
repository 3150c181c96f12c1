// Named notifications posted and delivered synchronously on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Ref;

class NotificationCenter {
  public:
    static NotificationCenter* getInstance();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
    // target identifies the observer for removal; it is not retained.
    void addObserver(void* target, const std::string& name, std::function<void(Ref*)> callback);
    void removeObserver(void* target, const std::string& name);
    void removeAllObservers(void* target);
    // Observers may add or remove observers while being notified.
    void postNotification(const std::string& name, Ref* sender = nullptr);
    int observerCount(const std::string& name) const;

  private:
    NotificationCenter();
    ~NotificationCenter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
