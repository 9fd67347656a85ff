/*
 * Runs deferred calls in order and holds releases back while dispatches are nested. The depth and
 * the parked releases are per thread, so a release runs on the thread that parked it, once that
 * thread's own depth is back to zero.
 */
#include "engine/core/CallQueue.h"

namespace engine {

CallQueue& CallQueue::main() {
    static CallQueue queue;
    return queue;
}

void CallQueue::push(std::function<void()> call) { _calls.push_back(std::move(call)); }

std::size_t CallQueue::drain() {
    std::size_t count = 0;
    while (!_calls.empty()) {
        // Moved out and popped before it runs, because the call itself may push to the queue or
        // clear it.
        auto call = std::move(_calls.front());
        _calls.pop_front();
        if (call) call();
        ++count;
    }
    return count;
}

namespace {
thread_local int dispatch_depth = 0;
thread_local std::vector<std::function<void()>> parked;
}  // namespace

DispatchGuard::DispatchGuard() { ++dispatch_depth; }

DispatchGuard::~DispatchGuard() {
    if (--dispatch_depth == 0) flush();
}

int DispatchGuard::depth() { return dispatch_depth; }

void DispatchGuard::release_when_idle(std::function<void()> release) {
    if (dispatch_depth == 0) {
        release();
        return;
    }
    parked.push_back(std::move(release));
}

void DispatchGuard::flush() {
    if (dispatch_depth != 0) return;
    // Releasing may park more (a destructor freeing another object): loop.
    while (!parked.empty()) {
        // Taken out first: a release that opens its own dispatch can park and flush again,
        // changing the vector this loop would be walking.
        auto batch = std::move(parked);
        parked.clear();
        for (auto& release : batch) release();
    }
}

}  // namespace engine
