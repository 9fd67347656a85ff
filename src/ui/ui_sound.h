#pragma once
// Interface sounds: clicks, toggles, selections and slider ticks for every
// control without code in the windows (the service hooks each control that
// enters the tree), and the success, warning and error sounds of screens,
// toasts and notice cards. Played on the "Effects" bus through a pool of
// eight voices; each event has its own cooldown, and the three state sounds
// block clicks for a moment so a confirming press does not click over them.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "src/stores/sound_bank.h"

namespace engine {
class AudioVoicePool;
class Control;
}  // namespace engine

namespace game {

class UISound : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "UISound";
    static constexpr int PLAYER_POOL_SIZE = 8;
    static constexpr std::string_view VOICE_PREFIX = "UIVoice";
    static constexpr std::string_view BUS = "Effects";
    static constexpr std::string_view DIR = "assets/audio/ui/corvel_interface_sounds";
    static constexpr std::int64_t CLICK_BLOCK_MS = 70;
    // Markers a control carries to stay silent, and the one set on hooked controls.
    static constexpr std::string_view DISABLED_MARKER = "ui_sound_disabled";
    static constexpr std::string_view DISABLED_GROUP = "ui_sound_disabled";
    static constexpr std::string_view WIRED_MARKER = "_ui_sound_wired";

    UISound();
    ~UISound() override;

    // The service under the running tree's root, or nullptr (then play nothing).
    [[nodiscard]] static UISound* get();

    void play_click();
    void play_toggle();
    void play_select();
    void play_tick();
    void play_success();
    void play_warning();
    void play_error();

    [[nodiscard]] bool is_control_wired(const engine::Control* control) const;
    // Hooks one control now (what the tree notice does a moment after it enters).
    void wire_control(engine::Node* node);

    // Every sound asked for, by its event name ("success", "error", ...), whether
    // or not a voice was free or its cooldown let it sound.
    engine::Signal<const std::string&> requested;

    [[nodiscard]] const SoundBank& bank() const { return _bank; }
    [[nodiscard]] engine::AudioVoicePool* voices() const { return _voices; }

    void _enter_tree() override;
    void _ready() override;
    void _exit_tree() override;

private:
    void _play(std::string_view event);
    void _block_clicks();
    void _wire_tree(engine::Node* node);
    void _on_node_added(engine::Node* node);

    SoundBank _bank;
    engine::AudioVoicePool* _voices = nullptr;  // child, owned by the tree
    std::int64_t _click_block_until_ms = std::numeric_limits<std::int64_t>::min();
    engine::ConnectionId _node_added = 0;
    bool _loaded = false;
};

}  // namespace game
