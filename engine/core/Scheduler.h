// Per-frame, interval and one-shot callbacks for nodes and for any other owner object.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    // Seconds until an update callback next has work: 0 for every frame, infinity for none until
    // something else brings a frame.
    using Demand = std::function<double()>;
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    // owner identifies the callback together with key. interval 0 = every frame. repeat = extra calls
    // after the first (kRepeatForever for endless). delay = seconds before the first call.
    // Scheduling the same owner and key again replaces the interval and callback.
    void schedule(Callback callback, void* owner, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* owner, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), owner, interval, kRepeatForever, 0, paused, key);
    }
    void scheduleOnce(Callback callback, void* owner, float delay, const std::string& key) {
        schedule(std::move(callback), owner, 0, 0, delay, false, key);
    }
    // A quiet timer only counts time (its callback adds up the seconds it is given): the loop may
    // sleep past it, and it is then called once, late, with all the time since its last call.
    void setQuiet(const std::string& key, void* owner, bool quiet = true);
    void unschedule(const std::string& key, void* owner);
    bool isScheduled(const std::string& key, void* owner) const;
    void unscheduleAllForTarget(void* owner);
    // Update callbacks run every frame before interval timers, lower priority first. A demand lets
    // the loop sleep until the callback has work; the callback still runs in every frame stepped.
    void scheduleUpdate(Callback callback, void* owner, int priority, bool paused, Demand demand = {});
    void unscheduleUpdate(void* owner);
    void pauseTarget(void* owner);
    void resumeTarget(void* owner);
    bool isTargetPaused(void* owner) const;
    // Runs due callbacks. Callbacks may schedule and unschedule anything, including themselves.
    void update(float dt);
    // Seconds until the next interval or one-shot timer is due, and until any update callback has
    // work (0: due now; infinity: none). Paused entries and quiet timers count for neither.
    double secondsUntilNextTimer() const;
    double secondsUntilUpdateWork() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
