#pragma once
// The painters of the sample item icons. Light items paint a strip of frames.

#include "tools/content/items/item_pixels.h"

namespace content::items::icons {

void sword(Pixels& p, Rgba blade, Rgba hilt, int length);
void great_axe(Pixels& p);
void staff(Pixels& p, Rgba orb);
void shield(Pixels& p);
void cap(Pixels& p);
void mail(Pixels& p);
void trousers(Pixels& p);
void boots(Pixels& p);
void backpack(Pixels& p);
void amulet(Pixels& p);
void arrows(Pixels& p);
void ring(Pixels& p);
void pouch(Pixels& p);
void belt(Pixels& p);
void shard(Pixels& p, Rgba gem);
void potion(Pixels& p, Rgba liquid);
void pickaxe(Pixels& p);
void hatchet(Pixels& p);
void fishing_rod(Pixels& p);
// Frames: 0-3 lit, 4-5 low, 6-7 dying, 8 out.
void torch(Pixels& p);
inline constexpr int TORCH_FRAMES = 9;
// Frames: 0-3 burning, 4-5 embers, 6 out.
void bonfire(Pixels& p);
inline constexpr int BONFIRE_FRAMES = 7;
void unknown(Pixels& p);

}  // namespace content::items::icons
