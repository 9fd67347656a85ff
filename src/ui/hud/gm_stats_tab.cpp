/*
 * Loads one character's statistics into number fields and sends back those that may be written. A
 * pick in the search requests the statistics, load() fills the fields from the reply, and save()
 * sends the writable ones. STAT_KEYS ties everything together: one index selects the key, label,
 * field and writable flag, and the header and bars read fixed positions in it. The loading flag
 * separates values set by load() from edits by the user. Header and bars are computed from the
 * fields, so they follow edits that are not saved yet.
 */
#include "src/ui/hud/gm_stats_tab.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "src/entities/movement_speed.h"
#include "src/stores/outfit_colorizer.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/player_search_field.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Shared by both parts of a bar: the fill passes border 0, the background a black border of 1.
engine::StyleBoxRef flat(const engine::Color& bg, int border) {
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_bg_color(bg);
    box->set_border_width_all(border);
    box->set_border_color(engine::Color(0, 0, 0));
    return box;
}

// A bar centred in a row of its own, BAR_WIDTH_FRACTION of the row wide.
engine::ProgressBar* add_bar(engine::Control& parent, const char* name, const engine::Color& fill, const engine::Color& back) {
    auto* row = parent.add_new<engine::HBoxContainer>(std::string(name) + "Row");
    // The spacers split what the bar leaves: (1 - 0.35) / 2 = 0.325 each, so the row is shared
    // 0.325 : 0.35 : 0.325. All three children need the expand flag for these ratios to apply.
    const float side = (1.0f - GmStatsTab::BAR_WIDTH_FRACTION) / 2.0f;
    auto* left = row->add_new<engine::Control>("Left");
    auto* bar = row->add_new<engine::ProgressBar>(name);
    auto* right = row->add_new<engine::Control>("Right");
    left->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    right->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    bar->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    left->set_stretch_ratio(side);
    right->set_stretch_ratio(side);
    bar->set_stretch_ratio(GmStatsTab::BAR_WIDTH_FRACTION);
    bar->set_custom_minimum_size({0.0f, GmStatsTab::BAR_HEIGHT});
    bar->set_show_percentage(false);
    bar->add_theme_stylebox_override("fill", flat(fill, 0));
    bar->add_theme_stylebox_override("background", flat(back, 1));
    return bar;
}

}  // namespace

GmStatsTab::GmStatsTab(GmSend send) : engine::VBoxContainer("StatsSection"), _send(std::move(send)) { _build(); }

