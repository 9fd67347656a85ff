#pragma once
// Which server set the client starts on, from the command line: a named set, or the local
// world on loopback (with its ports moved when asked).

#include <string>

namespace client {

struct ClientOptions;

// Empty when the named set (if any) is one the client knows; else one line naming the known sets.
[[nodiscard]] std::string server_set_fault(const ClientOptions& options);

// Chooses the set before the first screen; the login screen keeps the choice.
void choose_server(const ClientOptions& options);

}  // namespace client
