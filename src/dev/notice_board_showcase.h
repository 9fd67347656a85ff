#pragma once
// Root calls of the scenario scene that show the notice board for a capture, through the
// clicks a player makes once the board is open (the board itself is opened by its action,
// as the depot's chest is): a quest given up in the log first so the board offers it, the
// quest cards, the dungeons tab, the first dungeon that may be chosen, Accept and Enter.

namespace game {

class GameRoot;

class NoticeBoardShowcase {
public:
    static void abandon_first_quest(GameRoot& root);
    static void click_first_available_quest(GameRoot& root);
    static void click_accept(GameRoot& root);
    static void click_dungeons_tab(GameRoot& root);
    static void click_first_open_dungeon(GameRoot& root);
    static void click_enter(GameRoot& root);
};

}  // namespace game
