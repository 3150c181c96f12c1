// The long search's thread: one search at a time, the latest asked for; the rest are dropped.
#include "DeepSearch.h"

#include <memory>

namespace {
// How long the thread searches before it looks whether it should stop.
constexpr std::chrono::milliseconds kSlice{5};
} // namespace

DeepSearch::DeepSearch(std::size_t positions) : positions_(positions) {}

DeepSearch::~DeepSearch() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void DeepSearch::start(const TableState& table) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        table_ = table;
        ++job_;
    }
    running_ = true;
    if (!thread_.joinable())
        thread_ = std::thread([this] { work(); });
    else
        wake_.notify_one();
}

void DeepSearch::cancel() {
    if (!running_) return;
    running_ = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++job_; // no table goes with it: the thread drops what it was doing and waits
        table_.reset();
    }
    wake_.notify_one();
}

std::optional<DeepSearch::Answer> DeepSearch::wait(std::chrono::nanoseconds most) {
    if (!running_) return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!ready_.wait_for(lock, most, [this] { return answered_ == job_; })) return std::nullopt;
    running_ = false;
    return std::move(answer_);
}

void DeepSearch::work() {
    std::uint64_t done = 0;
    for (;;) {
        std::optional<TableState> table;
        std::uint64_t job = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return quit_ || job_ != done; });
            if (quit_) return;
            job = job_;
            table = table_;
        }
        done = job;
        if (!table) continue; // a cancel: nothing to search
        // Made for the search and dropped after it, so its memory goes back at once.
        auto solver = std::make_unique<Solver>(*table, SolverLimits{positions_});
        SolverStatus status = SolverStatus::Running;
        for (;;) {
            status = solver->step(kSlice);
            if (status != SolverStatus::Running) break;
            const std::lock_guard<std::mutex> lock(mutex_);
            if (quit_ || job_ != job) break;
        }
        Answer answer{status,
                      status == SolverStatus::Solved ? solver->solution() : std::vector<SolverMove>{}};
        solver.reset();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (quit_) return;
            if (job_ != job) continue; // asked for another meanwhile
            answer_ = std::move(answer);
            answered_ = job;
        }
        ready_.notify_one();
    }
}
