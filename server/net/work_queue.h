#pragma once
// A few worker threads for slow work (password hashing) that must not hold up a server's
// own thread. The queue of waiting jobs has a cap: post() refuses past it, and the caller
// answers "busy". stop() (or the destructor) drops the waiting jobs and joins the threads.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lwnet {

class WorkQueue {
public:
    WorkQueue(std::size_t threads, std::size_t max_waiting);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // False (and the job is not run) when the queue is full or stopped.
    bool post(std::function<void()> job);
    void stop();

private:
    void work();

    std::size_t _max_waiting;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace lwnet
