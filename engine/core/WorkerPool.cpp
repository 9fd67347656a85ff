/*
 * Runs queued functions on worker threads and hands their completions back to the collecting
 * thread. A task's record stays in _tasks from add_task until it is collected, while its id moves
 * from _queue to _finished once the work has ended. One mutex guards these containers, and it is
 * released while work or completions run, so both may add tasks.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <exception>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"

namespace engine {

WorkerPool::WorkerPool(unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency() - 1);
    _threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) _threads.emplace_back([this] { _worker_loop(); });
}

// Clearing _queue leaves the records in _tasks, because a worker still inside _run looks its
// record up again before it can see _stopping and exit.
WorkerPool::~WorkerPool() {
    *_alive = false;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _work_ready.notify_all();
    for (auto& thread : _threads) thread.join();
}

WorkerPool::TaskId WorkerPool::add_task(std::function<void()> work, std::function<void()> done) {
    TaskId id;
    {
        std::lock_guard lock(_mutex);
        id = _next_id++;
        _tasks.emplace(id, Task{std::move(work), std::move(done)});
        _queue.push_back(id);
    }
    _work_ready.notify_one();
    return id;
}

// Expects the lock held and returns with it held; the id must already be off _queue so that no
// other thread starts it.
void WorkerPool::_run(TaskId id, std::unique_lock<std::mutex>& lock) {
    auto it = _tasks.find(id);
    it->second.state = State::RUNNING;
    std::function<void()> work = std::move(it->second.work);
    lock.unlock();
    bool failed = false;
    try {
        if (work) work();
    } catch (...) {
        failed = true;  // reported on the main thread when collected
    }
    work = nullptr;  // release captures off the lock
    lock.lock();
    // Tasks added while the lock was open may have rehashed the map, which invalidates the earlier
    // iterator.
    it = _tasks.find(id);
    it->second.state = State::FINISHED;
    it->second.failed = failed;
    _finished.push_back(id);
    _work_done.notify_all();
}

void WorkerPool::_worker_loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _work_ready.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_stopping) return;
        TaskId id = _queue.front();
        _queue.pop_front();
        _run(id, lock);
    }
}

void WorkerPool::_complete(TaskId id, Task task) {
    if (task.failed) {
        Messages::error("worker task " + std::to_string(id) + " failed with an exception");
        return;
    }
    if (task.done) task.done();
}

bool WorkerPool::is_task_completed(TaskId id) const {
    std::lock_guard lock(_mutex);
    auto it = _tasks.find(id);
    return it == _tasks.end() || it->second.state == State::FINISHED;
}

bool WorkerPool::wait_for_task(TaskId id) {
    std::unique_lock lock(_mutex);
    auto it = _tasks.find(id);
    if (it == _tasks.end()) return false;
    if (it->second.state == State::QUEUED) {
        // Taking the id off the queue under the lock keeps a worker from running it as well.
        _queue.erase(std::find(_queue.begin(), _queue.end(), id));
        _run(id, lock);
    }
    _work_done.wait(lock, [&] { return _tasks.at(id).state == State::FINISHED; });
    Task task = std::move(_tasks.at(id));
    _tasks.erase(id);
    // Leaving the id in _finished would make a later poll() look up an erased record.
    _finished.erase(std::find(_finished.begin(), _finished.end(), id));
    lock.unlock();
    _complete(id, std::move(task));
    return true;
}

std::size_t WorkerPool::poll() {
    std::vector<std::pair<TaskId, Task>> ready;
    {
        std::lock_guard lock(_mutex);
        while (!_finished.empty()) {
            TaskId id = _finished.front();
            _finished.pop_front();
            auto it = _tasks.find(id);
            ready.emplace_back(id, std::move(it->second));
            _tasks.erase(it);
        }
    }
    // The records have already left the map, so a completion may call back into the pool. Failed
    // tasks count in the result too.
    for (auto& [id, task] : ready) _complete(id, std::move(task));
    return ready.size();
}

void WorkerPool::attach(SceneTree& tree) {
    std::weak_ptr<bool> alive = _alive;
    // The weak pointer lets a frame that comes after the pool's destruction skip poll(), since the
    // connection itself outlives the pool.
    tree.process_frame.connect([this, alive] {
        if (auto locked = alive.lock(); locked && *locked) poll();
    });
}

std::size_t WorkerPool::pending_count() const {
    std::lock_guard lock(_mutex);
    return _tasks.size();
}

}  // namespace engine
