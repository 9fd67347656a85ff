#pragma once
// The binary wire's bytes of a view update's entry (players, monsters, NPCs, ground items),
// written from its fields: the bytes the wire makes of the entry as a value.

#include "server/world/world_sim.h"

namespace lw {

[[nodiscard]] WorldSim::FieldsEncoder entry_bytes_encoder();

}  // namespace lw
