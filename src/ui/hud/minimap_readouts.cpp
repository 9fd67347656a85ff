#include "src/ui/hud/minimap_readouts.h"

#include "engine/ui/VBoxContainer.h"

namespace game {

namespace {

constexpr int OUTLINE_SIZE = 3;

engine::Label* readout(engine::Control* parent, const char* name) {
    auto* label = parent->add_new<engine::Label>(name);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    // A dark rim keeps the coloured readouts legible on any ground, green ping on grass too.
    label->add_theme_constant_override("outline_size", OUTLINE_SIZE);
    label->add_theme_color_override("font_outline_color", engine::Color{0.0f, 0.0f, 0.0f, 0.9f});
    return label;
}

}  // namespace

MinimapReadouts::MinimapReadouts() : engine::Control("Minimap") {
    set_mouse_filter(MouseFilter::IGNORE);
    auto* readouts = add_new<engine::VBoxContainer>("Readouts");
    readouts->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    readouts->set_mouse_filter(MouseFilter::IGNORE);
    _map_label = readout(readouts, "MapNameLabel");
    _map_label->set_clip_text(true);  // a long name from the server stays in the corner
    readout(readouts, "FPSLabel");
    readout(readouts, "PingLabel");
}

void MinimapReadouts::update_floor(int floor_z) { _floor = floor_z; }

void MinimapReadouts::set_map_name(const std::string& text) { _map_label->set_text(text); }

std::string MinimapReadouts::map_name() const { return _map_label->get_text(); }

}  // namespace game
