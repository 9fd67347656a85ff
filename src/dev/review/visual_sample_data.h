#pragma once
// Fills a freshly made interface scene with fixed sample data for a capture, one set per
// `VisualFixture::Case`, so a reviewer sees the same populated layout on every run. A node the
// data touches that the scene lacks is skipped and named in `missing`.

#include <cstdint>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"
#include "src/dev/review/visual_fixture.h"

namespace engine {
class Node;
}

namespace game {

class VisualSampleData {
public:
    static constexpr std::string_view VERSION_TEXT = "Quelmark Alpha v1.51.6";
    static constexpr std::string_view CHAT_CHANNELS[] = {"OGÓLNY", "LOG", "+ KANAŁ"};
    static constexpr std::string_view CHAT_LINES[] = {"[Gildia] Lyra: Idziemy pod bramę, brakuje tanka.",
                                                      "[Handel] Brom: Sprzedam Pierścień Ironhold, 1200 złota.",
                                                      "[System] Ukończono zadanie: Uderzenie Topora."};
    struct Card {
        std::string_view name;
        int level;
        long long created_at;  // Unix seconds
    };
    static constexpr Card CARDS[] = {{"Aldric", 49, 1781526896}, {"Lyra", 31, 1782984000}, {"Koel", 22, 1784396700}};
    // The six points a stats capture leaves pending, in order.
    static constexpr std::string_view PENDING_POINTS[] = {"strength", "strength", "vitality",
                                                          "intelligence", "agility", "dexterity"};

    // The item instance the item tooltip shows.
    static constexpr std::int64_t PREVIEW_ITEM_IID = 900001;
    // The catalog's plain ring: the tooltip shows its own picture and name.
    static constexpr std::string_view PREVIEW_RING = "silver_ring";
    // The skills and professions the game server hands out (its data beside the client).
    static constexpr std::string_view SERVER_CATALOGS = "server/data/catalogs.json";
    // Passive skills the skills page shows beside the catalog's, with their icons.
    static constexpr std::pair<std::string_view, std::string_view> PASSIVE_SKILLS[] = {
        {"basic_skill", "healingskillicon"}, {"left_hand", "lefthandicon"}, {"right_hand", "righthandicon"}};

    // `scene` is the capture's instance, already in the tree.
    static void seed(VisualFixture::Case sample, engine::Node& scene, engine::Vector2i view_size,
                     std::string_view output, std::vector<std::string>* missing);
};

}  // namespace game
