// The editor's colours: one toggle swatch per region (exactly one pressed), the
// picker that edits the pressed one, and the random colours a golden-ratio step apart.

#include "src/ui/overlays/outfit_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace {

// Uppercases byte by byte for translation keys: a region named abc is looked up as OUTFIT_ABC. The
// lambda takes unsigned char because std::toupper is undefined for negative values other than EOF,
// which a plain char can hold.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

}  // namespace

// Builds a label and a swatch per region, then the picker beneath them. Index i means the same
// region in REGIONS, _region_buttons and _swatches, and the other methods here rely on that match.
void OutfitPanel::_build_right(engine::Control* body) {
    auto* right = body->add_new<engine::VBoxContainer>("Right");
    right->set_h_size_flags(SIZE_EXPAND_FILL);
    right->add_theme_constant_override("separation", 8);
    auto* regions = right->add_new<engine::HBoxContainer>("Regions");
    regions->add_theme_constant_override("separation", 8);
    auto group = std::make_shared<engine::ButtonGroup>();
    for (std::size_t i = 0; i < OutfitDB::REGIONS.size(); ++i) {
        const std::string region(OutfitDB::REGIONS[i]);
        auto* region_column = regions->add_new<engine::VBoxContainer>("Region" + std::to_string(i));
        auto* label = region_column->add_new<engine::Label>("Label", engine::tr("OUTFIT_" + upper(region)));
        label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        auto* button = region_column->add_new<engine::Button>("Swatch");
        WindowSkin::style_button(button);
        button->set_toggle_mode(true);
        button->set_button_group(group);
        button->set_focus_mode(FocusMode::NONE);
        button->set_custom_minimum_size(SWATCH_SIZE);
        // The lambda keeps its own copy of the region name, because the loop's string is gone by
        // the time a press arrives.
        button->pressed.connect(this, [this, region] { select_region(region); });
        auto* fill = button->add_new<engine::ColorRect>("Fill");
        fill->set_anchors_preset(LayoutPreset::FULL_RECT);
        fill->set_offset(engine::SIDE_LEFT, SWATCH_INSET);
        fill->set_offset(engine::SIDE_TOP, SWATCH_INSET);
        fill->set_offset(engine::SIDE_RIGHT, -SWATCH_INSET);
        fill->set_offset(engine::SIDE_BOTTOM, -SWATCH_INSET);
        // The fill covers the middle of the button, so it must let the mouse through or presses
        // there would miss the button.
        fill->set_mouse_filter(MouseFilter::IGNORE);
        _region_buttons[i] = button;
        _swatches[i] = fill;
    }
    auto* picker = right->add_new<engine::ColorPicker>("Picker");
    picker->color_changed.connect(this, [this](const engine::Color& colour) { pick_color(colour); });
    _picker = picker;
}

engine::Button* OutfitPanel::region_button(std::size_t index) const {
    return index < _region_buttons.size() ? _region_buttons[index].get() : nullptr;
}

void OutfitPanel::select_region(std::string_view region) {
    // A name outside REGIONS changes nothing: the selection, the swatches and the picker stay as
    // they were.
    const auto at = std::find(OutfitDB::REGIONS.begin(), OutfitDB::REGIONS.end(), region);
    if (at == OutfitDB::REGIONS.end()) return;
    _selected_region = std::string(region);
    const auto index = static_cast<std::size_t>(at - OutfitDB::REGIONS.begin());
    // The state is set without a signal because pressed leads back into this method. The loop also
    // brings the row in step when the selection comes from code rather than from a click.
    for (std::size_t i = 0; i < _region_buttons.size(); ++i)
        if (engine::Button* button = _region_buttons[i].get()) button->set_pressed_no_signal(i == index);
    _sync_picker();
}

void OutfitPanel::pick_color(const engine::Color& colour) {
    // Ignores colours reported while _sync_picker writes to the picker, and edits made before a
    // region is selected.
    if (_syncing || _selected_region.empty()) return;
    // Alpha is forced to 1, so a translucent pick is stored opaque.
    _colors[_selected_region] = {colour.r, colour.g, colour.b, 1.0f};
    _refresh_swatches();
    _retint();
}

void OutfitPanel::randomize_colors() {
    // Shuffling a copy of the regions varies which one gets which step of the hue sequence, so two
    // given regions are not tied to successive hues.
    std::vector<std::string> order(OutfitDB::REGIONS.begin(), OutfitDB::REGIONS.end());
    std::shuffle(order.begin(), order.end(), _rng);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> saturation(RANDOM_MIN_SATURATION, 1.0f);
    std::uniform_real_distribution<float> value(RANDOM_MIN_VALUE, 1.0f);
    float hue = unit(_rng);
    for (const std::string& region : order) {
        _colors[region] = engine::Color::from_hsv(hue, saturation(_rng), value(_rng));
        // The hue wraps around the colour circle: with a step of 0.6, a hue of 0.7 becomes 1.3 and
        // then 0.3.
        hue = std::fmod(hue + RANDOM_HUE_STEP, 1.0f);
    }
    _refresh_swatches();
    _sync_picker();
    _retint();
}

void OutfitPanel::_refresh_swatches() {
    for (std::size_t i = 0; i < _swatches.size(); ++i) {
        engine::ColorRect* fill = _swatches[i].get();
        const auto it = _colors.find(OutfitDB::REGIONS[i]);
        // A region with no stored colour keeps the fill it already had.
        if (fill && it != _colors.end()) fill->set_color(it->second);
    }
}

void OutfitPanel::_sync_picker() {
    engine::ColorPicker* picker = _picker.get();
    const auto it = _colors.find(_selected_region);
    if (!picker || it == _colors.end()) return;
    // Setting the picker from a region is not an edit of that region.
    _syncing = true;
    picker->set_pick_color(it->second);
    _syncing = false;
}

}  // namespace game
