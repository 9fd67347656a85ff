#pragma once
// The map objects of the sample world: definitions (as authored JSON) and pictures.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Image.h"

namespace content {

struct SampleObject {
    std::int32_t id = 0;
    engine::Value definition;
    engine::Image art;                  // frames side by side
    std::optional<engine::Image> glow;  // self-lit parts, when the object has any
};

// Ids the maps place.
namespace object_ids {
constexpr std::int32_t OAK = 1;
constexpr std::int32_t PINE = 2;
constexpr std::int32_t STONE_WALL = 10;
constexpr std::int32_t WALL_SECTION = 11;
constexpr std::int32_t DOORWAY = 12;
constexpr std::int32_t DOOR = 13;
constexpr std::int32_t CAMPFIRE = 20;
constexpr std::int32_t TABLE = 21;
constexpr std::int32_t RUG = 22;
constexpr std::int32_t CRATE = 23;
constexpr std::int32_t DEPOT_CHEST = 24;  // opens the character's depot (server/data "depots")
constexpr std::int32_t NOTICE_BOARD = 25;  // offers quests and dungeons (server/data "notice_boards")
constexpr std::int32_t WATERFALL = 30;
constexpr std::int32_t WATERFALL_SIDE = 31;    // lands along its cell's right edge
constexpr std::int32_t WATERFALL_CORNER = 32;  // lands along both edges
constexpr std::int32_t BUSH = 256;  // the second bucket
constexpr std::int32_t DOOR_ACTION = 1;
constexpr std::int32_t CHOP_ACTION = 2;  // needs a woodcutter's axe
constexpr std::int32_t DEPOT_ACTION = 7;
constexpr std::int32_t NOTICE_BOARD_ACTION = 8;
}  // namespace object_ids

[[nodiscard]] std::vector<SampleObject> sample_objects();
// Appends an object under its id (which the definition then carries too).
void add_object(std::vector<SampleObject>& objects, std::int32_t id, engine::Value definition, engine::Image art,
                std::optional<engine::Image> glow = std::nullopt);
// An object's names in Polish and English.
[[nodiscard]] engine::Value object_names(const char* pl, const char* en);
// A normal map of the art: flat where the picture is flat, tilted along its shading.
[[nodiscard]] engine::Image normal_map_of(const engine::Image& art);

}  // namespace content
