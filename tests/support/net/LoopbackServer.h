#pragma once
// The tests reach the local world's loopback server under their own namespace.
#include "server/net/loopback_server.h"

namespace testnet {
using namespace lwnet;
}  // namespace testnet
