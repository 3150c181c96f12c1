// Solves numbered deals for the command line and prints the moves one a line.
#include "SolveCommand.h"

#include "Solver.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kMaxThreads = 8;
// Games solved ahead of the one being printed, a thread: the texts held at once stay few while one
// deal takes long.
constexpr long long kAheadPerThread = 64;
// Positions searched between two looks at whether the output still goes anywhere.
constexpr std::size_t kPositionsPerStep = 4096;

struct Answer {
    std::string text;
    int rc = 3; // 0 solved, 1 proved unsolvable, 3 given up
    bool ready = false;
};

// The games of a range, taken by the solving threads in order and handed to the printer in order.
class SolveQueue {
  public:
    SolveQueue(long long first, long long last, long long window)
        : first_(first), last_(last), window_(window), nextToTake_(first), nextToPrint_(first),
          answers_(static_cast<std::size_t>(window)) {}

    // The next game to solve, or false when there is none left or the run stopped.
    bool take(long long& game) {
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock,
                   [&] { return stopped_ || nextToTake_ > last_ || nextToTake_ < nextToPrint_ + window_; });
        if (stopped_ || nextToTake_ > last_) return false;
        game = nextToTake_++;
        return true;
    }
    void put(long long game, Answer answer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        answer.ready = true;
        slot(game) = std::move(answer);
        if (game == nextToPrint_) done_.notify_one();
    }
    bool isReady(long long game) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return slot(game).ready;
    }
    // Waits for the game's answer and frees its place for a game further on.
    Answer next(long long game) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return slot(game).ready; });
        Answer answer = std::move(slot(game));
        slot(game) = Answer{};
        nextToPrint_ = game + 1;
        room_.notify_all();
        return answer;
    }
    void stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        room_.notify_all();
    }
    bool stopped() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return stopped_;
    }

  private:
    Answer& slot(long long game) { return answers_[static_cast<std::size_t>((game - first_) % window_)]; }

    const long long first_, last_, window_;
    long long nextToTake_, nextToPrint_;
    std::vector<Answer> answers_;
    bool stopped_ = false;
    std::mutex mutex_;
    std::condition_variable room_, done_;
};

// Solves one game; a run that stopped meanwhile (`queue`, when there is one) gives up on it.
Answer solveOne(Solver& solver, int game, SolveQueue* queue) {
    solver.start(TableState::fromDeal(game));
    Answer a;
    SolverStatus status = solver.stepPositions(kPositionsPerStep);
    while (status == SolverStatus::Running && (queue == nullptr || !queue->stopped()))
        status = solver.stepPositions(kPositionsPerStep);
    switch (status) {
    case SolverStatus::Solved:
        for (const SolverMove& m : solver.solution())
            a.text += m.notation() + '\n';
        a.rc = 0;
        break;
    case SolverStatus::Unsolvable:
        a.text = "unsolvable\n";
        a.rc = 1;
        break;
    default:
        a.text = "gave up\n";
        break;
    }
    return a;
}

} // namespace

int runSolveCommand(int first, int last, bool range, desktop::StandardOutput& out) {
    const long long count = static_cast<long long>(last) - first + 1;
    const unsigned cores = std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency()));
    const unsigned threads = static_cast<unsigned>(std::min<long long>(cores, std::max(1LL, count)));
    int rc = 0;
    auto print = [&](long long game, const Answer& a) {
        if (range) out.write("#" + std::to_string(game) + "\n");
        out.write(a.text);
        if (a.rc == 3 || (a.rc == 1 && rc == 0)) rc = a.rc;
    };
    if (threads == 1) {
        // One core (or one game): no thread to start, each game goes out once solved.
        Solver solver;
        for (long long game = first; game <= last && out.flush(); ++game)
            print(game, solveOne(solver, static_cast<int>(game), nullptr));
        return out.finish(rc);
    }
    SolveQueue queue(first, last, kAheadPerThread * threads);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&queue] {
            // One solver a thread, kept across games: it keeps its memory from one search to the next.
            Solver solver;
            for (long long game = 0; queue.take(game);)
                queue.put(game, solveOne(solver, static_cast<int>(game), &queue));
        });
    }
    for (long long game = first; game <= last && !out.failed(); ++game) {
        // What is printed goes out before waiting for more: a reader sees each game once it is done,
        // and a closed pipe or a full disk stops the run at once.
        if (!queue.isReady(game)) out.flush();
        if (out.failed()) break;
        print(game, queue.next(game));
    }
    rc = out.finish(rc);
    queue.stop();
    for (std::thread& t : pool)
        t.join();
    return rc;
}
