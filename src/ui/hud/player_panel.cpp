/*
 * Shows one player record as a card with a picture, name, level, creation time and delete button,
 * and emits that same record when the card is pressed or deletion is asked for. The constructor
 * builds the controls, so a record can be set before the card enters the tree; _ready then
 * connects the signals and draws the picture again. The picture depends on the outfit catalog and
 * on a sheet that may arrive later, so it is redrawn on each of those events and a "?" stands in
 * until a drawing succeeds.
 */
#include "src/ui/hud/player_panel.h"

#include <memory>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/outfit_colorizer.h"
#include "src/core/global.h"
#include "src/stores/outfit_db.h"

namespace game {

namespace {
// Each word is both the key of a colour in the outfit record and the key of its tint, so the
// spelling has to fit both.
constexpr const char* REGIONS[] = {"head", "body", "legs", "feet"};
}

PlayerPanel::PlayerPanel() : engine::PanelContainer("PlayerPanel") {
    set_custom_minimum_size({320, 76});
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color({0.10f, 0.09f, 0.08f, 0.92f});
    style->set_border_width_all(1);
    style->set_border_color({0.3f, 0.3f, 0.3f, 1.0f});
    style->set_content_margin_all(6);
    add_theme_stylebox_override("panel", style);

    auto* row = add_new<engine::HBoxContainer>("Row");
    // PASS lets a press over the row's contents go on to the panel, where _gui_input turns it into
    // a selection.
    row->set_mouse_filter(MouseFilter::PASS);
    row->add_theme_constant_override("separation", 10);
    auto* frame = row->add_new<engine::Control>("AvatarFrame");
    frame->set_custom_minimum_size({AVATAR_SIZE, AVATAR_SIZE});
    frame->set_mouse_filter(MouseFilter::PASS);
    _avatar = frame->add_new<engine::TextureRect>("Avatar");
    _avatar->set_anchors_preset(LayoutPreset::FULL_RECT);
    _avatar->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _avatar->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    _avatar->set_mouse_filter(MouseFilter::IGNORE);
    _placeholder = frame->add_new<engine::Label>("Placeholder");
    _placeholder->set_anchors_preset(LayoutPreset::FULL_RECT);
    _placeholder->set_text("?");
    _placeholder->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _placeholder->set_vertical_alignment(engine::VerticalAlignment::CENTER);

    auto* texts = row->add_new<engine::VBoxContainer>("Texts");
    texts->set_h_size_flags(SIZE_EXPAND_FILL);
    texts->set_mouse_filter(MouseFilter::PASS);
    _name = texts->add_new<engine::Label>("NameLabel");
    _level = texts->add_new<engine::Label>("LevelLabel");
    _created = texts->add_new<engine::Label>("CreatedLabel");
    _delete = row->add_new<engine::Button>("DeleteButton");
    _delete->set_text("X");
    _delete->set_custom_minimum_size({28, 28});
    _delete->set_v_size_flags(SIZE_SHRINK_CENTER);
}

namespace {
// The lobby names the look "outfit_id"; other lists name it "id".
std::string outfit_id_of(const engine::Value& player_data) {
    const engine::Value& outfit = engine::val::get(player_data, "outfit");
    if (!outfit.is_object()) return {};
    // "id" wins when both are present; "outfit_id" is read only when it is missing or empty. An
    // empty result means there is no outfit to draw.
    std::string id = engine::val::get_string(outfit, "id");
    return id.empty() ? engine::val::get_string(outfit, "outfit_id") : id;
}
}  // namespace

// Without an OutfitDB nothing is connected and the placeholder stays.
void PlayerPanel::_ready() {
    set_mouse_filter(MouseFilter::STOP);
    _delete->pressed.connect(this, [this] { player_deleted.emit(player_data); });
    if (OutfitDB* outfits = OutfitDB::get()) {
        outfits->catalog_changed.connect(this, &PlayerPanel::_draw_avatar);
        // Sheets decode after the catalog arrives; the picture follows its own.
        outfits->sheet_loaded.connect(this, [this](const std::string& id) {
            // Many cards may listen to this signal, so each redraws only for its own outfit. The
            // id is read from the record at that moment, which keeps it right after setup_player
            // puts in another one.
            if (id == outfit_id_of(player_data)) _draw_avatar();
        });
    }
    _draw_avatar();
}

// Can be called again to reuse the card for another record. Anything but an object becomes an
// empty record, which gives an empty name, level 1 and the placeholder.
void PlayerPanel::setup_player(const Value& data) {
    player_data = data.is_object() ? data : Value::object();
    // Names are shown as they stand: a label never reads markup.
    _name->set_text(engine::val::get_string(player_data, "name"));
    _level->set_text(engine::TextFormat::format(engine::tr("PS_PANEL_LEVEL"),
                                                Value::array({engine::val::get_int(player_data, "level", 1)})));
    // The stored time is multiplied by 1000 before formatting, so 1700000000 is passed on as
    // 1700000000000. A record without the field formats 0.
    const std::int64_t created = engine::val::get_int(player_data, "created_at", 0);
    _created->set_text(engine::TextFormat::format(engine::tr("PS_PANEL_CREATED"),
                                                  Value::array({Global::format_timestamp_short(created * 1000)})));
    _draw_avatar();
}

void PlayerPanel::set_deletable(bool deletable) { _delete->set_visible(deletable); }

// _draw_avatar switches the two controls in opposite directions, so this is true only after a
// drawing that went through.
bool PlayerPanel::shows_avatar() const { return _avatar->is_visible() && !_placeholder->is_visible(); }

// Falls back to the placeholder first, so every early return below leaves the "?" showing and
// never the picture of an earlier record.
void PlayerPanel::_draw_avatar() {
    _avatar->set_visible(false);
    _placeholder->set_visible(true);
    const Value& outfit = engine::val::get(player_data, "outfit");
    if (!outfit.is_object()) return;
    const std::string id = outfit_id_of(player_data);
    OutfitDB* outfits = OutfitDB::get();
    if (id.empty() || !outfits || !outfits->has_outfit(id)) return;
    // A region without a valid colour is drawn white.
    OutfitColorizer::Tints tints;
    // Every region gets an entry, so the colorizer receives all four tints even from a record that
    // names no colours.
    for (const char* region : REGIONS) {
        const auto colour = engine::Color::from_html(engine::val::get_string(outfit, region));
        tints[region] = colour ? *colour : engine::Color{1, 1, 1, 1};
    }
    // The catalog can know an outfit before its frames are there; the sheet_loaded handler in
    // _ready then draws again.
    const auto frames = outfits->frames_for(id);
    if (!frames) return;
    // Only the first frame of "idle_down" is used. Frames without that animation give no texture,
    // and the placeholder stays.
    const char* animation = frames->has_animation("idle_down") ? "idle_down" : "";
    const engine::TextureRef frame = animation[0] ? frames->get_frame_texture(animation, 0) : nullptr;
    auto picture = frame ? OutfitColorizer::still_picture(frame, tints) : nullptr;
    if (!picture) return;
    // Drawn once into a still picture, not every frame.
    _avatar->set_texture(std::move(picture));
    // Counts finished pictures only; attempts that returned early are left out.
    ++_avatar_renders;
    _avatar->set_visible(true);
    _placeholder->set_visible(false);
}

// Changes a copy of the current style, because the one in use is const and may be shared. Selected
// gives a yellow border 2 wide, otherwise grey and 1 wide as the constructor set it. If the
// panel's style is not a flat box there is no border to change, so the whole card is brightened to
// 1.2 instead.
void PlayerPanel::set_selected(bool selected) {
    _selected = selected;
    auto current = get_theme_stylebox("panel");
    if (auto flat = std::dynamic_pointer_cast<const engine::StyleBoxFlat>(current)) {
        auto copy = std::make_shared<engine::StyleBoxFlat>(*flat);
        copy->set_border_width_all(selected ? 2 : 1);
        copy->set_border_color(selected ? engine::Color{1, 1, 0, 1} : engine::Color{0.3f, 0.3f, 0.3f, 1});
        add_theme_stylebox_override("panel", copy);
        return;
    }
    const float level = selected ? 1.2f : 1.0f;
    set_modulate({level, level, level, 1});
}

void PlayerPanel::_gui_input(engine::InputEvent& event) {
    // The press, not the release, selects.
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    if (!button || !button->pressed || button->button != engine::MouseButton::LEFT) return;
    // Marks the press as handled before listeners run, so it does not travel on to controls behind
    // the card.
    accept_event();
    player_selected.emit(player_data);
}

}  // namespace game
