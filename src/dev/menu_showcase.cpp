/*
 * Reaches the HUD's menu bar through the scene tree and acts on its buttons by name. Opening the
 * row sets a button's state, two calls emit a button's pressed signal, and the hover moves the
 * pointer instead. A missing HUD or button makes a call do nothing.
 */
#include "src/dev/menu_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Button.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_menu_bar.h"

namespace game {

namespace {

HudMenuBar* menu_bar(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    auto* hud = tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
    return hud ? &hud->menu_bar() : nullptr;
}

}  // namespace

void MenuShowcase::open_menu(GameRoot& root) {
    // Sets the pressed state rather than emitting a click, so a second call leaves the button
    // pressed instead of toggling it back.
    if (HudMenuBar* menu = menu_bar(root))
        if (engine::Button* hamburger = menu->button("HamburgerButton")) hamburger->set_pressed(true);
}

void MenuShowcase::open_party_window(GameRoot& root) {
    if (HudMenuBar* menu = menu_bar(root))
        if (engine::Button* party = menu->button("PartyButton")) party->pressed.emit();
}

void MenuShowcase::hover_library_button(GameRoot& root) {
    HudMenuBar* menu = menu_bar(root);
    engine::Button* button = menu ? menu->button("LibraryButton") : nullptr;
    engine::SceneTree* tree = root.get_tree();
    if (!button || !tree) return;
    // The target is the button's position at this moment; the pointer does not follow if the row
    // moves afterwards.
    showcase::point_at(*tree, button->get_screen_rect().center());
}

void MenuShowcase::press_logout(GameRoot& root) {
    if (HudMenuBar* menu = menu_bar(root))
        if (engine::Button* logout = menu->button("LogoutButton")) logout->pressed.emit();
}

}  // namespace game
