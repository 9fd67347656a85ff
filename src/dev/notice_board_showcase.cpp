/*
 * Plays the notice board by mouse: each click method looks the board up under the scene's "hud"
 * node, picks a control of it and sends a press and release at that control's centre through the
 * scene tree. No state is kept between calls, and a missing board or control makes a call do
 * nothing. Giving up a quest is the exception, as it goes straight to the quest store and needs no
 * open board.
 */
#include "src/dev/notice_board_showcase.h"

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/GridContainer.h"
#include "src/dev/showcase_input.h"
#include "src/game/game_root.h"
#include "src/stores/quest_state.h"
#include "src/ui/overlays/notice_board_card.h"
#include "src/ui/overlays/notice_board_window.h"

namespace game {

namespace {

NoticeBoardWindow* board_of(const GameRoot& root) {
    const engine::SceneTree* tree = root.get_tree();
    engine::Node* hud = tree ? tree->get_first_node_in_group("hud") : nullptr;
    return hud ? hud->get_node_as<NoticeBoardWindow>(std::string(NoticeBoardWindow::NODE_NAME)) : nullptr;
}

void click(GameRoot& root, const engine::Control* control) {
    engine::SceneTree* tree = root.get_tree();
    // A null control is accepted here, so callers can pass the result of a search or a getter
    // straight in.
    if (!tree || !control) return;
    // Input events carry screen positions, so the control's screen rectangle is used and not its
    // place within its parent.
    const engine::Vector2 at = control->get_screen_rect().center();
    showcase::point_at(*tree, at);
    showcase::press(*tree, at, true);
    showcase::press(*tree, at, false);
}

// The first card of the grid that may be clicked and is not tinted as spent or locked.
const NoticeBoardCard* first_open_card(const engine::Control* grid) {
    if (!grid) return nullptr;
    for (const auto& child : grid->children()) {
        const auto* card = dynamic_cast<const NoticeBoardCard*>(child.get());
        // The tint must equal opaque white exactly: a card with any channel at 0.5, alpha
        // included, is passed over even if it is clickable.
        if (card && card->is_clickable() && card->get_modulate() == engine::Color{1.0f, 1.0f, 1.0f, 1.0f}) return card;
    }
    return nullptr;
}

}  // namespace

void NoticeBoardShowcase::abandon_first_quest(GameRoot&) {
    QuestState* quests = QuestState::get();
    // front() needs a non-empty list, so the emptiness test has to stay ahead of the request
    // below.
    if (!quests || quests->active_ids().empty()) return;
    (void)quests->request_abandon(quests->active_ids().front());
}

void NoticeBoardShowcase::click_first_available_quest(GameRoot& root) {
    if (NoticeBoardWindow* board = board_of(root)) click(root, first_open_card(board->quest_cards()));
}

void NoticeBoardShowcase::click_accept(GameRoot& root) {
    if (NoticeBoardWindow* board = board_of(root)) click(root, board->accept_button());
}

void NoticeBoardShowcase::click_dungeons_tab(GameRoot& root) {
    if (NoticeBoardWindow* board = board_of(root)) click(root, board->tab_button(NoticeBoardWindow::TAB_DUNGEONS));
}

void NoticeBoardShowcase::click_first_open_dungeon(GameRoot& root) {
    if (NoticeBoardWindow* board = board_of(root)) click(root, first_open_card(board->dungeon_cards()));
}

void NoticeBoardShowcase::click_enter(GameRoot& root) {
    if (NoticeBoardWindow* board = board_of(root)) click(root, board->enter_button());
}

}  // namespace game
