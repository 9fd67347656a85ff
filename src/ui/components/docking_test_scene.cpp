/*
 * Builds a backdrop, a host with four dockable windows, a strip of toggle buttons and the lane
 * guides, then opens windows by counting frames. _ready() fills the window list in a fixed order
 * that _process() relies on: the first three open together, and the fourth only in the reflow
 * variant. The windows start closed, so each opening passes through the contract's set_open() just
 * as a button press does.
 */
#include "src/ui/components/docking_test_scene.h"

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/ui/components/compact_density.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/ui/components/docking_test_window.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_skin.h"

namespace game {

DockingTestScene::DockingTestScene(bool reflow) : engine::Control("Docking"), _reflow(reflow) {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_process(true);
}

// The word is looked up once here and captured by value, so the factory keeps it after args is
// gone. The check judges the words given with the scene: an empty string accepts them, any other
// is the message. "reflow reflow" is refused for its count.
void DockingTestScene::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    const bool reflow = std::find(args.begin(), args.end(), "reflow") != args.end();
    engine::SceneArguments arguments;
    arguments.usage = "[reflow]";
    arguments.check = [](const std::vector<std::string>& given) {
        if (given.size() > 1 || (given.size() == 1 && given[0] != "reflow"))
            return std::string(SCENE) + " takes only the word reflow";
        return std::string();
    };
    tree.register_scene(std::string(SCENE), [reflow] { return std::make_unique<DockingTestScene>(reflow); },
                        std::move(arguments));
}

void DockingTestScene::_ready() {
    set_theme(RetroGameTheme::get());
    const engine::Vector2 view = get_viewport_rect().size;
    set_size(view);
    auto* backdrop = add_new<engine::PanelContainer>("Backdrop");
    backdrop->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    backdrop->set_mouse_filter(MouseFilter::IGNORE);
    backdrop->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxFlat>(engine::Color{0.2f, 0.27f, 0.2f}));
    auto* host = add_new<engine::Control>("Control");
    host->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    host->set_mouse_filter(MouseFilter::IGNORE);

    // Each opens where it stands; the docking takes it to the nearest free lane.
    struct Shown {
        const char* name;
        const char* title;
        engine::Vector2 at;
        engine::Vector2 size;
        bool grip;
    };
    // The height left between the top and bottom margins, never below 0. The fourth window takes
    // all of it.
    const float safe_height = std::max(0.0f, view.y - window_bounds::TOP_SAFE_Y - window_bounds::BOTTOM_SAFE_Y);
    // The order matters, because _process() opens by index. In a view 1280 wide, Map and Quests
    // both start at x 490 and Party at 950. Sharing Map's place is what makes the late Quests
    // window force a rearrangement.
    const Shown shown[] = {
        {"BattleWindow", "Battle", {30, 50}, {300, 200}, true},
        {"MapWindow", "Map", {view.x / 2 - 150, 50}, {300, 200}, false},
        {"PartyWindow", "Party", {view.x - 330, 50}, {300, 200}, false},
        {"QuestWindow", "Quests", {view.x / 2 - 150, 50}, {300, safe_height}, false},
    };
    for (const Shown& s : shown) {
        auto* w = host->add_new<DockingTestWindow>(s.name, s.title, s.size, s.grip);
        w->set_position(s.at);
        compact_density::apply(w);  // as the HUD does for its windows
        // Plain pointers for lookup only; the windows are children of the host.
        _windows.push_back(w);
    }

    auto* strip = add_new<engine::HBoxContainer>("OpenButtons");
    strip->set_position({window_bounds::SIDE_MARGIN, view.y - window_bounds::BOTTOM_SAFE_Y + 20});
    for (DockingTestWindow* w : _windows) {
        auto* button = strip->add_new<engine::Button>("", std::string(w->get_name()));
        WindowSkin::style_button(button);
        // The window is the connection's receiver and also the captured pointer. The button asks
        // for the opposite of is_open(), which changes at the start of a close, so a second press
        // during the conceal opens the window again.
        button->pressed.connect(w, [w] { w->set_open(!w->is_open()); });
    }

    auto* grid = add_new<DockingGridOverlay>();
    grid->set_grid_visible(true);  // the guides are what this scene is for
}

// Opening waits for the first processed frame, after _ready() has built everything. Counting
// frames instead of adding up delta makes the fourth window open on the same frame in every run,
// at frame 20, a third of a second at 60 frames per second.
void DockingTestScene::_process(double) {
    ++_frames;
    if (_frames == 1)
        for (std::size_t i = 0; i < 3 && i < _windows.size(); ++i) _windows[i]->set_open(true);
    if (_frames == REFLOW_FRAME && _reflow && _windows.size() > 3) _windows[3]->set_open(true);
}

}  // namespace game
