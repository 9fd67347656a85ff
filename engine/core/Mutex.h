#pragma once
// The engine's mutex and its scoped lock, for the little state that worker
// tasks share with the main thread (progress counters, result slots).

#include <mutex>

namespace engine {

class Mutex {
public:
    void lock() { _mutex.lock(); }
    void unlock() { _mutex.unlock(); }
    [[nodiscard]] bool try_lock() { return _mutex.try_lock(); }

private:
    std::mutex _mutex;
};

// Holds the mutex for the scope: `MutexLock lock(progress_mutex);`.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : _mutex(mutex) { _mutex.lock(); }
    ~MutexLock() { _mutex.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& _mutex;
};

}  // namespace engine
