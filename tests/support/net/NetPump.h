#pragma once
// Drives the engine's network loop (and a polled LoopbackServer) until a condition
// holds, for tests of code that talks to the loopback server.
//
//   ASSERT_TRUE(testnet::pump_until([&] { return done; }));
//   ASSERT_TRUE(testnet::pump_until([&] { return done; }, &polled_server));

#include <functional>

#include "tests/support/net/LoopbackServer.h"

namespace testnet {

// Polls engine::NetworkLoop::main() (blocking at most a millisecond at a time) and,
// when given, the polled server, until done() holds. False after timeout_ms of real time.
bool pump_until(const std::function<bool()>& done, LoopbackServer* polled_server = nullptr, int timeout_ms = 5000);

// Polls for a little while without a condition: lets in-flight traffic settle
// (for checking that something does NOT happen). Bounded by `ms` of real time.
void pump_for(int ms, LoopbackServer* polled_server = nullptr);

}  // namespace testnet
