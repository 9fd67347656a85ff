#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "engine/core/Messages.h"
#include "engine/core/Mutex.h"
#include "engine/core/SceneTree.h"
#include "engine/core/WorkerPool.h"

using namespace engine;

TEST(WorkerPool, EveryTaskIsCollectedExactlyOnceOnTheMainThread) {
    WorkerPool pool(3);
    const auto main_thread = std::this_thread::get_id();
    std::vector<int> collected(50, 0);
    std::vector<WorkerPool::TaskId> ids;
    for (int i = 0; i < 50; ++i)
        ids.push_back(pool.submit<int>([i] { return i * i; }, [&, i, main_thread](int result) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            EXPECT_EQ(result, i * i);
            ++collected[static_cast<std::size_t>(i)];
        }));
    // Half waited for explicitly, the rest collected by polls.
    for (int i = 0; i < 50; i += 2) EXPECT_TRUE(pool.wait_for_task(ids[static_cast<std::size_t>(i)]));
    while (pool.pending_count() > 0) pool.poll();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(collected[static_cast<std::size_t>(i)], 1) << i;
    EXPECT_FALSE(pool.wait_for_task(ids[0]));  // already collected
    EXPECT_FALSE(pool.wait_for_task(9999));    // unknown
    EXPECT_EQ(pool.poll(), 0u);
}

TEST(WorkerPool, WaitRunsAQueuedTaskWhenEveryWorkerIsBusy) {
    WorkerPool pool(1);
    std::latch release(1);
    std::atomic<bool> blocker_started{false};
    auto blocker = pool.add_task([&] {
        blocker_started = true;
        release.wait();
    });
    while (!blocker_started) std::this_thread::yield();
    bool ran = false;
    auto queued = pool.add_task([&] { ran = true; });
    EXPECT_TRUE(pool.wait_for_task(queued));  // would deadlock if it only waited
    EXPECT_TRUE(ran);
    release.count_down();
    EXPECT_TRUE(pool.wait_for_task(blocker));
}

TEST(WorkerPool, AttachedPoolIsPolledByTheTreeAndFailuresAreReported) {
    MessageCapture capture;
    SceneTree tree;
    WorkerPool pool(2);
    pool.attach(tree);
    int done = 0;
    auto ok = pool.add_task([] {}, [&] { ++done; });
    auto bad = pool.add_task([] { throw std::runtime_error("boom"); }, [&] { ++done; });
    while (!pool.is_task_completed(ok) || !pool.is_task_completed(bad)) std::this_thread::yield();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(pool.pending_count(), 0u);
}

TEST(WorkerPool, DestroyingThePoolDropsUncollectedCompletions) {
    int done = 0;
    {
        SceneTree tree;
        auto pool = std::make_unique<WorkerPool>(1);
        pool->attach(tree);
        pool->add_task([] {}, [&] { ++done; });
        pool.reset();
        tree.step(1.0 / 60.0);  // the tree's poll must not reach the dead pool
    }
    EXPECT_EQ(done, 0);
}

TEST(Mutex, GuardsACounterAcrossWorkers) {
    Mutex mutex;
    long counter = 0;
    {
        WorkerPool pool(4);
        std::vector<WorkerPool::TaskId> ids;
        for (int t = 0; t < 8; ++t)
            ids.push_back(pool.add_task([&] {
                for (int i = 0; i < 10000; ++i) {
                    MutexLock lock(mutex);
                    ++counter;
                }
            }));
        for (auto id : ids) pool.wait_for_task(id);
    }
    EXPECT_EQ(counter, 80000);
}
