#pragma once
// WatchOverlay: how staff watch another player or an NPC. The server decides whether
// watching is allowed and sends the watched one's card and hotbar; the overlay follows the
// target with the camera, hides and freezes the own character, shows a banner (previous,
// next, exit) and, for a player, a card (health, mana, experience, gold) while the HUD's
// hotbar shows the watched player's. Everything is ignored unless the account is staff;
// watching ends when that clears. Texts from the server go into plain labels.
//   WatchOverlay (covers the HUD, lets the mouse through except over its panels)
//     Banner: Column (Title, Subtitle, Buttons: Prev, Next, Exit)
//     Card: Column (Portrait, Name, HpBar, ManaBar, ExpBar (each with its Text), Gold)

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/ui/Control.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class InputEvent;
class Label;
class PanelContainer;
class ProgressBar;
class TextureRect;
}  // namespace engine

namespace game {

class WatchScene;

class WatchOverlay : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/WatchOverlay";
    static constexpr int PROCESS_PRIORITY = 99;  // after the ordinary nodes: the camera is placed last
    static constexpr double HOTBAR_REFRESH_SEC = 2.0;
    static constexpr std::array<std::string_view, 8> REFUSALS = {
        "no_character", "self", "offline", "other_channel", "queue_full", "forbidden", "gm_in_dungeon", "unknown_npc"};
    static constexpr std::string_view TARGET_LOST = "target_lost";
    static constexpr engine::Vector2 CARD_POSITION{10.0f, 80.0f};
    static constexpr float CARD_MIN_WIDTH = 200.0f;
    // Rows of a players or NPC list kept; the rest are dropped.
    static constexpr std::size_t MAX_ROWS = 500;

    enum class Notice { INFO, ERROR };
    using Notify = std::function<void(Notice, const std::string&)>;

    WatchOverlay();
    ~WatchOverlay() override;

    [[nodiscard]] static bool is_refusal(std::string_view reason);
    // "GM_SPECTATE_REASON_" and the reason in upper case.
    [[nodiscard]] static std::string reason_key(std::string_view reason);

    // Replace the scene it works on, how commands go out and how toasts show (tests);
    // by default the running game scene, WebSocketServiceNew and Toast.
    void set_scene(std::unique_ptr<WatchScene> scene);
    void set_sender(GmSend send) { _send = std::move(send); }
    void set_notify(Notify notify) { _notify = std::move(notify); }

    [[nodiscard]] bool is_active() const { return _active; }
    [[nodiscard]] bool is_watching_npc() const { return _active && !_npc_key.empty(); }
    [[nodiscard]] std::int64_t target_id() const { return _target_id; }
    [[nodiscard]] const std::string& target_name() const { return _target_name; }
    [[nodiscard]] const engine::Value& card() const { return _card; }
    [[nodiscard]] bool hotbar_refresh_running() const { return _hotbar_running; }

    // The server's messages (connected to WebSocketServiceNew when it exists).
    void on_watch_state(const engine::Value& state);
    void on_card(const engine::Value& card);
    void on_hotbar(std::int64_t player_id, const engine::Value& slots);
    void on_online_list(const engine::Value& players);
    void on_npc_list(const engine::Value& npcs);
    // Previous (-1) and next (+1) within the watched one's channel, wrapping.
    void step_target(int step);
    void stop();

    [[nodiscard]] engine::PanelContainer* banner() const { return _banner; }
    [[nodiscard]] engine::PanelContainer* card_panel() const { return _card_panel; }
    [[nodiscard]] engine::Label* title_label() const { return _title; }
    [[nodiscard]] engine::Label* subtitle_label() const { return _subtitle; }
    [[nodiscard]] engine::Label* card_name_label() const { return _card_name; }
    [[nodiscard]] engine::Label* gold_label() const { return _gold; }
    [[nodiscard]] engine::ProgressBar* bar(int index) const { return _bars[static_cast<std::size_t>(index)]; }
    [[nodiscard]] engine::Label* bar_text(int index) const { return _bar_texts[static_cast<std::size_t>(index)]; }
    [[nodiscard]] engine::Button* prev_button() const { return _prev; }
    [[nodiscard]] engine::Button* next_button() const { return _next; }
    [[nodiscard]] engine::Button* exit_button() const { return _exit; }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void _build();
    void _start(std::int64_t player_id, const std::string& npc, const std::string& name);
    void _end(std::string_view reason);
    void _refresh_texts();
    void _refresh_portrait();
    void _follow_target();
    [[nodiscard]] std::string _display_name() const;
    [[nodiscard]] bool _staff() const;
    bool _command(const std::string& command, const engine::Value& params = engine::Value::object());
    void _tell(Notice notice, const std::string& text);

    std::unique_ptr<WatchScene> _scene;
    GmSend _send;
    Notify _notify;

    bool _active = false;
    std::int64_t _target_id = 0;  // the player; for an NPC its entity id once its card came
    std::string _npc_key;
    std::string _target_name;
    engine::Value _card;  // null until the target's card came
    engine::Value _players = engine::Value::array();
    engine::Value _npcs = engine::Value::array();
    bool _hotbar_running = false;
    double _hotbar_elapsed = 0.0;
    std::string _portrait_of;  // the outfit the portrait shows, empty for none
    std::optional<std::pair<engine::Vector2i, int>> _streamed;  // the cell the map was last told to stream around

    engine::PanelContainer* _banner = nullptr;
    engine::Label* _title = nullptr;
    engine::Label* _subtitle = nullptr;
    engine::Button* _prev = nullptr;
    engine::Button* _next = nullptr;
    engine::Button* _exit = nullptr;
    engine::PanelContainer* _card_panel = nullptr;
    engine::TextureRect* _portrait = nullptr;
    engine::Label* _card_name = nullptr;
    std::array<engine::ProgressBar*, 3> _bars{};
    std::array<engine::Label*, 3> _bar_texts{};
    engine::Label* _gold = nullptr;
};

}  // namespace game
