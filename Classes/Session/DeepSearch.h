// A long search of one position on a thread of its own, so that neither its time nor its memory's
// growth falls on a frame: the watch hands it a table and collects the answer.
#pragma once

#include "Solver.h"
#include "TableState.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class DeepSearch {
  public:
    struct Answer {
        SolverStatus status = SolverStatus::GaveUp;
        std::vector<SolverMove> line;
    };

    // Each search keeps at most `positions` positions; its memory is given back when it ends.
    explicit DeepSearch(std::size_t positions);
    ~DeepSearch();
    DeepSearch(const DeepSearch&) = delete;
    DeepSearch& operator=(const DeepSearch&) = delete;

    // Searches the table, dropping the search before; the thread starts with the first one.
    void start(const TableState& table);
    // Drops the search (the thread stops it within a few milliseconds).
    void cancel();
    bool running() const { return running_; }
    // Waits for the answer at most the given time; the answer once, when the search has ended.
    std::optional<Answer> wait(std::chrono::nanoseconds most);

  private:
    void work();

    std::size_t positions_;
    bool running_ = false; // on the owner's side: started, answer not yet taken
    std::mutex mutex_;
    std::condition_variable wake_;  // a job or the end for the thread
    std::condition_variable ready_; // an answer for the owner
    std::uint64_t job_ = 0;         // counts the searches asked for; 0 none
    std::uint64_t answered_ = 0;    // the job the answer is for
    bool quit_ = false;
    std::optional<TableState> table_;
    Answer answer_;
    std::thread thread_;
};
