/*
 * Decides what an interface capture shows from its command words alone, without touching a scene.
 * The words are first checked into a request; the scene path then gives a known scene, and that
 * scene together with the output path gives the sample data sets. Matching is by plain,
 * case-sensitive substrings, so renaming an output file or its folder can change the picture's
 * contents.
 */
#include "src/dev/review/visual_fixture.h"

#include <array>
#include <charconv>
#include <filesystem>

namespace game {

namespace {

// A match may sit inside a longer word: a folder named "latest" holds "test".
bool holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::optional<int> side_of(const std::string& word) {
    int value = 0;
    const auto [end, fault] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that is not a digit, so "640px" is caught by the end
    // test, and "+640" or " 640" fails outright. A number too large for int sets the fault, and
    // zero or a negative one falls to the range test.
    if (fault != std::errc() || end != word.data() + word.size() || value < 1 || value > VisualFixture::MAX_SIDE)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<VisualFixture::Request> VisualFixture::parse(const std::vector<std::string>& args) {
    if (args.size() != 2 && args.size() != 4) return std::nullopt;
    Request request{args[0], args[1], DEFAULT_SIZE};
    const std::filesystem::path output(request.output);
    // The extension is compared exactly, so ".PNG" is refused. The scene word is not checked here;
    // an unknown one becomes OTHER in scene_of.
    if (!output.is_absolute() || output.extension() != ".png" || output.filename() == ".png") return std::nullopt;
    // With two words the size stays 1280 x 720; a width without a height was already refused by
    // the count.
    if (args.size() == 4) {
        const auto width = side_of(args[2]);
        const auto height = side_of(args[3]);
        if (!width || !height) return std::nullopt;
        request.size = {*width, *height};
    }
    return request;
}

VisualFixture::Scene VisualFixture::scene_of(std::string_view scene_path) {
    const std::size_t slash = scene_path.rfind('/');
    // The last part must match a known name in full: "ui/HUD" gives HUD, while "ui/HUD.tscn" and a
    // path ending in a slash give OTHER.
    const std::string_view name = slash == std::string_view::npos ? scene_path : scene_path.substr(slash + 1);
    static constexpr std::array<std::pair<std::string_view, Scene>, 5> KNOWN{{{"LoginScreen", Scene::LOGIN_SCREEN},
                                                                               {"SettingsMenu", Scene::SETTINGS_MENU},
                                                                               {"HUD", Scene::HUD},
                                                                               {"LibraryPanel", Scene::LIBRARY_PANEL},
                                                                               {"PlayerSelect", Scene::PLAYER_SELECT}}};
    for (const auto& [known, scene] : KNOWN)
        if (name == known) return scene;
    return Scene::OTHER;
}

// Uses the same words as cases(), so a word changed in one place must be changed in the other.
bool VisualFixture::keeps_behaviour(Scene scene, std::string_view output) {
    if (scene == Scene::LIBRARY_PANEL) return holds(output, "library-stats") || holds(output, "library-skills");
    if (scene == Scene::HUD) return holds(output, "hud-exp");
    return false;
}

std::vector<VisualFixture::Case> VisualFixture::cases(Scene scene, std::string_view output) {
    switch (scene) {
        case Scene::LOGIN_SCREEN: return {Case::VERSION_LABEL};
        case Scene::SETTINGS_MENU:
            // One settings page is shown at a time, so "graphics" wins when the path holds both
            // words.
            if (holds(output, "graphics")) return {Case::SETTINGS_GRAPHICS};
            if (holds(output, "test")) return {Case::SETTINGS_TEST};
            return {};
        case Scene::HUD: {
            // HUD sets add up instead of excluding each other. A path with "chat" and "hud-exp"
            // gives both, chat first; seeded in that order, the experience set then hides the chat
            // panel again.
            std::vector<Case> found;
            if (holds(output, "chat")) found.push_back(Case::HUD_CHAT);
            if (holds(output, "hud-exp")) found.push_back(Case::HUD_EXP);
            if (holds(output, "item-tooltip")) found.push_back(Case::HUD_ITEM_TOOLTIP);
            if (holds(output, "skill-tooltip")) found.push_back(Case::HUD_SKILL_TOOLTIP);
            return found;
        }
        case Scene::LIBRARY_PANEL: {
            std::vector<Case> found;
            if (holds(output, "library-stats")) found.push_back(Case::LIBRARY_STATS);
            if (holds(output, "library-skills")) found.push_back(Case::LIBRARY_SKILLS);
            return found;
        }
        case Scene::PLAYER_SELECT: return {Case::PLAYER_CARDS};
        case Scene::OTHER: break;
    }
    return {};
}

std::string VisualFixture::library_language(std::string_view output) { return holds(output, "-pl") ? "pl" : "en"; }

std::string VisualFixture::library_profession(std::string_view output) {
    std::string chosen = "knight";
    // There is no break, so the later name wins: a path holding "mage" and "cleric" gives
    // "cleric".
    for (std::string_view profession : {"novice", "mage", "archer", "cleric"})
        if (holds(output, profession)) chosen = profession;
    return chosen;
}

}  // namespace game