// Creates the controls without their translated texts; apply_texts() has to run before the labels
// and the save button read as anything.
void GmStatsTab::_build() {
    _search = add_new<engine::LineEdit>("SearchEdit");
    _results = add_new<engine::ItemList>("ResultsList");
    _results->set_custom_minimum_size({0.0f, 80.0f});
    auto* scroll = add_new<engine::ScrollContainer>("Scroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _editor = scroll->add_new<engine::VBoxContainer>("StatsContainer");
    _editor->set_h_size_flags(SIZE_EXPAND_FILL);
    _editor->hide();  // until the first reply
    auto* row = _editor->add_new<engine::HBoxContainer>("PreviewStatsRow");
    auto* left = row->add_new<engine::VBoxContainer>("LeftCol");
    auto* right = row->add_new<engine::VBoxContainer>("RightCol");
    left->set_h_size_flags(SIZE_EXPAND_FILL);
    right->set_h_size_flags(SIZE_EXPAND_FILL);
    left->add_theme_constant_override("separation", 2);
    _hp_bar = add_bar(*left, "HpBar", engine::Color(0.0f, 0.8f, 0.0f), engine::Color(0.1f, 0.1f, 0.1f));
    _mana_bar = add_bar(*left, "ManaBar", engine::Color(0.0f, 0.5f, 1.0f), engine::Color(0.0f, 0.0f, 0.0f));
    _outfit = left->add_new<engine::TextureRect>("OutfitPreview");
    // The box is 128 wide and 128 - 32 - 28 = 68 high.
    _outfit->set_custom_minimum_size(
        {static_cast<float>(OUTFIT_PREVIEW_PX),
         static_cast<float>(OUTFIT_PREVIEW_PX - OUTFIT_PREVIEW_TOP_TRIM - OUTFIT_PREVIEW_BOTTOM_TRIM)});
    _outfit->set_h_size_flags(SIZE_SHRINK_CENTER);
    // The texture's own size is ignored, so the minimum size above decides the layout and frames
    // of other sizes do not shift the column.
    _outfit->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    _outfit->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    _outfit->set_texture_filter(engine::TextureFilter::NEAREST);
    _outfit->hide();
    _name = left->add_new<engine::Label>("NameLabel");
    _speed = right->add_new<engine::Label>("SpeedLabel");
    auto* left_grid = left->add_new<engine::GridContainer>("LeftGrid", 2);
    auto* right_grid = right->add_new<engine::GridContainer>("StatsGrid", 2);
    for (engine::GridContainer* grid : {left_grid, right_grid}) {
        grid->add_theme_constant_override("h_separation", 8);
        grid->add_theme_constant_override("v_separation", 4);
    }
    // Level through maximum mana go left, the other seven right. Each label is added just before
    // its field, which puts the pair in one row of the two-column grid.
    for (std::size_t i = 0; i < STAT_COUNT; ++i) {
        engine::GridContainer* grid = i < LEFT_COUNT ? left_grid : right_grid;
        _labels[i] = grid->add_new<engine::Label>(std::string(STAT_KEYS[i].key) + "Label");
        _labels[i]->set_h_size_flags(SIZE_EXPAND_FILL);
        auto* spin = grid->add_new<engine::SpinBox>(std::string(STAT_KEYS[i].key) + "Spin");
        spin->set_custom_minimum_size({FIELD_MIN_WIDTH, 0.0f});
        spin->set_min(0.0);
        spin->set_max(static_cast<double>(STAT_KEYS[i].max));
        spin->set_step(1.0);
        spin->set_rounded(true);
        _fields[i] = spin;
        // Connected after the range is set, so the setup above cannot mark a field as edited.
        spin->value_changed.connect(this, [this, i](double) {
            if (_loading) return;
            // An edit makes the field writable even if the reply held no usable value for it.
            _writable[i] = true;
            const std::string_view key = STAT_KEYS[i].key;
            // The level decides the pace shown in the header, and the four health and mana values
            // decide the bars; other fields have nothing to refresh.
            if (key == "level") _refresh_header();
            else if (key == "current_hp" || key == "max_hp" || key == "current_mana" || key == "max_mana") _refresh_bars();
        });
    }
    _save = _editor->add_new<engine::Button>("SaveButton");
    _save->pressed.connect(this, [this] { save(); });
}

// Hands this tab's edit and list to the search helper. Picking a player does not fill the fields
// by itself; it sends a request, and load() does the filling when the reply comes.
void GmStatsTab::attach_search(PlayerSearchField* search) {
    if (!search) return;
    search->attach(_search, _results);
    search->player_picked.connect(this, [this](const std::string&, std::int64_t id, std::int64_t) { _on_picked(id); });
}

void GmStatsTab::apply_texts() {
    _search->set_placeholder(engine::tr("GM_STATS_SEARCH_PLACEHOLDER"));
    for (std::size_t i = 0; i < STAT_COUNT; ++i) _labels[i]->set_text(engine::tr(STAT_KEYS[i].label_key));
    _save->set_text(engine::tr("GM_STATS_SAVE"));
    // The header contains translated words and must be rebuilt, but before the first load there is
    // no character to describe.
    if (_id != 0) _refresh_header();
}

// Returns null for a key that is not in STAT_KEYS, so callers have to check.
engine::SpinBox* GmStatsTab::field(std::string_view key) const {
    for (std::size_t i = 0; i < STAT_COUNT; ++i)
        if (STAT_KEYS[i].key == key) return _fields[i];
    return nullptr;
}

// Fields hold doubles; rounding to the nearest integer keeps a tiny representation error from
// dropping a value by one.
std::int64_t GmStatsTab::_value(std::size_t index) const { return std::llround(_fields[index]->get_value()); }

// An id of 0 stands for no player here, as it does in save().
void GmStatsTab::_on_picked(std::int64_t id) {
    if (id == 0) return;
    _send("get_player_stats", {{"player_id", id}});
}

// Replaces the character being edited, including edits not saved yet. Fields are filled first,
// because the header and bars read their values back from them.
void GmStatsTab::load(const Value& stats, double /*speed*/, bool is_online) {
    _id = val::get_int(stats, "id");
    const Value& name = val::get(stats, "name");
    _player_name = name.is_string() ? gm_text::shown(name.get<std::string>()) : "--";
    _online = is_online;
    // The fields' own notifications are ignored while loading: only edits count as edits.
    _loading = true;
    for (std::size_t i = 0; i < STAT_COUNT; ++i) {
        const Value& v = val::get(stats, STAT_KEYS[i].key);
        // A missing or non-numeric value is shown as 0 and stays out of save() until the field is
        // edited.
        const bool whole = v.is_number_integer() || v.is_number_float();
        const double raw = whole ? v.get<double>() : 0.0;
        // Only a value the field shows as it came may be written back unedited.
        _writable[i] = whole && std::isfinite(raw) && raw >= 0.0 && raw <= static_cast<double>(STAT_KEYS[i].max);
        // The finite check comes before the clamp, since clamping cannot bring a NaN into range. A
        // max_hp of 12000000 is shown as 10000000 and not marked writable, so saving does not
        // lower it unnoticed.
        _fields[i]->set_value(std::clamp(std::isfinite(raw) ? std::floor(raw) : 0.0, 0.0,
                                                   static_cast<double>(STAT_KEYS[i].max)));
    }
    _loading = false;
    if (const Value& outfit = val::get(stats, "outfit"); outfit.is_object() && !outfit.empty()) _apply_outfit(outfit);
    _refresh_header();
    _refresh_bars();
    _editor->show();
}

// Each step depends on the one before: a plain id, a known outfit, its idle_down animation, then
// that animation's first frame. If one is missing the preview is hidden and the rest of the tab
// works on.
void GmStatsTab::_apply_outfit(const Value& outfit) {
    OutfitDB* outfits = OutfitDB::get();
    const std::string id = val::get_string(outfit, "id");
    const auto frames = gm_text::plain_id(id) && outfits && outfits->has_outfit(id) ? outfits->frames_for(id) : nullptr;
    const char* animation = frames && frames->has_animation("idle_down") ? "idle_down" : nullptr;
    const engine::TextureRef frame = animation ? frames->get_frame_texture(animation, 0) : nullptr;
    if (!frame) {
        _outfit->hide();
        return;
    }
    Value colors = Value::object();
    for (const char* region : {"head", "body", "legs", "feet"}) {
        const std::string text = val::get_string(outfit, region);
        // Accepts just the form of # and six digits: "#a1b2c3" passes, while "#abc" or an empty
        // text becomes white.
        colors[region] = engine::Color::from_html(text) && text.size() == 7 && text[0] == '#' ? text : "#ffffff";
    }
    _outfit->set_texture(OutfitColorizer::still_picture(frame, OutfitColorizer::tints_from(colors)));
    _outfit->show();
}

void GmStatsTab::_refresh_header() {
    const std::string state = engine::tr(_online ? "GM_STATS_ONLINE" : "GM_STATS_OFFLINE");
    _name->set_text(engine::TextFormat::format("%s  [%s]", Value::array({_player_name, state})));
    // Index 0 is the level in STAT_KEYS. It is read from the field, so the pace changes as soon as
    // the level is edited.
    const std::int64_t level = _value(0);
    const double points = MovementSpeed::speed_points_for_level(level);
    const int ms = MovementSpeed::step_duration_ms_for_points(points, false);
    // The points are rounded for display, while the step duration was computed from the unrounded
    // value.
    _speed->set_text(engine::TextFormat::format(
        "%s %d (%d ms)", Value::array({engine::tr("GM_STATS_SPEED"), static_cast<std::int64_t>(std::llround(points)), ms})));
}

void GmStatsTab::_refresh_bars() {
    const auto fill = [](engine::ProgressBar* bar, std::int64_t current, std::int64_t maximum) {
        // A maximum of 0 is raised to 1, which gives an empty bar with a valid range. A current
        // value of 150 with a maximum of 100 is clamped to a full bar.
        const double top = static_cast<double>(std::max<std::int64_t>(1, maximum));
        bar->set_max(top);
        bar->set_value(std::clamp(static_cast<double>(current), 0.0, top));
    };
    // Positions 2 to 5 are current and maximum health, then current and maximum mana; reordering
    // STAT_KEYS means changing these too.
    fill(_hp_bar, _value(2), _value(3));
    fill(_mana_bar, _value(4), _value(5));
}

// Sends all writable fields and not just the edited ones. With a level of 50 and an out-of-range
// max_hp in the reply, the level is sent and max_hp is left out until someone edits it.
void GmStatsTab::save() {
    if (_id == 0) return;
    Value stats = Value::object();
    for (std::size_t i = 0; i < STAT_COUNT; ++i)
        if (_writable[i]) stats[STAT_KEYS[i].key] = _value(i);
    // With nothing writable no request is sent.
    if (stats.empty()) return;
    _send("set_player_stats", {{"player_id", _id}, {"stats", stats}});
}

}  // namespace game
