// Solving a range of deals on many threads, answers in order.
#include "SolverRange.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

SolverRange::SolverRange(unsigned threads, const SolverLimits& limits, std::size_t window)
    : threads_(std::max(1u, threads)), limits_(limits), window_(std::max<std::size_t>(window, 1)) {}

unsigned SolverRange::allCores() {
#ifdef __linux__
    // The cores this process may run on (taskset, cgroups), not all those of the machine.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

bool SolverRange::run(int first, int last, const Describe& describe, const Emit& emit,
                      const Waiting& waiting) const {
    if (last < first) return true;
    const long long end = static_cast<long long>(last) + 1;
    const unsigned threads = static_cast<unsigned>(std::min<long long>(threads_, end - first));
    if (threads == 1) return runHere(first, last, describe, emit, waiting);
    struct Slot {
        long long game = -1; // the deal whose answer the slot holds, -1 while it holds none
        SolverStatus status = SolverStatus::GaveUp;
        std::string text;
    };
    // No more slots than deals: a short range (one deal, say) makes no large window.
    const std::size_t window =
        static_cast<std::size_t>(std::min<long long>(static_cast<long long>(window_), end - first));
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable ready, room;
    long long next = first, emitted = first; // the next deal to take, and to hand out
    std::atomic<bool> stopped{false};

    auto work = [&] {
        Solver solver(limits_);
        std::unique_lock lock(mutex);
        while (next < end && !stopped) {
            const long long game = next++;
            // A deal far ahead of the oldest one still being solved waits, so the texts held stay few.
            room.wait(lock, [&] { return stopped || game < emitted + static_cast<long long>(window); });
            if (stopped) break;
            lock.unlock();
            solver.start(TableState::fromDeal(static_cast<int>(game)));
            SolverStatus status = solver.stepPositions(kPositionsPerLook);
            while (status == SolverStatus::Running && !stopped)
                status = solver.stepPositions(kPositionsPerLook);
            std::string text = describe(static_cast<int>(game), status, solver);
            lock.lock();
            Slot& slot = slots[static_cast<std::size_t>(game) % window];
            slot.status = status;
            slot.text = std::move(text);
            slot.game = game;
            if (game == emitted) ready.notify_one();
        }
    };

    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(work);
    auto stop = [&] {
        {
            const std::lock_guard lock(mutex);
            stopped = true;
        }
        room.notify_all();
    };
    for (long long game = first; game < end && !stopped; ++game) {
        Slot& slot = slots[static_cast<std::size_t>(game) % window];
        SolverStatus status = SolverStatus::GaveUp;
        std::string text;
        {
            std::unique_lock lock(mutex);
            if (slot.game != game && waiting) {
                lock.unlock();
                const bool goOn = waiting();
                lock.lock();
                if (!goOn) {
                    lock.unlock();
                    stop();
                    break;
                }
            }
            ready.wait(lock, [&] { return slot.game == game; });
            status = slot.status;
            text.swap(slot.text);
            slot.game = -1;
            emitted = game + 1;
        }
        room.notify_all();
        if (!emit(static_cast<int>(game), status, text)) stop();
    }
    for (std::thread& t : pool)
        t.join();
    return !stopped;
}

// One thread: each deal is solved on the calling thread, its answer handed out before the next is
// begun; no thread is started and no window kept.
bool SolverRange::runHere(int first, int last, const Describe& describe, const Emit& emit,
                          const Waiting& waiting) const {
    Solver solver(limits_);
    for (long long game = first; game <= last; ++game) {
        if (waiting && !waiting()) return false;
        solver.start(TableState::fromDeal(static_cast<int>(game)));
        const SolverStatus status = solver.run();
        if (!emit(static_cast<int>(game), status, describe(static_cast<int>(game), status, solver)))
            return false;
    }
    return true;
}
