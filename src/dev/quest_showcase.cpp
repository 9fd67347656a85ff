#include "src/dev/quest_showcase.h"

#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/hud/quest_tracker.h"

namespace game {

void QuestShowcase::show_journal(GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    QuestState* quests = QuestState::get();
    if (!hud || !quests) return;
    if (auto* tracker = hud->get_node_as<QuestTracker>(std::string("Control/") + QuestTracker::NODE_NAME))
        tracker->set_open(true, true);
    const std::vector<std::string> done = quests->completed_ids();
    const std::vector<std::string> active = quests->active_ids();
    const std::string shown = !done.empty() ? done.front() : (!active.empty() ? active.front() : "");
    if (auto* window = hud->get_node_as<LibraryPanel>(std::string("Control/") + LibraryPanel::NODE_NAME))
        if (!window->open_to_quest(shown)) window->open_to_tab(LibraryPanel::QUESTS_TAB);
}

}  // namespace game
