/*
 * Runs posted jobs on a fixed set of threads that share one locked queue and sleep on a condition
 * variable while it is empty.
 */
#include "server/net/work_queue.h"

namespace lwnet {

WorkQueue::WorkQueue(std::size_t threads, std::size_t max_waiting) : _max_waiting(max_waiting) {
    for (std::size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() { stop(); }

bool WorkQueue::post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _jobs.size() >= _max_waiting) return false;
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
}

// Waits for jobs already running, so a job must not call it: its thread would join itself.
void WorkQueue::stop() {
    {
        std::lock_guard lock(_mutex);
        // Lets the destructor follow an explicit stop().
        if (_stopping && _threads.empty()) return;
        _stopping = true;
        _jobs.clear();
    }
    _wake.notify_all();
    for (std::thread& t : _threads)
        if (t.joinable()) t.join();
    _threads.clear();
}

void WorkQueue::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_stopping) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        try {
            // Runs with the mutex released, so other workers proceed and a job may itself post().
            job();
        } catch (...) {
            // A failing job must not take its worker with it.
        }
    }
}

}  // namespace lwnet
