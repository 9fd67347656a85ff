#pragma once
// Character select: the account's characters as cards, the channels of the
// chosen world, delete, create and back; and the lobby over the game socket
// (connect, select, channel, spawn) that ends in the world. It opens hidden
// behind the screen on show and presents itself only once it knows what to
// show: a character still held in the world is entered at once, without the
// list ever showing. The same screen runs inside the game as an overlay to
// switch characters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/game/warm_up_wait.h"
#include "src/ui/components/window_close_handler.h"

namespace engine {
class Button;
class ButtonGroup;
class CheckBox;
class ConfirmationDialog;
class Label;
class VBoxContainer;
}  // namespace engine

namespace game {

class EntryProgress;
class PlayerPanel;
class ChangelogOverlay;
class PregameFooter;
class VersionLabel;
enum class StatusState;

class PlayerSelect : public engine::Control, public WindowCloseHandler {
public:
    using Value = engine::Value;
    static constexpr std::string_view SCENE = "scenes/menu/PlayerSelect";
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    static constexpr std::string_view CREATION_SCENE = "scenes/menu/CharacterCreation";
    static constexpr std::string_view GAME_SCENE = "scenes/game/Game";
    // Time to read "session expired" before the login screen comes back.
    static constexpr double RETURN_TO_LOGIN_DELAY_S = 2.0;
    static constexpr double HOLD_CHECK_TIMEOUT_S = 4.0;
    // What one list from the server can make this screen build.
    static constexpr std::size_t MAX_CARDS = 100;
    static constexpr std::size_t MAX_CHANNELS = 64;
    // The name of the input shield laid over the screen that stays on show.
    static constexpr std::string_view SHIELD_NAME = "HandOverShield";
    // The layer of the cover this screen becomes over the game being built.
    static constexpr int COVER_LAYER = 1100;
    static constexpr std::string_view COVER_NAME = "EntryCover";
    // The card list's own size; in a small view the central panel is fitted inside it less
    // these margins, the list giving way down to its smallest size.
    static constexpr engine::Vector2 LIST_SIZE{340, 260};
    static constexpr engine::Vector2 SMALLEST_LIST{160, 80};
    static constexpr engine::Vector2 FIT_MARGIN{40, 130};

    PlayerSelect();
    ~PlayerSelect() override;

    // Opens the screen hidden behind `current`, which stays visible under an
    // input shield until this screen presents itself and frees it; when
    // `current` leaves the tree first, the hidden screen frees itself.
    static PlayerSelect* open_behind(engine::Control* current);
    // Shows this screen in place of the one it was opened behind (nothing when
    // there is none: a plain scene change, or already presented).
    void _present();
    [[nodiscard]] engine::Node* shown_instead() const { return _shown_instead.get(); }

    // The silent check: the list stays hidden while the game server is asked
    // about a held character; any failure only reveals it.
    void begin_hold_check();
    // The connect step of an entry: a fresh access token, then the game socket.
    void connect_game();
    // The Select button.
    void select_action();
    // In-game mode: back closes the screen, Select always reconnects.
    void set_overlay_mode(bool enabled);
    [[nodiscard]] bool overlay() const { return is_overlay; }

    // The text that explains a channel the character still stands on.
    [[nodiscard]] static std::string held_status(std::int64_t channel_id, std::int64_t seconds_left, bool in_dungeon);

    // The status routine of this screen: the state's colour and sound, and the fade-in.
    void show_status(const std::string& message, StatusState state, bool busy = false, double progress = -1.0);
    void _on_ws_connection_failed(const std::string& reason);

    [[nodiscard]] bool is_background_hold_check() const { return _background_hold_check; }
    [[nodiscard]] engine::VBoxContainer* central_panel() const { return _central_panel; }
    [[nodiscard]] PregameFooter* footer() const { return _footer; }
    [[nodiscard]] std::vector<PlayerPanel*> cards() const;
    [[nodiscard]] std::vector<engine::CheckBox*> channel_boxes() const;
    [[nodiscard]] engine::Button* select_button() const { return _select_button; }
    [[nodiscard]] engine::ConfirmationDialog* delete_dialog() const;
    [[nodiscard]] const Value& get_selected_player() const { return selected_player; }
    [[nodiscard]] std::int64_t get_selected_channel_id() const { return selected_channel_id; }
    [[nodiscard]] bool entering() const { return _entry != nullptr; }
    [[nodiscard]] EntryProgress* entry() const { return _entry.get(); }

    bool is_overlay = false;
    Value selected_player = Value::object();
    Value channel_list = Value::array();
    std::int64_t selected_channel_id = 1;
    bool channel_list_unavailable = false;

