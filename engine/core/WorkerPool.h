#pragma once
// A pool of worker threads. A task's work runs on a worker; its completion runs
// on the main thread when the task is collected, exactly once: either by
// poll() (the tree polls an attached pool every frame) or by wait_for_task().
// Work must not touch nodes or write engine messages; it hands its result to
// the completion instead.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneTree;

class WorkerPool {
public:
    using TaskId = std::uint64_t;

    // 0 threads: one less than the machine has cores (at least one).
    explicit WorkerPool(unsigned threads = 0);
    // Running work is finished; queued work is dropped; completions not yet
    // collected never run.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    TaskId add_task(std::function<void()> work, std::function<void()> done = {});
    // Work that returns a value; `done` receives it on the main thread.
    template <class R>
    TaskId submit(std::function<R()> work, std::function<void(R)> done) {
        auto slot = std::make_shared<std::optional<R>>();
        return add_task([slot, work = std::move(work)] { slot->emplace(work()); },
                        [slot, done = std::move(done)] {
                            if (done && slot->has_value()) done(std::move(**slot));
                        });
    }

    // True once the task's work has ended (collected or not).
    [[nodiscard]] bool is_task_completed(TaskId id) const;
    // Blocks until the work has ended (running it here when no worker has
    // started it yet), then runs its completion. False for an unknown task or
    // one already collected: each task is waited for once.
    bool wait_for_task(TaskId id);
    // Runs the completions of every finished task, in the order they finished.
    std::size_t poll();
    // Polls on each of the tree's frames (before the nodes' _process) while both live.
    void attach(SceneTree& tree);

    [[nodiscard]] std::size_t pending_count() const;  // not yet collected
    [[nodiscard]] unsigned thread_count() const { return static_cast<unsigned>(_threads.size()); }

private:
    enum class State { QUEUED, RUNNING, FINISHED };
    struct Task {
        std::function<void()> work;
        std::function<void()> done;
        State state = State::QUEUED;
        bool failed = false;
    };

    void _worker_loop();
    void _run(TaskId id, std::unique_lock<std::mutex>& lock);
    void _complete(TaskId id, Task task);

    mutable std::mutex _mutex;
    std::condition_variable _work_ready;
    std::condition_variable _work_done;
    std::deque<TaskId> _queue;
    std::deque<TaskId> _finished;
    std::unordered_map<TaskId, Task> _tasks;
    TaskId _next_id = 1;
    bool _stopping = false;
    std::vector<std::thread> _threads;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
