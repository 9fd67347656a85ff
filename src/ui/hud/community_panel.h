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
//       Gildia: GuildNameLabel, ViewButtons (OverviewButton, MembersButton, DirectoryButton),
//               GuildInfo (StatsLabel, ExperienceBar, ExperienceText, DescriptionInput,
//                          ProfileRow: TagInput, SaveProfileButton, ContributionLabel,
//                          ContributionSpin, SaveContributionButton),
//               GuildActionsRow (LeaveButton, DisbandButton),
//               MembersPanel (MembersScroll/MembersContainer, InviteRow: InviteInput, InviteButton; InviteResults),
//               DirectoryPanel (Title, GuildList, Description),
//               NoGuildBox (InvitesLabel, InvitesContainer, CreateRow: CreateNameInput, CreateTagInput, CreateButton)
//       Druzyna: Header (PartyNameInput, RenameButton), MembersScroll/MembersContainer,
//                Footer (InviteRow: InviteInput, InviteButton; SettingsRow: LeaveButton, XPOption, LootOption)
//       Ranking: Modes (ByLevelButton, ByJobLevelButton), RankingHeader, RankingScroll/RankingList
//     AddFriendDialog: FriendNameInput, FriendNameResults
//     ConfirmDialog: the guild's kick, transfer, leave and disband confirmation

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
class OptionButton;
class ProgressBar;
class SpinBox;
class TabContainer;
class TextEdit;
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

    enum class GuildView { OVERVIEW, MEMBERS, DIRECTORY };
    static constexpr std::int64_t GUILD_MIN_INTERVAL_MSEC = 1000;
    // Founding names and tags, counted in code points after trimming.
    static constexpr std::size_t GUILD_NAME_MAX_LENGTH = 24;
    static constexpr int CONTRIBUTION_MAX = 100;
    static constexpr std::array<std::string_view, 2> XP_SHARE_MODES{"shared", "individual"};
    static constexpr std::array<std::string_view, 3> LOOT_SHARE_MODES{"round_robin", "random", "leader"};
    // A party record is outside input: past this, members are not listed.
    static constexpr std::size_t MAX_PARTY_ROWS = 32;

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

    // --- guild tab ---
    [[nodiscard]] GuildView guild_view() const { return _guild_view; }
    [[nodiscard]] engine::Control* guild_page() const { return _guild_page; }
    [[nodiscard]] engine::VBoxContainer* guild_members() const { return _guild_members; }
    [[nodiscard]] engine::ConfirmationDialog* guild_confirm_dialog() const { return _confirm; }
    [[nodiscard]] const std::string& guild_pending_confirm() const { return _guild_pending_confirm; }
    // Member rows built since the window was made (unchanged members build none).
    [[nodiscard]] std::size_t guild_rows_built() const { return _guild_rows_built; }
    void _refresh_guild();
    void _render_guild();
    void _render_guild_directory();
    void _set_guild_view(GuildView view);
    void _on_guild_create_pressed();
    void _on_guild_invite_pressed();
    void _on_guild_save_profile_pressed();
    void _on_guild_save_contribution_pressed();
    void _on_guild_directory_selected(int index);
    void _on_guild_confirm_accepted();

    // --- party tab ---
    [[nodiscard]] engine::Control* party_page() const { return _party_page; }
    [[nodiscard]] engine::VBoxContainer* party_members() const { return _party_members; }
    [[nodiscard]] const std::string& current_party_name() const { return _current_party_name; }
    [[nodiscard]] const std::string& current_xp_share() const { return _current_xp_share; }
    [[nodiscard]] const std::string& current_loot_share() const { return _current_loot_share; }
    [[nodiscard]] bool renaming_party() const { return _renaming_party; }
    [[nodiscard]] std::size_t party_rows_built() const { return _party_rows_built; }
    void _on_party_updated(const Value& party_data);
    void _begin_party_rename();
    void _on_party_rename();
    void _on_party_setting_changed(int index, const std::string& which);
    void _refresh_party();

    engine::Signal<const std::string&> open_private_chat_requested;

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _build();
    void _build_friends_tab(engine::Control& page);
    void _build_ranking_tab(engine::Control& page);
    void _build_guild_tab(engine::Control& page);
    void _build_guild_overview(engine::Control& page);
    void _build_party_tab(engine::Control& page);
    void _apply_guild_i18n();
    void _apply_party_i18n();
    void _connect_guild_and_party();
    void _render_guild_members();
    void _render_guild_invites();
    void _ask_guild_confirm(const std::string& action, std::int64_t target);
    void _guild_log(const std::string& message, const std::string& level = "error");
    void update_party_ui(const std::string& party_name, const Value& members, bool i_am_leader);
    void _select_share(engine::OptionButton* option, const std::string& value);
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
    // guild tab
    engine::Control* _guild_page = nullptr;
    engine::Label* _guild_name_label = nullptr;
    engine::Button* _overview_btn = nullptr;
    engine::Button* _members_btn = nullptr;
    engine::Button* _directory_btn = nullptr;
    engine::Control* _guild_info = nullptr;
    engine::Label* _stats_label = nullptr;
    engine::ProgressBar* _exp_bar = nullptr;
    engine::Label* _exp_text = nullptr;
    engine::TextEdit* _description_input = nullptr;
    engine::LineEdit* _tag_input = nullptr;
    engine::Button* _save_profile = nullptr;
    engine::Label* _contribution_label = nullptr;
    engine::SpinBox* _contribution_spin = nullptr;
    engine::Button* _save_contribution = nullptr;
    engine::Control* _guild_actions = nullptr;
    engine::Button* _guild_leave = nullptr;
    engine::Button* _guild_disband = nullptr;
    engine::Control* _members_panel = nullptr;
    engine::VBoxContainer* _guild_members = nullptr;
    engine::LineEdit* _guild_invite_input = nullptr;
    engine::Button* _guild_invite_btn = nullptr;
    engine::ItemList* _guild_invite_results = nullptr;
    engine::Control* _directory_panel = nullptr;
    engine::Label* _directory_title = nullptr;
    engine::ItemList* _guild_list = nullptr;
    engine::Label* _directory_description = nullptr;
    engine::Control* _no_guild_box = nullptr;
    engine::Label* _invites_label = nullptr;
    engine::VBoxContainer* _invites_container = nullptr;
    engine::LineEdit* _create_name = nullptr;
    engine::LineEdit* _create_tag = nullptr;
    engine::Button* _create_btn = nullptr;
    engine::ConfirmationDialog* _confirm = nullptr;
    PlayerSearchField* _guild_search = nullptr;
    GuildView _guild_view = GuildView::OVERVIEW;
    std::int64_t _guild_request_sent_msec = -1;
    std::string _guild_rows_signature;
    std::size_t _guild_rows_built = 0;
    std::string _guild_pending_confirm;
    std::int64_t _guild_pending_target = 0;
    // party tab
    engine::Control* _party_page = nullptr;
    engine::LineEdit* _party_name_input = nullptr;
    engine::Button* _rename_btn = nullptr;
    engine::VBoxContainer* _party_members = nullptr;
    engine::LineEdit* _party_invite_input = nullptr;
    engine::Button* _party_invite_btn = nullptr;
    engine::Button* _party_leave_btn = nullptr;
    engine::OptionButton* _xp_option = nullptr;
    engine::OptionButton* _loot_option = nullptr;
    std::string _current_party_name;
    std::string _current_xp_share = "shared";
    std::string _current_loot_share = "round_robin";
    bool _renaming_party = false;
    bool _party_leader = false;
    // A share change sent and not yet answered; a refusal meanwhile goes back to the received values.
    bool _share_change_pending = false;
    std::string _received_xp_share = "shared";
    std::string _received_loot_share = "round_robin";
    std::string _member_rows_signature;
    std::size_t _party_rows_built = 0;

    DockableWindowContract _contract;
    std::shared_ptr<CommunityPanel*> _self;
};

}  // namespace game
