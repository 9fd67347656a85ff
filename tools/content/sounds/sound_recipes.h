#pragma once
// The recipes of the packaged sounds, one function per kind of sound; the
// variant number makes each recording of a kind a little different.

#include "tools/content/sounds/synth.h"

namespace content::sounds {

// Interface: short and dry, so they never mask speech or music.
[[nodiscard]] Buffer click(int variant);
[[nodiscard]] Buffer toggle(int variant);
[[nodiscard]] Buffer switch_select(int variant);
[[nodiscard]] Buffer tick(int variant);
[[nodiscard]] Buffer confirmation(int variant);
[[nodiscard]] Buffer question(int variant);
[[nodiscard]] Buffer error_buzz(int variant);

// The world: impacts, blades, cloth, steps and a drink.
[[nodiscard]] Buffer punch_medium(int variant);
[[nodiscard]] Buffer punch_heavy(int variant);
[[nodiscard]] Buffer plate_medium(int variant);
[[nodiscard]] Buffer knife_slice(int variant);
[[nodiscard]] Buffer cloth(int variant);
[[nodiscard]] Buffer footstep(int variant);
[[nodiscard]] Buffer drink(int variant);

}  // namespace content::sounds
