/*
 * Puts the quest and bestiary pages in a chosen state by calling the HUD's panels directly,
 * without emitted clicks. Both steps look the HUD up first and do nothing without it.
 */
#include "src/dev/quest_showcase.h"

#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/bestiary_tab.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/quest_tracker.h"

namespace game {

namespace {
// The page of the window's tabs that holds the bestiary.
constexpr int BESTIARY_TAB = 3;
}  // namespace

void QuestShowcase::show_journal(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    QuestState* quests = QuestState::get();
    if (!hud || !quests) return;
    if (auto* tracker = hud->get_node_as<QuestTracker>(std::string("Control/") + QuestTracker::NODE_NAME))
        tracker->set_open(true, true);
    const std::vector<std::string> done = quests->completed_ids();
    const std::vector<std::string> active = quests->active_ids();
    // Completed quests win over active ones: completed {a, b} with active {c} shows a, no
    // completed ones shows c, and neither leaves the id empty.
    const std::string shown = !done.empty() ? done.front() : (!active.empty() ? active.front() : "");
    // When the quest cannot be opened, the window still opens on the plain quest page.
    if (auto* window = hud->get_node_as<LibraryPanel>(std::string("Control/") + LibraryPanel::NODE_NAME))
        if (!window->open_to_quest(shown)) window->open_to_tab(LibraryPanel::QUESTS_TAB);
}

void QuestShowcase::show_bestiary(GameRoot& root, const std::string& monster_id) {
    HUD* hud = showcase::hud_of(root);
    auto* window = hud ? hud->get_node_as<LibraryPanel>(std::string("Control/") + LibraryPanel::NODE_NAME) : nullptr;
    if (!window) return;
    window->open_to_tab(BESTIARY_TAB);
    // toggle would close a card that is already open, so it is skipped then and a repeated call
    // keeps the card open.
    if (auto* tab = window->get_node_as<BestiaryTab>("Column/ContentContainer/TabContainer/Bestiary/BestiaryTab"))
        if (tab->expanded() != monster_id) tab->toggle(monster_id);
}

}  // namespace game
