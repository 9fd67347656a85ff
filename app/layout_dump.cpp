/*
 * Looks over the whole scene tree every few frames and describes in text the current scene, the
 * cover and the places of certain controls in window pixels. The file is written only when that
 * text differs from the last one written, so a still screen costs no writes.
 */
#include "app/layout_dump.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Files.h"
#include "engine/render/Viewport.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/Control.h"
#include "src/menu/player_select.h"
#include "src/ui/hud/player_panel.h"

namespace client {
namespace {

constexpr std::string_view NAMED_CONTROLS[] = {"Login", "Password", "LoginButton", "SelectPlayerButton"};

bool is_named_control(const std::string& name) {
    for (std::string_view wanted : NAMED_CONTROLS)
        if (name == wanted) return true;
    return false;
}

// Filled by one walk of the tree. The pointers are borrowed from it and used only within the same
// describe() call.
struct Found {
    std::vector<const engine::Control*> named;
    std::vector<const engine::Control*> cards;
    bool cover = false;
};

void collect(const engine::Node& node, Found& found) {
    // Tested before visibility, so a cover that is itself hidden still counts.
    if (node.get_name() == game::PlayerSelect::COVER_NAME) found.cover = true;
    if (const auto* control = dynamic_cast<const engine::Control*>(&node)) {
        if (!control->is_visible_in_tree()) return;  // nothing under a hidden control can be clicked
        if (dynamic_cast<const game::PlayerPanel*>(control)) {
            if (found.cards.size() < LayoutDump::MAX_CARDS) found.cards.push_back(control);
            // A card is reported as a whole: its children are not searched, so a named control
            // inside one is not listed. Cards beyond the limit are dropped in tree order.
            return;
        }
        if (is_named_control(control->get_name())) found.named.push_back(control);
    }
    for (int i = 0; i < node.get_child_count(); ++i) collect(*node.get_child(i), found);
}

// `name` is one of the fixed names or "card" with a number, so the line fits its buffer even with
// four numbers of full length. Places and sizes are rounded to whole pixels.
std::string control_line(const std::string& name, const engine::Control& control, const engine::Transform2D& to_window) {
    const engine::Rect2 rect = to_window.xform_rect(control.get_screen_rect());
    const auto* button = dynamic_cast<const engine::BaseButton*>(&control);
    char line[160];
    std::snprintf(line, sizeof line, "control %s %ld %ld %ld %ld%s\n", name.c_str(), std::lround(rect.position.x),
                  std::lround(rect.position.y), std::lround(rect.size.x), std::lround(rect.size.y),
                  button && button->is_disabled() ? " disabled" : "");
    return line;
}

}  // namespace

LayoutDump::LayoutDump(std::filesystem::path file) : engine::Node("LayoutDump"), _file(std::move(file)) {}

void LayoutDump::_ready() { set_process(true); }

std::string LayoutDump::describe() const {
    engine::SceneTree* tree = get_tree();
    if (!tree) return {};
    const engine::Node* scene = tree->get_current_scene();
    std::string text = "scene " + (scene ? scene->get_name() : std::string("-")) + "\n";
    Found found;
    collect(*tree->get_root(), found);
    text += found.cover ? "cover 1\n" : "cover 0\n";
    const engine::Viewport* view = engine::Viewport::of_tree(tree);
    // Without a viewport the identity transform leaves the screen rectangles as they are.
    const engine::Transform2D to_window = view ? view->get_final_transform() : engine::Transform2D();
    for (const engine::Control* control : found.named) text += control_line(control->get_name(), *control, to_window);
    // Cards are numbered from 1 in tree order, so the first one found is "card1".
    for (std::size_t i = 0; i < found.cards.size(); ++i)
        text += control_line("card" + std::to_string(i + 1), *found.cards[i], to_window);
    return text;
}

void LayoutDump::_process(double) {
    // Counts down to the next look: from 3 it would pass over two frames and look on the third.
    // After a failed write it does nothing more, so the message appears once.
    if (_write_failed || --_frames_to_next_look > 0) return;
    _frames_to_next_look = FRAMES_BETWEEN_LOOKS;
    std::string text = describe();
    if (text == _written) return;
    if (const std::error_code error = engine::Files::write_atomic(_file, text)) {
        std::fprintf(stderr, "client: cannot write the layout dump %s: %s\n", _file.string().c_str(), error.message().c_str());
        _write_failed = true;
        return;
    }
    // Kept only after a successful write, as the text the next look is compared with.
    _written = std::move(text);
}

}  // namespace client
