/*
 * Puts the character window into a chosen state, looking it up under the HUD afresh on each call
 * and keeping no state here. A call does nothing when the HUD or the window is absent.
 */
#include "src/dev/character_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/profession_skill_tree.h"

namespace game {

namespace {

LibraryPanel* window_of(const GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    return hud ? hud->get_node_as<LibraryPanel>(std::string("Control/") + LibraryPanel::NODE_NAME) : nullptr;
}

}  // namespace

void CharacterShowcase::draft_attributes(GameRoot& root) {
    LibraryPanel* window = window_of(root);
    if (!window) return;
    window->open_to_tab(LibraryPanel::CHARACTER_TAB);
    // One call per point, so a name listed twice drafts two points. The refresh follows the whole
    // list, so the page shows the finished draft.
    for (const char* stat : {"strength", "strength", "vitality", "vitality", "agility"}) window->_on_allocate_point(stat);
    window->_refresh_stats();
}

void CharacterShowcase::open_jobs(GameRoot& root) {
    if (LibraryPanel* window = window_of(root)) window->open_to_tab(LibraryPanel::JOBS_TAB);
}

void CharacterShowcase::open_skills(GameRoot& root) {
    if (LibraryPanel* window = window_of(root)) window->open_to_tab(LibraryPanel::SKILLS_TAB);
}

void CharacterShowcase::hover_first_aid(GameRoot& root) {
    LibraryPanel* window = window_of(root);
    engine::SceneTree* tree = root.get_tree();
    if (!window || !tree) return;
    // A window that is already visible keeps its current tab, so open_skills is the call that
    // brings the card into view beforehand.
    if (!window->is_visible()) window->open_to_tab(LibraryPanel::SKILLS_TAB);
    ProfessionSkillTree* board = window->skill_tree();
    SkillGrid* grid = board ? board->grid() : nullptr;
    // Each link of this chain may be null, and then the pointer stays where it was.
    auto* slot = grid ? grid->get_node_as<engine::Control>("Skill_first_aid/Icon") : nullptr;
    if (slot) showcase::point_at(*tree, slot->get_screen_rect().center());
}

}  // namespace game
