#pragma once
// Which server set the client starts on, from the command line: a named set, or the local
// world on loopback (with its ports moved when asked).

namespace client {

struct ClientOptions;

// Chooses the set before the first screen; the login screen keeps the choice.
void choose_server(const ClientOptions& options);

}  // namespace client
