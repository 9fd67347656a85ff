#pragma once
// The tests reach the local world's wire encoder and schema under their own namespace.
#include "server/wire/server_wire.h"

namespace testgame {
using namespace lwwire;
}  // namespace testgame
