#pragma once
// The end-of-frame queue of deferred calls, and the count of engine dispatches
// in progress (signal emissions, tree callbacks) that immediate frees wait for.

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

class CallQueue {
public:
    // The main thread's queue; the scene tree drains it at the end of each frame.
    static CallQueue& main();

    void push(std::function<void()> call);
    // Runs queued calls in FIFO order until the queue is empty (calls queued while
    // draining run in the same drain). Returns the number of calls run.
    std::size_t drain();
    [[nodiscard]] std::size_t size() const { return _calls.size(); }
    void clear() { _calls.clear(); }

private:
    std::deque<std::function<void()>> _calls;
};

// Counts nested dispatches; while any runs, an immediate free only detaches the
// object and parks its memory, released once the outermost dispatch returns.
class DispatchGuard {
public:
    DispatchGuard();
    ~DispatchGuard();
    DispatchGuard(const DispatchGuard&) = delete;
    DispatchGuard& operator=(const DispatchGuard&) = delete;

    [[nodiscard]] static int depth();
    // Runs `release` now when no dispatch is running, else when the outermost ends.
    static void release_when_idle(std::function<void()> release);
    // Releases everything parked (the tree calls it between frame phases).
    static void flush();
};

}  // namespace engine
