#pragma once
// The texts of the stores and screens that the packaged content names (guild ranks,
// dungeon refusals, professions, outfits, skills, quests, monsters), in both languages:
// written to translations/stores.csv.

#include <vector>

#include "tools/content/items/sample_items.h"

namespace content::items {

[[nodiscard]] std::vector<SampleText> store_texts();

}  // namespace content::items
