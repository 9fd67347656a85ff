#pragma once
// The map test scene: the streamed map around one cell of a packaged map with a
// camera on it, laid out as the game scene, so the map can be looked at without a session.
//
//   client --scene scenes/test/MapTest <map name> <x> <y> [<floor>] [night|close|hour=H|day=D]...
//
// A few stand-in characters walk among the map objects. The world clock is held at
// noon of day 0 unless "hour=H" (0 to below 24) and "day=D" (the calendar day, which
// picks the moon and weather) say otherwise; "night" is 23:00 and looks from close
// by, as "close" does.

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneTree;
}

namespace game {

class GameMapTestScene {
public:
    static constexpr std::string_view PATH = "scenes/test/MapTest";
    static constexpr std::string_view DEFAULT_MAP = "radezedore";

    // Registers the scene under PATH with its arguments: map name, cell x, y, floor and the words.
    // The registry's check refuses an unknown map, a number that is not one and extra words;
    // built without that check, bad numbers fall back to the cell (0, 0) on floor 0.
    static void register_scene(engine::SceneTree& tree, std::vector<std::string> args);
};

}  // namespace game
