#pragma once
// The location banner (node Control/LocationBanner): fades in the name and the
// description of the named place the own character has just entered, holds them
// for a few seconds and fades out; top centre, below the utility buttons. Names
// are shown literally (after translation of a catalog key), never read as markup.
//   LocationBanner (panel) / Text (column): Name, Description

#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class Label;
class Tween;
class VBoxContainer;
}  // namespace engine

namespace game {

class LocationBanner : public engine::PanelContainer {
public:
    static constexpr double FADE_IN = 0.18;
    static constexpr double HOLD = 4.0;
    static constexpr double FADE_OUT = 0.3;
    static constexpr float WIDTH = 440.0f;
    static constexpr float BOSS_HEIGHT_RESERVE = 44.0f;
    static constexpr int NAME_MAX_LINES = 2;
    static constexpr int DESCRIPTION_MAX_LINES = 3;
    // A location record is outside input: longer texts are cut before they are laid out.
    static constexpr std::size_t MAX_TEXT_BYTES = 512;

    LocationBanner();
    ~LocationBanner() override;

    // Shows the banner for {"name", "description"}; an empty record hides it at once.
    void show_location(const engine::Value& location);
    [[nodiscard]] engine::Label* name_label() const { return _name; }
    [[nodiscard]] engine::Label* description_label() const { return _description; }
    // How many fades have started (one per new location).
    [[nodiscard]] int fades_started() const { return _fades; }

    void _ready() override;
    void _apply_layout();
    // The lines each label may show for an overlay starting at `top`.
    void _fit_lines(float top);

private:
    void _stop_fade();

    engine::VBoxContainer* _text = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _description = nullptr;
    std::shared_ptr<engine::Tween> _fade;
    int _fades = 0;
    bool _started = false;
};

}  // namespace game
