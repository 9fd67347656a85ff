/*
 * Makes an existing control tree more compact by walking down from the root and overriding font
 * sizes, minimum heights and some top offsets. For each control size_of picks a font and a height
 * rule, and apply_size carries them out. Controls of other types keep their size, but their
 * children are still visited.
 */
#include "src/ui/components/compact_density.h"

#include <algorithm>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"

namespace game::compact_density {

namespace {

struct Size {
    int font;
    // With a height of 22, CAP turns 28 into 22 and leaves 18 alone. With a height of 20, SET
    // turns both into 20.
    enum class Height { KEEP, CAP, SET } rule;
    float height;
};

void set_min_height(engine::Control* c, float h) { c->set_custom_minimum_size({c->get_custom_minimum_size().x, h}); }

void apply_size(engine::Control* c, const Size& size) {
    c->add_theme_font_size_override("font_size", size.font);
    const float now = c->get_custom_minimum_size().y;
    if (now <= 0.0f || size.rule == Size::Height::KEEP) return;  // 0: none was set, and none is
    set_min_height(c, size.rule == Size::Height::SET ? size.height : std::min(now, size.height));
}

// The kind of a control in the compact table, or none for those left as they are.
bool size_of(engine::Control* c, Size& out) {
    const std::string& name = c->get_name();
    // The first match wins, so the more specific types must stay ahead of the Button test.
    if (dynamic_cast<engine::Label*>(c)) {
        out = {name == "Title" || name == "TitleLabel" ? 13 : 11, Size::Height::KEEP, 0};
        return true;
    }
    if (dynamic_cast<engine::CheckBox*>(c)) {
        out = {11, Size::Height::CAP, 24};
        return true;
    }
    if (dynamic_cast<engine::LineEdit*>(c) || dynamic_cast<engine::OptionButton*>(c)) {
        out = {11, Size::Height::CAP, 24};
        return true;
    }
    if (auto* button = dynamic_cast<engine::Button*>(c)) {
        if (name.find("Close") != std::string::npos) out = {9, Size::Height::SET, 20};
        else out = {11, Size::Height::CAP, 22};
        const engine::Vector2 min = button->get_custom_minimum_size();
        if (button->get_button_icon() && min.x >= 32 && min.y >= 32) out.rule = Size::Height::KEEP;  // icon buttons keep their square
        return true;
    }
    return false;
}

void walk(engine::Node* node) {
    const engine::Value& ignore = node->get_meta(IGNORE_META);
    // Leaves out the children too, so one mark keeps a whole subtree as it is.
    if (ignore.is_boolean() && ignore.get<bool>()) return;
    if (auto* c = dynamic_cast<engine::Control*>(node)) {
        const std::string& name = c->get_name();
        // Only a top offset from 30 to 40 is changed: 36 becomes 30, while 0 or 60 stays.
        if ((name == "ContentContainer" || name == "MainContent") && c->get_offset(engine::SIDE_TOP) >= 30.0f &&
            c->get_offset(engine::SIDE_TOP) <= 40.0f)
            c->set_offset(engine::SIDE_TOP, 30.0f);
        Size size{};
        if (size_of(c, size)) apply_size(c, size);
    }
    for (int i = 0; i < node->get_child_count(); ++i) walk(node->get_child(i));
}

}  // namespace

void apply(engine::Node* root) {
    if (root) walk(root);
}

}  // namespace game::compact_density
