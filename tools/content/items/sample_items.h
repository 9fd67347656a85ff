#pragma once
// The sample item kinds, conditions and actions, with their texts.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "tools/content/items/item_pixels.h"

namespace content::items {

struct SampleItem {
    engine::Value def;  // the ItemDef as written
    std::string pl;
    std::string en;
    std::function<void(Pixels&)> paint;
    int frames = 1;  // light items paint a strip
};

struct SampleText {
    std::string key;
    std::string pl;
    std::string en;
};

[[nodiscard]] std::vector<SampleItem> sample_items();
[[nodiscard]] std::vector<engine::Value> sample_conditions();
[[nodiscard]] std::vector<engine::Value> sample_actions();
// Every text the items, conditions, actions and tooltips need.
[[nodiscard]] std::vector<SampleText> sample_texts();

}  // namespace content::items
