#pragma once
// Root calls of the scenario scene that show the NPC window's bank and travel pages for a
// capture, through the path a player takes: the banker or the carrier greeted, their rail
// entry clicked, an amount typed and deposited, the transfer picked and a name typed into
// its search, a destination row clicked and a marker of the travel map pointed at.

namespace game {

class GameRoot;

class NpcServiceShowcase {
public:
    static void greet(GameRoot& root, const char* npc_def_id);
    static void click_page(GameRoot& root, int page);
    static void deposit(GameRoot& root, const char* amount);
    static void search_recipient(GameRoot& root, const char* typed);
    static void pick_first_recipient(GameRoot& root);
    static void click_travel_row(GameRoot& root, int index);
    // The transfer's amount typed, its button clicked and the confirmation accepted.
    static void transfer_confirmed(GameRoot& root, const char* amount);
    // The row of that destination clicked, then the travel button.
    static void travel_to(GameRoot& root, const char* destination_id);
    static void point_at_marker(GameRoot& root, int index);
};

}  // namespace game
