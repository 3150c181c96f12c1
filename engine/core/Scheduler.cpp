// Per-frame, interval and one-shot callbacks; entries are flagged on removal and swept after each
// update so callbacks can unschedule anything, themselves included.
#include "Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

namespace {
// Frame times are floats; a timer due within this many seconds counts as due so that, e.g., ten steps
// of 0.1 s reach a 1 s interval.
constexpr double kTimeEpsilon = 1e-6;

struct Timer {
    void* owner = nullptr;
    std::string key;
    Scheduler::Callback callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned fired = 0;
    double phase = 0;     // time gathered towards the next call
    double sinceLast = 0; // handed to the callback
    bool inDelay = false;
    bool paused = false;
    bool quiet = false;
    bool removed = false;
};

struct UpdateEntry {
    void* owner = nullptr;
    int priority = 0;
    Scheduler::Callback callback;
    Scheduler::Demand demand; // empty: work in every frame
    bool paused = false;
    bool removed = false;
};
} // namespace

struct Scheduler::Impl {
    std::vector<std::shared_ptr<UpdateEntry>> updates; // sorted by priority, then by arrival
    std::vector<std::shared_ptr<UpdateEntry>> pendingUpdates;
    std::vector<std::shared_ptr<Timer>> timers; // in order of scheduling
    int updating = 0;

    void insertUpdate(std::shared_ptr<UpdateEntry> e) {
        auto pos = std::upper_bound(updates.begin(), updates.end(), e->priority,
                                    [](int p, const auto& other) { return p < other->priority; });
        updates.insert(pos, std::move(e));
    }

    void sweep() {
        std::erase_if(updates, [](const auto& e) { return e->removed; });
        std::erase_if(timers, [](const auto& t) { return t->removed; });
        for (auto& e : pendingUpdates)
            if (!e->removed) insertUpdate(std::move(e));
        pendingUpdates.clear();
    }

    void maybeSweep() {
        if (!updating) sweep();
    }

    template <class F> void forOwnerEntries(void* owner, F&& f) {
        for (auto& e : updates)
            if (e->owner == owner && !e->removed) f(*e);
        for (auto& e : pendingUpdates)
            if (e->owner == owner && !e->removed) f(*e);
        for (auto& t : timers)
            if (t->owner == owner && !t->removed) f(*t);
    }

    void fire(Timer& t) {
        const bool last = t.repeat != kRepeatForever && t.fired >= t.repeat;
        ++t.fired;
        const float since = static_cast<float>(t.sinceLast);
        t.sinceLast = 0;
        if (last) t.removed = true;
        t.callback(since);
    }

    void step(Timer& t, double dt) {
        t.sinceLast += dt;
        t.phase += dt;
        if (t.inDelay) {
            if (t.phase + kTimeEpsilon < t.delay) return;
            t.phase = std::max(0.0, t.phase - t.delay);
            t.inDelay = false;
        } else {
            if (t.phase + kTimeEpsilon < t.interval) return;
            t.phase = std::max(0.0, t.phase - t.interval);
        }
        // At most one call per frame; a long frame does not cause a burst of catch-up calls.
        if (t.interval <= 0)
            t.phase = 0;
        else if (t.phase >= t.interval)
            t.phase = std::fmod(t.phase, t.interval);
        fire(t);
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, void* owner, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) return;
    // Replacing means a new entry; the old one may be running its callback right now.
    unschedule(key, owner);
    auto t = std::make_shared<Timer>();
    t->owner = owner;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::isfinite(interval) && interval > 0 ? interval : 0;
    t->delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    t->inDelay = t->delay > 0;
    t->repeat = repeat;
    t->paused = paused;
    impl_->timers.push_back(std::move(t));
}

void Scheduler::setQuiet(const std::string& key, void* owner, bool quiet) {
    for (auto& t : impl_->timers)
        if (!t->removed && t->owner == owner && t->key == key) t->quiet = quiet;
}

void Scheduler::unschedule(const std::string& key, void* owner) {
    for (auto& t : impl_->timers)
        if (!t->removed && t->owner == owner && t->key == key) t->removed = true;
    impl_->maybeSweep();
}

bool Scheduler::isScheduled(const std::string& key, void* owner) const {
    for (const auto& t : impl_->timers)
        if (!t->removed && t->owner == owner && t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(void* owner) {
    impl_->forOwnerEntries(owner, [](auto& e) { e.removed = true; });
    impl_->maybeSweep();
}

void Scheduler::scheduleUpdate(Callback callback, void* owner, int priority, bool paused, Demand demand) {
    if (!callback) return;
    unscheduleUpdate(owner);
    auto e = std::make_shared<UpdateEntry>();
    e->owner = owner;
    e->priority = priority;
    e->callback = std::move(callback);
    e->demand = std::move(demand);
    e->paused = paused;
    // Inserting into the sorted list would shift entries under a running update loop.
    if (impl_->updating)
        impl_->pendingUpdates.push_back(std::move(e));
    else
        impl_->insertUpdate(std::move(e));
}

void Scheduler::unscheduleUpdate(void* owner) {
    for (auto& e : impl_->updates)
        if (e->owner == owner) e->removed = true;
    for (auto& e : impl_->pendingUpdates)
        if (e->owner == owner) e->removed = true;
    impl_->maybeSweep();
}

void Scheduler::pauseTarget(void* owner) {
    impl_->forOwnerEntries(owner, [](auto& e) { e.paused = true; });
}

void Scheduler::resumeTarget(void* owner) {
    impl_->forOwnerEntries(owner, [](auto& e) { e.paused = false; });
}

bool Scheduler::isTargetPaused(void* owner) const {
    bool paused = false;
    impl_->forOwnerEntries(owner, [&](auto& e) { paused = paused || e.paused; });
    return paused;
}

double Scheduler::secondsUntilNextTimer() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& t : impl_->timers) {
        if (t->removed || t->paused || t->quiet) continue;
        const double span = t->inDelay ? t->delay : t->interval;
        soonest = std::min(soonest, std::max(0.0, span - t->phase));
    }
    return soonest;
}

double Scheduler::secondsUntilUpdateWork() const {
    double soonest = std::numeric_limits<double>::infinity();
    auto take = [&soonest](const auto& list) {
        for (const auto& e : list) {
            if (e->removed || e->paused) continue;
            const double due = e->demand ? e->demand() : 0.0;
            soonest = std::min(soonest, std::isnan(due) ? 0.0 : std::max(0.0, due));
        }
    };
    take(impl_->updates);
    take(impl_->pendingUpdates);
    return soonest;
}

void Scheduler::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const double elapsed = static_cast<double>(dt);
    ++impl_->updating;
    // Entries created during this update wait for the next one. Holding a reference keeps an entry
    // whose callback unschedules it alive until the callback returns.
    const size_t updateCount = impl_->updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        std::shared_ptr<UpdateEntry> e = impl_->updates[i];
        if (!e->removed && !e->paused) e->callback(static_cast<float>(elapsed));
    }
    const size_t timerCount = impl_->timers.size();
    for (size_t i = 0; i < timerCount; ++i) {
        std::shared_ptr<Timer> t = impl_->timers[i];
        if (!t->removed && !t->paused) impl_->step(*t, elapsed);
    }
    --impl_->updating;
    impl_->maybeSweep();
}

} // namespace eng