    void _ready() override;
    void _exit_tree() override;
    void _input(engine::InputEvent& event) override;
    void _process(double delta) override;
    void _on_window_close_request() override;
    [[nodiscard]] bool covering_game() const { return _covering_game; }

    // The card's requests (public for the tests that press through them).
    void _on_card_chosen(const Value& data);
    void _on_delete_requested(const Value& data);

private:
    // --- list and channels (player_select.cpp) ---
    void _load_characters();
    void _display_cards(const Value& players);
    void _refresh_cards(const Value& players);
    void _remove_cards();
    void _fill_channels_from_world();
    void _build_channel_boxes(const Value& channels);
    void _lock_channel(std::int64_t channel, std::int64_t seconds_left, bool in_dungeon);
    void _reveal_list();
    void _session_expired();
    void _return_to_login_later();
    void _open_creation();
    void _on_back();
    void _on_character_deleted(std::int64_t player_id);
    void _on_premium(bool ok, const Value& answer);
    void _fit_central_panel();
    void _clean_up();
    [[nodiscard]] bool _is_current_character(const Value& player) const;

    // --- the lobby and the entry (player_select_entry.cpp) ---
    void _connect_lobby_signals();
    void _connect_with_fresh_token();
    void _on_token_ready(bool ok);
    void _on_ws_connected();
    void _on_players_loaded(const Value& players);
    void _on_players_load_failed(const std::string& reason);
    void _on_player_selected(const Value& player);
    void _on_selection_failed(const std::string& reason);
    void _on_channels_loaded(const Value& channels);
    void _on_channel_load_failed(const std::string& reason);
    void _on_channel_chosen(const Value& data);
    void _on_channel_choice_failed(const std::string& reason);
    void _on_spawned(const Value& spawn);
    void _on_spawn_failed(const std::string& reason);
    void _on_character_held(std::int64_t channel, std::int64_t seconds_left, bool dungeon);
    bool _enter_held_character(const Value& players);
    void _start_entry(bool lobby_ready);
    void _entry_failed(const std::string& message, const char* warning, const std::string& reason);
    void _stage(const std::string& stage, const std::string& message, StatusState state);
    void _go_to_game();
    void _advance(double fraction, const std::string& message = {});
    void _step(const std::string& stage, const std::string& message);
    [[nodiscard]] std::string _assets_text() const;
    [[nodiscard]] std::unique_ptr<engine::Node> _make_game_scene() const;
    void _build_game_under_this_screen(std::unique_ptr<engine::Node> made);
    void _finish_entry();
    void _log_timing();
    [[nodiscard]] std::string _channel_ws_url(std::int64_t channel) const;

    engine::VBoxContainer* _central_panel = nullptr;
    engine::VBoxContainer* _player_container = nullptr;
    engine::Control* _player_scroll = nullptr;
    engine::Vector2 _panel_preferred;
    engine::VBoxContainer* _channel_selector = nullptr;
    engine::Label* _account_title = nullptr;
    engine::Label* _premium_label = nullptr;
    engine::Button* _select_button = nullptr;
    engine::Button* _create_button = nullptr;
    engine::Button* _back_button = nullptr;
    PregameFooter* _footer = nullptr;
    VersionLabel* _version_label = nullptr;
    ChangelogOverlay* _changelog = nullptr;
    std::shared_ptr<engine::ButtonGroup> _channel_group;
    engine::ObjectRef<engine::ConfirmationDialog> _delete_dialog;
    engine::ObjectRef<PlayerPanel> _selected_panel;
    std::vector<std::int64_t> _rendered_player_ids;
    bool _players_rendered = false;
    bool _background_hold_check = false;
    bool _hold_check_over = false;
    bool _held_channel_retry = false;
    bool _auto_entered_held = false;
    bool _returning_to_login = false;
    bool _lobby_connected = false;
    std::unique_ptr<EntryProgress> _entry;
    // The staged entry's frame-by-frame steps.
    enum class EntryPhase { NONE, WARMING, BEFORE_INSTANCE, BEFORE_ENTER };
    EntryPhase _phase = EntryPhase::NONE;
    double _assets_at_start = 0.0;
    WarmUpWait _warm_up;  // the entry's wait for the renderer's warm-up
    bool _covering_game = false;
    std::unique_ptr<engine::Node> _made_game;  // made, to enter the tree on the next frame
    bool _moving = false;
    engine::ObjectRef<engine::Node> _shown_instead;
    engine::ObjectRef<engine::Control> _shield;
    engine::ConnectionId _leaving_link = 0;
};

}  // namespace game
