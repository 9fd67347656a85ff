#pragma once
// The own character's card on the HUD (node Control/PlayerStatusPanel, a dockable
// window without title bar): a still picture in the worn outfit and colours, the
// name and profession, health and mana bars with their values and the HUD's row
// of status icons below them. A press on the picture asks for the outfit editor;
// a press and drag on either bar moves the card. It shows only what the HUD gives.
//   PlayerStatusPanel / Margin / Content / Row:
//     AvatarFrame (Avatar, FrameTexture)
//     Stats: IdentityRow (NameLabel, ProfessionLabel), HPBg (Bar, Value), ManaBg (Bar, Value), StatusIndicators

#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class Label;
class ProgressBar;
class TextureRect;
}  // namespace engine

namespace game {

class VerticalResizeHandle;

class PlayerStatusPanel : public engine::PanelContainer, public HudWindow {
public:
    static constexpr engine::Vector2 ART_SIZE{320.0f, 128.0f};
    static constexpr float DRAG_THRESHOLD_SQUARED = 25.0f;
    static constexpr float GRIP_HEIGHT = 6.0f;
    static constexpr engine::Color NAME_COLOR{0.91f, 0.89f, 0.83f};

    struct LevelSnapshot {
        std::int64_t level = 1;
        double experience = 0.0;
        double max_exp = 1.0;
        bool is_max = false;
    };

    PlayerStatusPanel();

    void set_identity(const std::string& player_name, const std::string& profession);
    // `colors`: the region colours ({"head": "#rrggbb", ...}). An unknown or empty id hides the picture.
    void set_outfit(const std::string& outfit_id, const engine::Value& colors);
    void set_hp(double current, double maximum);
    void set_mana(double current, double maximum);
    void set_level(std::int64_t level, double experience, double max_exp, bool is_max = false);
    bool set_open(bool open, bool instant = false) override;

    [[nodiscard]] const std::string& outfit_signature() const { return _outfit_signature; }
    [[nodiscard]] const std::string& profession() const { return _profession; }
    [[nodiscard]] const LevelSnapshot& level_snapshot() const { return _level; }
    [[nodiscard]] bool is_dragging() const { return _dragging; }
    [[nodiscard]] bool shows_avatar() const;
    [[nodiscard]] int avatar_builds() const { return _avatar_builds; }
    [[nodiscard]] engine::ProgressBar* hp_bar() const { return _hp_bar; }
    [[nodiscard]] engine::ProgressBar* mana_bar() const { return _mana_bar; }
    [[nodiscard]] engine::Label* hp_value() const { return _hp_value; }
    [[nodiscard]] engine::Label* mana_value() const { return _mana_value; }
    [[nodiscard]] engine::Label* name_label() const { return _name; }
    [[nodiscard]] engine::Label* profession_label() const { return _profession_label; }
    [[nodiscard]] engine::Button* avatar_button() const { return _avatar_frame; }
    [[nodiscard]] engine::Control* hp_track() const { return _hp_track; }
    [[nodiscard]] engine::Control* status_row() const { return _status_row; }
    [[nodiscard]] VerticalResizeHandle* grip() const { return _grip; }

    engine::Signal<> outfit_requested;

    // A bar's input (press, motion, release); also what the panel takes first while the pointer is down.
    bool _on_track_input(engine::InputEvent& event, engine::Vector2 pointer);
    void _update_height();

    void _ready() override;
    void _input(engine::InputEvent& event) override;

private:
    void _apply_profession_text();
    void _end_drag();
    void _tint_frame();
    void _set_bar(engine::ProgressBar* bar, engine::Label* value, double current, double maximum);

    std::string _outfit_signature;
    std::string _profession;
    LevelSnapshot _level;
    bool _pointer_down = false;
    bool _dragging = false;
    engine::Vector2 _press_position;
    engine::Vector2 _press_offset;
    int _avatar_builds = 0;
    bool _started = false;

    engine::Button* _avatar_frame = nullptr;
    engine::TextureRect* _avatar = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _profession_label = nullptr;
    engine::Control* _hp_track = nullptr;
    engine::Control* _mana_track = nullptr;
    engine::ProgressBar* _hp_bar = nullptr;
    engine::ProgressBar* _mana_bar = nullptr;
    engine::Label* _hp_value = nullptr;
    engine::Label* _mana_value = nullptr;
    engine::Control* _stats = nullptr;
    engine::Control* _status_row = nullptr;
    VerticalResizeHandle* _grip = nullptr;
    float _chosen_height = 0.0f;  // the grip's last height, 0 before any
};

}  // namespace game
