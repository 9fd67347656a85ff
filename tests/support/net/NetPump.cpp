/*
 * Alternates between checking the condition and running the network for a slice of about a
 * millisecond, all on the calling thread.
 */
#include "tests/support/net/NetPump.h"

#include <chrono>

#include "engine/net/NetworkLoop.h"
#include "tests/support/net/LoopbackServer.h"

namespace testnet {

bool pump_until(const std::function<bool()>& done, LoopbackServer* polled_server, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    auto& loop = engine::NetworkLoop::main();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (polled_server) {
            polled_server->poll();
            loop.poll();
            // Asked again because the polls may just have met the condition, which saves a
            // needless wait.
            if (!done()) polled_server->run_one_for(1);
        } else {
            loop.wait(1);
        }
    }
    return true;
}

void pump_for(int ms, LoopbackServer* polled_server) {
    pump_until([] { return false; }, polled_server, ms);
}

}  // namespace testnet
