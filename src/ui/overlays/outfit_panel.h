#pragma once
// The outfit editor: choose the own character's outfit from the catalog and colour
// its four regions, with a magnified, tinted, turnable and walking preview, then ask
// the server to wear it (`set_outfit`). Nothing changes locally: the character's
// look follows the server's echo in a later world update. Created by the game scene
// on the first request and reused; its root covers the screen and keeps the pointer
// from what lies beneath (no dimming). Outfits the account may not wear show locked.
//
//   OutfitPanel (full screen)
//     Card: Column: TitleBar,
//                   Body: Left (Carousel: Prev, PreviewFrame/Preview, Next; NameLabel,
//                               LockLabel; Controls: AnimateButton, RotateButton),
//                         Right (Regions: four columns of label and swatch; Picker),
//                   Footer: RandomButton, MessageLabel, CancelButton, OkButton
//     PreviewViewport (off screen): Outfit (the animated sprite)

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SubViewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Control.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "src/stores/outfit_colorizer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace engine {
class ShaderMaterial;
}  // namespace engine

namespace game {

class Entity;

class OutfitPanel : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/ui/OutfitPanel";
    static constexpr std::string_view NODE_NAME = "OutfitPanel";
    static constexpr int PREVIEW_ZOOM = 3;
    static constexpr int PREVIEW_PX = 64 * PREVIEW_ZOOM;
    static constexpr std::array<std::string_view, 8> DIRS = {"down", "down_left", "left", "up_left",
                                                             "up",   "up_right",  "right", "down_right"};
    static constexpr float RANDOM_HUE_STEP = 0.618034f;
    static constexpr float RANDOM_MIN_SATURATION = 0.65f;
    static constexpr float RANDOM_MIN_VALUE = 0.8f;
    static constexpr float MIN_CARD_WIDTH = 540.0f;
    static constexpr float LOCKED_SHADE = 0.45f;  // the locked preview is multiplied by this grey
    static constexpr float SWATCH_INSET = 4.0f;
    static constexpr engine::Vector2 SWATCH_SIZE{52.0f, 34.0f};

    enum class State { HIDDEN, OPEN, CLOSING };

    OutfitPanel();
    ~OutfitPanel() override;

    // Opens on the look `player` wears; nothing opens when no outfit is available.
    void open(Entity* player);
    void show_previous();
    void show_next();
    void rotate();
    void set_animating(bool animating);
    void select_region(std::string_view region);
    // As the player picking a colour in the picker: the selected region takes it.
    void pick_color(const engine::Color& color);
    void randomize_colors();
    // OK: sends the shown look unless it is locked; closes once it went out.
    void save();
    // Cancel and the title bar's close button: fades out, sends nothing.
    void cancel();
    // Escape: hidden at once.
    void close_now();

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] const std::vector<std::string>& outfit_ids() const { return _outfit_ids; }
    [[nodiscard]] std::string shown_outfit() const;
    [[nodiscard]] std::string_view preview_dir() const { return _preview_dir; }
    [[nodiscard]] bool is_animating() const { return _animating; }
    [[nodiscard]] const std::string& selected_region() const { return _selected_region; }
    [[nodiscard]] const OutfitColorizer::Tints& colors() const { return _colors; }
    [[nodiscard]] engine::PanelContainer* card() const { return _card.get(); }
    [[nodiscard]] engine::Label* name_label() const { return _name.get(); }
    [[nodiscard]] engine::Label* lock_label() const { return _lock.get(); }
    [[nodiscard]] engine::Label* message_label() const { return _message.get(); }
    [[nodiscard]] engine::Button* ok_button() const { return _ok.get(); }
    [[nodiscard]] engine::Button* region_button(std::size_t index) const;
    [[nodiscard]] engine::ColorPicker* picker() const { return _picker.get(); }
    [[nodiscard]] engine::TextureRect* preview() const { return _preview.get(); }
    [[nodiscard]] engine::SubViewport* preview_viewport() const { return _viewport.get(); }
    [[nodiscard]] engine::AnimatedSprite2D* preview_sprite() const { return _sprite.get(); }
    [[nodiscard]] const std::shared_ptr<engine::ShaderMaterial>& preview_material() const { return _material; }
    void set_random_seed(std::uint32_t seed) { _rng.seed(seed); }

    void _input(engine::InputEvent& event) override;
    void _process(double delta) override;
    void _ready() override;

private:
    void _build();
    void _build_left(engine::Control* body);
    void _build_right(engine::Control* body);
    void _build_footer(engine::Control* column);
    void _build_preview_view();
    void _refresh_name_and_lock();
    void _refresh_swatches();
    void _sync_picker();
    void _refresh_preview();
    void _retint();
    void _place_and_reveal();
    void _clamp_card();

    engine::ObjectRef<Entity> _player;
    std::vector<std::string> _outfit_ids;
    std::size_t _outfit_idx = 0;
    OutfitColorizer::Tints _colors;
    std::string _selected_region;
    std::string_view _preview_dir = DIRS[0];
    bool _animating = false;
    bool _syncing = false;
    bool _position_initialized = false;
    SafeAreaTitleDrag _drag;
    State _state = State::HIDDEN;
    std::uint64_t _open_serial = 0;  // an opening whose reveal is still to come
    bool _reveal_due = false;
    std::mt19937 _rng{std::random_device{}()};

    engine::ObjectRef<engine::PanelContainer> _card;
    engine::ObjectRef<PanelTitleBar> _title_bar;
    engine::ObjectRef<engine::Label> _name;
    engine::ObjectRef<engine::Label> _lock;
    engine::ObjectRef<engine::Label> _message;
    engine::ObjectRef<engine::Button> _animate;
    engine::ObjectRef<engine::Button> _ok;
    std::array<engine::ObjectRef<engine::Button>, 4> _region_buttons;
    std::array<engine::ObjectRef<engine::ColorRect>, 4> _swatches;
    engine::ObjectRef<engine::ColorPicker> _picker;
    engine::ObjectRef<engine::Control> _preview_frame;
    engine::ObjectRef<engine::TextureRect> _preview;
    engine::ObjectRef<engine::SubViewport> _viewport;
    engine::ObjectRef<engine::AnimatedSprite2D> _sprite;
    std::shared_ptr<engine::ShaderMaterial> _material;
};

}  // namespace game
