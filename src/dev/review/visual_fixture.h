#pragma once
// What an interface capture shows: which of the known scenes it is (by the scene's file name),
// whether the scene keeps its own behaviour, and which sets of sample data fill it, chosen by
// words of the output path. The words are looked for in the whole path, folders included.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"

namespace game {

class VisualFixture {
public:
    enum class Scene { OTHER, LOGIN_SCREEN, SETTINGS_MENU, HUD, LIBRARY_PANEL, PLAYER_SELECT };
    // The sets of sample data, in the order they are tried.
    enum class Case {
        VERSION_LABEL,
        SETTINGS_GRAPHICS,
        SETTINGS_TEST,
        HUD_CHAT,
        HUD_EXP,
        HUD_ITEM_TOOLTIP,
        HUD_SKILL_TOOLTIP,
        LIBRARY_STATS,
        LIBRARY_SKILLS,
        PLAYER_CARDS,
    };

    static constexpr engine::Vector2i DEFAULT_SIZE{1280, 720};
    // The largest side a capture may ask for: the picture is held in memory whole.
    static constexpr int MAX_SIDE = 8192;
    // A "chat" capture this wide or narrower moves the statistics out of the panel's way.
    static constexpr int NARROW_CHAT_WIDTH = 1100;
    static constexpr float NARROW_STATS_LEFT = -260.0f;
    static constexpr std::string_view USAGE = "Usage: visual_capture -- <scene> <output.png> [width height]";

    struct Request {
        std::string scene;
        std::string output;
        engine::Vector2i size = DEFAULT_SIZE;
    };
    // The words after "--": two or four; an absolute ".png" output; whole positive sizes up to
    // MAX_SIDE. None when they are wrong (the caller prints USAGE).
    [[nodiscard]] static std::optional<Request> parse(const std::vector<std::string>& args);

    // The known scene a registered path names by its last part; OTHER for any other.
    [[nodiscard]] static Scene scene_of(std::string_view scene_path);
    [[nodiscard]] static bool keeps_behaviour(Scene scene, std::string_view output);
    [[nodiscard]] static std::vector<Case> cases(Scene scene, std::string_view output);

    [[nodiscard]] static bool moves_stats_for_chat(int view_width) { return view_width <= NARROW_CHAT_WIDTH; }
    // "pl" when the path holds "-pl", else "en".
    [[nodiscard]] static std::string library_language(std::string_view output);
    // "knight", or the last of novice, mage, archer and cleric (in that order) that the path holds.
    [[nodiscard]] static std::string library_profession(std::string_view output);
};

}  // namespace game
