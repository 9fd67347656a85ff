/*
 * Sets up a row with a minimum width and its buttons packed at the end, then fills it through
 * add_action.
 */
#include "src/ui/components/member_actions.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "src/ui/components/window_skin.h"

namespace game {

MemberActions::MemberActions(float width) : engine::HBoxContainer("ActionsBox") {
    add_theme_constant_override("separation", 2);
    set_custom_minimum_size({width, 0.0f});
    set_alignment(engine::BoxContainer::AlignmentMode::END);
}

engine::Button* MemberActions::add_action(const char* node, const char* face, const char* tooltip_key) {
    auto* button = add_new<engine::Button>(node);
    button->set_text(face);
    button->set_tooltip_text(engine::tr(tooltip_key));
    WindowSkin::style_button(button);
    // The caller shows it through the returned pointer; the row keeps the button as its child.
    button->set_visible(false);
    return button;
}

}  // namespace game
