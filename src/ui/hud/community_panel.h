#pragma once
// The community window (node Control/CommunityPanel, a dockable HUD window) with four
// tabs: friends, guild, party and ranking. It shows what the friends store holds and the
// ranking the server sends on request, and sends the player's social requests; it never
// changes a list itself. Requests are paced: friend lists at most once a second (earlier
// refreshes are dropped), rankings at most once per RANKING_MIN_INTERVAL_MSEC with one
// trailing request, for the mode current when it fires.
//   CommunityPanel
//     Column: PanelTitleBar (RefreshButton), ContentContainer/Tabs:
//       Znajomi: List (InvitesHeader, InvitesContainer, SentHeader, SentContainer,
//                      FriendsHeader, FriendsContainer), AddFriendButton
//       Gildia, Druzyna: a note until those pages come
//       Ranking: Modes (ByLevelButton, ByJobLevelButton), RankingHeader, RankingScroll/RankingList
//     AddFriendDialog: FriendNameInput, FriendNameResults

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class ConfirmationDialog;
class ItemList;
class Label;
class LineEdit;
class TabContainer;
class Timer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;
class PlayerSearchField;

class CommunityPanel : public engine::PanelContainer, public HudWindow {
public:
    using Value = engine::Value;
    static constexpr const char* NODE_NAME = "CommunityPanel";
    static constexpr int TAB_FRIENDS = 0, TAB_GUILD = 1, TAB_PARTY = 2, TAB_RANKING = 3;
    static constexpr std::int64_t FRIENDS_MIN_INTERVAL_MSEC = 1000;
    static constexpr std::int64_t RANKING_MIN_INTERVAL_MSEC = 1100;
    static constexpr std::array<std::string_view, 4> TAB_NODES{"Znajomi", "Gildia", "Druzyna", "Ranking"};
    static constexpr std::array<std::string_view, 4> TAB_KEYS{"COMMUNITY_TAB_FRIENDS", "COMMUNITY_TAB_GUILD",
                                                              "COMMUNITY_TAB_PARTY", "COMMUNITY_TAB_RANKING"};
    // Outside input: a longer ranking is cut here.
    static constexpr std::size_t MAX_RANKING_ROWS = 100;
    static constexpr float WIDTH = 520.0f;

    // One shown friend row: its list (0 received, 1 sent, 2 friends) and the fields it shows.
    using RowKey = std::tuple<int, std::int64_t, std::string, std::int64_t, std::string, bool, std::int64_t, std::int64_t>;

    CommunityPanel();
    ~CommunityPanel() override;

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool toggle_visibility() override;
    [[nodiscard]] engine::Control* body() const override { return _content; }
    [[nodiscard]] int current_tab() const override;
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    [[nodiscard]] engine::TabContainer* tab_container() const { return _tabs; }
    [[nodiscard]] engine::Button* refresh_button() const { return _refresh_btn; }
    [[nodiscard]] const std::string& current_ranking_mode() const { return _ranking_mode; }
    [[nodiscard]] bool ranking_retry_queued() const { return _ranking_retry_queued; }
    [[nodiscard]] engine::VBoxContainer* ranking_list() const { return _ranking_list; }
    [[nodiscard]] engine::VBoxContainer* rows_of(int list) const;
    [[nodiscard]] engine::ConfirmationDialog* add_friend_dialog() const { return _add_dialog; }
    [[nodiscard]] engine::LineEdit* friend_name_input() const { return _friend_input; }
    [[nodiscard]] engine::ItemList* friend_name_results() const { return _friend_results; }
    [[nodiscard]] PlayerSearchField* friend_search() const { return _friend_search; }
    // Friend rows built since the window was made (unchanged lists build none).
    [[nodiscard]] std::size_t rows_built() const { return _rows_built; }

    void _refresh_current_tab();
    void _on_ranking_mode(const std::string& mode);
    void _on_ranking_received(const std::string& mode, const Value& players);
    void _on_add_friend_pressed();
    void _on_add_friend_confirmed();
    void _render_friends();

    engine::Signal<const std::string&> open_private_chat_requested;

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _build();
    void _build_friends_tab(engine::Control& page);
    void _build_ranking_tab(engine::Control& page);
    void _apply_static_i18n();
    void _on_language_changed();
    void _refresh_friends();
    void _refresh_ranking();
    void _clear_ranking();
    void _clamp_at_end_of_frame();

    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _content = nullptr;
    engine::TabContainer* _tabs = nullptr;
    engine::Button* _refresh_btn = nullptr;
    std::array<engine::Label*, 3> _headers{};
    std::array<engine::VBoxContainer*, 3> _row_lists{};
    engine::Button* _add_friend = nullptr;
    engine::ConfirmationDialog* _add_dialog = nullptr;
    engine::LineEdit* _friend_input = nullptr;
    engine::ItemList* _friend_results = nullptr;
    PlayerSearchField* _friend_search = nullptr;
    std::array<engine::Label*, 2> _stub_notes{};
    engine::Button* _by_level = nullptr;
    engine::Button* _by_job_level = nullptr;
    std::array<engine::Label*, 5> _ranking_columns{};
    engine::VBoxContainer* _ranking_list = nullptr;
    engine::Timer* _ranking_timer = nullptr;

    std::int64_t _friends_sent_msec = -1;
    std::vector<RowKey> _friend_rows_signature;
    bool _friend_rows_built = false;
    std::size_t _rows_built = 0;
    std::string _ranking_mode = "level";
    std::int64_t _ranking_sent_msec = -RANKING_MIN_INTERVAL_MSEC;
    bool _ranking_sent_once = false;
    bool _ranking_retry_queued = false;
    DockableWindowContract _contract;
    std::shared_ptr<CommunityPanel*> _self;
};

}  // namespace game
