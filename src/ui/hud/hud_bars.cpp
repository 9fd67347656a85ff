// The HUD's action points, health and mana bars, experience bars with their
// readouts and tooltips, and the two level-up buttons.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/core/SceneTreeTimer.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/StyleBoxTexture.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/local_player.h"
#include "src/core/global.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/components/pixel_experience_bar.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/core/ui_texture.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/experience_tooltip.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/player_status_panel.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
namespace val = engine::val;

namespace {

// These paths repeat the node names that _build_bars hands to its helpers. A name changed in one
// place only makes the lookup come back empty, and the null checks around each use then skip that
// node without any message.
constexpr const char* BASE_BAR = "Control/ExpBarsContainer/LevelBar/LevelBg/LevelProgress";
constexpr const char* JOB_BAR = "Control/ExpBarsContainer/JobLevelBar/JobLevelBg/JobLevelProgress";
constexpr const char* BASE_VALUE = "Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/LevelLabel";
constexpr const char* BASE_NAME = "Control/ExpBarsContainer/ExperienceReadouts/BaseReadout/Content/NameLabel";
constexpr const char* JOB_VALUE = "Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/JobLevelLabel";
constexpr const char* JOB_NAME = "Control/ExpBarsContainer/ExperienceReadouts/ClassReadout/Content/NameLabel";

// Stretches a child over its parent and takes it out of mouse handling, so that the parent decides
// what a hover or click there does.
void full_rect(Control* control) {
    control->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    control->set_mouse_filter(Control::MouseFilter::IGNORE);
}

// A bar row: the row (which takes the hover), its background and the bar.
void resource_row(Control* parent, const char* container, const char* bg, const char* bar, const char* label) {
    auto* row = parent->add_new<Control>(container);
    row->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    // The children are only stretched to the row and don't ask for space themselves, so this
    // minimum is what reserves room for the strip in the surrounding HBoxContainer.
    row->set_custom_minimum_size({static_cast<float>(PixelResourceBar::MINIMUM_WIDTH),
                                  static_cast<float>(PixelResourceBar::NATIVE_HEIGHT)});
    row->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* back = row->add_new<Control>(bg);
    full_rect(back);
    full_rect(back->add_new<PixelResourceBar>(bar));
    auto* text = back->add_new<Label>(label);
    full_rect(text);
    text->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    text->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    text->add_theme_font_size_override("font_size", 11);
    text->add_theme_constant_override("outline_size", 2);
    text->add_theme_color_override("font_outline_color", Color{0, 0, 0, 0.9f});
}

// Lays a 12 px strip across the full width of the parent, starting `top` px down. _build_bars
// passes 0 and 14, so the rows cover 0 to 12 and 14 to 26, with a 2 px gap, and exactly fill the
// 26 px high container.
void experience_row(Control* parent, const char* row_name, const char* bg, const char* bar, const char* fill,
                    float top) {
    auto* row = parent->add_new<ExperienceTooltip>(row_name);
    row->set_anchor(engine::SIDE_RIGHT, 1.0f, true);
    row->set_offset(engine::SIDE_TOP, top);
    row->set_offset(engine::SIDE_BOTTOM, top + 12.0f);
    // The row itself has to catch the mouse: full_rect sets both children to IGNORE, and
    // _render_experience puts the tooltip text on the row, not on the bar.
    row->set_mouse_filter(Control::MouseFilter::STOP);
    auto* back = row->add_new<Control>(bg);
    full_rect(back);
    auto* strip = back->add_new<PixelExperienceBar>(bar);
    full_rect(strip);
    strip->set_fill_texture(UiTexture::get(fill));
}

// Places a 90 px wide box just outside the parent's left or right edge. With `left`, both side
// anchors sit on the left edge and the offsets run from -96 to -6; otherwise they sit on the right
// edge and run from 6 to 96. The 6 px keeps the text off the bars.
void readout(Control* parent, const char* name, const char* value_name, bool left) {
    auto* box = parent->add_new<Control>(name);
    box->set_mouse_filter(Control::MouseFilter::IGNORE);
    box->set_anchor(engine::SIDE_LEFT, left ? 0.0f : 1.0f, true, true);
    box->set_anchor(engine::SIDE_RIGHT, left ? 0.0f : 1.0f, true, true);
    box->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
    box->set_offset(engine::SIDE_LEFT, left ? -96.0f : 6.0f);
    box->set_offset(engine::SIDE_RIGHT, left ? -6.0f : 96.0f);
    auto* content = box->add_new<engine::HBoxContainer>("Content");
    full_rect(content);
    content->add_theme_constant_override("separation", 4);
    // Each side is aligned towards the bars, so short text stays next to them instead of drifting
    // to the outer end of the box.
    content->set_alignment(left ? engine::BoxContainer::AlignmentMode::END : engine::BoxContainer::AlignmentMode::BEGIN);
    // Both readouts call their first label "NameLabel", which works because they have different
    // parents; only the value label's name differs. The name comes before the number on both
    // sides.
    for (const char* label : {"NameLabel", value_name}) {
        auto* text = content->add_new<Label>(label);
        text->set_mouse_filter(Control::MouseFilter::IGNORE);
        text->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    }
}

// Anti-aliasing is switched off so that the edges of the box stay hard, like the pixel art around
// it.
std::shared_ptr<engine::StyleBoxFlat> flat(const Color& color) {
    auto box = std::make_shared<engine::StyleBoxFlat>(color);
    box->set_anti_aliased(false);
    return box;
}

// Makes a new style box on each call, because the tint belongs to the box: the normal, hover and
// pressed looks share one texture but can't share one plate. The left margin is wider than the
// others to keep the text clear of the accent strip, which ends 6 px in.
std::shared_ptr<engine::StyleBoxTexture> slot_plate(const engine::TextureRef& art, const Color& tint) {
    auto plate = std::make_shared<engine::StyleBoxTexture>(art);
    plate->set_texture_margin_all(3.0f);
    plate->set_content_margin(engine::SIDE_LEFT, 10.0f);
    plate->set_content_margin(engine::SIDE_RIGHT, 4.0f);
    plate->set_content_margin(engine::SIDE_TOP, 4.0f);
    plate->set_content_margin(engine::SIDE_BOTTOM, 4.0f);
    plate->set_modulate_color(tint);
    return plate;
}

// Gives null without a tree, and also when the group's first node is missing or is not a
// LocalPlayer, so callers must check the result on each use.
LocalPlayer* local_player_of(const engine::SceneTree* tree) {
    return tree ? dynamic_cast<LocalPlayer*>(tree->get_first_node_in_group("local_player")) : nullptr;
}

}  // namespace

// --- building ---

void HUD::_build_bars() {
    // The child "Control" must exist before this runs, since the result is used without a check.
    auto* root = get_node_as<Control>("Control");
    auto* stats = root->add_new<engine::HBoxContainer>("PlayerStatsContainer");
    stats->set_mouse_filter(MouseFilter::IGNORE);
    stats->add_theme_constant_override("separation", 10);
    // Top and bottom are both anchored to the lower edge, so the offsets count upwards from it:
    // -100 to -80 is a 20 px strip. The chat panel's PANEL_BOTTOM of 106 relies on that upper
    // value, so moving the strip means changing both.
    stats->set_anchor(engine::SIDE_TOP, 1.0f, true);
    stats->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
    stats->set_offset(engine::SIDE_TOP, -100.0f);
    stats->set_offset(engine::SIDE_BOTTOM, -80.0f);
    resource_row(stats, "HPContainer", "HPBg", "PlayerHP", "HPLabel");
    resource_row(stats, "ManaContainer", "ManaBg", "PlayerMana", "ManaLabel");

    // Anchoring left and right at 0.5 keeps the container centred at any view width: offsets of
    // -300 and 300 make it 600 px wide, and -32 to -6 makes it 26 px high, just enough for the two
    // rows.
    auto* exp = root->add_new<Control>("ExpBarsContainer");
    exp->set_mouse_filter(MouseFilter::IGNORE);
    exp->set_anchor(engine::SIDE_LEFT, 0.5f, true);
    exp->set_anchor(engine::SIDE_RIGHT, 0.5f, true);
    exp->set_anchor(engine::SIDE_TOP, 1.0f, true);
    exp->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
    exp->set_offset(engine::SIDE_LEFT, -300.0f);
    exp->set_offset(engine::SIDE_RIGHT, 300.0f);
    exp->set_offset(engine::SIDE_TOP, -32.0f);
    exp->set_offset(engine::SIDE_BOTTOM, -6.0f);
    experience_row(exp, "LevelBar", "LevelBg", "LevelProgress", PixelExperienceBar::BASE_FILL, 0.0f);
    experience_row(exp, "JobLevelBar", "JobLevelBg", "JobLevelProgress", PixelExperienceBar::CLASS_FILL, 14.0f);
    auto* readouts = exp->add_new<Control>("ExperienceReadouts");
    full_rect(readouts);
    readout(readouts, "BaseReadout", "LevelLabel", true);
    readout(readouts, "ClassReadout", "JobLevelLabel", false);
}

// Needs the nodes from _build_bars, because it finds them by path and skips those it doesn't find.
void HUD::_style_bars() {
    // The pixel-art strips draw their own track, fill and frame.
    if (auto* mana = get_node_as<PixelResourceBar>("Control/PlayerStatsContainer/ManaContainer/ManaBg/PlayerMana"))
        mana->set_fill_texture(UiTexture::get(PixelResourceBar::MANA_FILL));
    for (const char* path : {BASE_NAME, JOB_NAME})
        if (auto* label = get_node_as<Label>(path))
            PartyStatusVisuals::style_label(label, PartyStatusVisuals::NAME_COLOR, READOUT_FONT_SIZE, READOUT_OUTLINE);
    for (const char* path : {BASE_VALUE, JOB_VALUE})
        if (auto* label = get_node_as<Label>(path))
            PartyStatusVisuals::style_label(label, PartyStatusVisuals::VALUE_COLOR, READOUT_FONT_SIZE, READOUT_OUTLINE);
    // Draws from the stored snapshots, so bars and readouts have content at once instead of
    // waiting for the next update_level or update_job_level.
    _render_experience(BASE_EXP_LABEL, BASE_BAR, BASE_VALUE, BASE_NAME, base_snapshot);
    _render_experience(CLASS_EXP_LABEL, JOB_BAR, JOB_VALUE, JOB_NAME, job_snapshot);
}

// Builds both buttons from one table, so that they differ only in name, texts, tint, position and
// tab. The tab number also picks the member that keeps the pointer: 0 goes to base_level_up_btn,
// anything else to job_level_up_btn.
void HUD::_build_level_up_buttons() {
    auto* root = get_node_as<Control>("Control");
    const engine::TextureRef art = UiTexture::get(LEVEL_UP_SLOT_ART);
    struct Row {
        const char* name;
        const char* text;
        const char* tooltip;
        Color tint;
        float left;
        int tab;
    };
    // The two left offsets mirror each other around the centre. The first button starts at
    // -LEVEL_UP_EDGE; the second starts one button width before +LEVEL_UP_EDGE, so its right side
    // ends exactly there.
    const Row rows[] = {{"BaseLevelUpBtn", "HUD_BASE_LEVEL_UP", "HUD_TOOLTIP_BASE_LEVEL_UP", LEVEL_UP_TINT_BASE,
                         -LEVEL_UP_EDGE, 0},
                        {"JobLevelUpBtn", "HUD_JOB_LEVEL_UP", "HUD_TOOLTIP_JOB_LEVEL_UP", LEVEL_UP_TINT_JOB,
                         LEVEL_UP_EDGE - LEVEL_UP_BUTTON_SIZE.x, 1}};
    for (const Row& row : rows) {
        auto* button = root->add_new<engine::Button>(row.name, engine::tr(row.text));
        button->set_tooltip_text(engine::tr(row.tooltip));
        button->set_custom_minimum_size(LEVEL_UP_BUTTON_SIZE);
        button->set_anchor(engine::SIDE_LEFT, 0.5f, true);
        button->set_anchor(engine::SIDE_RIGHT, 0.5f, true);
        button->set_anchor(engine::SIDE_TOP, 1.0f, true);
        button->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
        button->set_offset(engine::SIDE_LEFT, row.left);
        button->set_offset(engine::SIDE_RIGHT, row.left + LEVEL_UP_BUTTON_SIZE.x);
        button->set_offset(engine::SIDE_TOP, SKILL_BAR_TOP);
        button->set_offset(engine::SIDE_BOTTOM, SKILL_BAR_BOTTOM);
        button->add_theme_font_size_override("font_size", LEVEL_UP_FONT_SIZE);
        button->add_theme_color_override("font_color", WindowSkin::WARM);
        button->add_theme_color_override("font_focus_color", WindowSkin::WARM);
        button->add_theme_color_override("font_hover_color", Color{1.0f, 0.95f, 0.8f});
        button->add_theme_color_override("font_pressed_color", Color{1.0f, 0.95f, 0.8f});
        // Without the texture the button keeps the style boxes of its theme and stays usable.
        if (art) {
            button->add_theme_stylebox_override("normal", slot_plate(art, Color{1, 1, 1}));
            // The tint multiplies the art's colours, so values above 1 brighten it on hover, red
            // the most, while the pressed tint, with values below 1, darkens it.
            button->add_theme_stylebox_override("hover", slot_plate(art, Color{1.45f, 1.25f, 1.0f}));
            button->add_theme_stylebox_override("pressed", slot_plate(art, Color{0.7f, 0.65f, 0.6f}));
        }
        // An empty box replaces the theme's focus look, so no frame is drawn over the plate after
        // a click.
        button->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());

        // A 3 px wide strip, from 3 to 6 px inside the left edge and 3 px short of top and bottom.
        // It ignores the mouse, so a press on it still reaches the button.
        auto* accent = button->add_new<engine::ColorRect>("Accent", row.tint);
        accent->set_mouse_filter(MouseFilter::IGNORE);
        accent->set_anchor(engine::SIDE_BOTTOM, 1.0f, true);
        accent->set_offset(engine::SIDE_LEFT, 3.0f);
        accent->set_offset(engine::SIDE_RIGHT, 6.0f);
        accent->set_offset(engine::SIDE_TOP, 3.0f);
        accent->set_offset(engine::SIDE_BOTTOM, -3.0f);

        auto* badge = button->add_new<Label>("PointsLabel");
        badge->set_mouse_filter(MouseFilter::IGNORE);
        badge->set_custom_minimum_size({18.0f, 15.0f});
        badge->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        badge->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        // Both side anchors are on the button's right edge, so the badge hangs over the top right
        // corner: from 18 px inside to 5 px outside, and from 6 px above the top to 9 px below it,
        // 23 by 15 px in all.
        badge->set_anchor(engine::SIDE_LEFT, 1.0f, true);
        badge->set_anchor(engine::SIDE_RIGHT, 1.0f, true);
        badge->set_offset(engine::SIDE_LEFT, -18.0f);
        badge->set_offset(engine::SIDE_TOP, -6.0f);
        badge->set_offset(engine::SIDE_RIGHT, 5.0f);
        badge->set_offset(engine::SIDE_BOTTOM, 9.0f);
        auto plate = flat(row.tint.darkened(0.15f));
        plate->set_border_width_all(1);
        plate->set_border_color(Color{0, 0, 0, 0.85f});
        plate->set_content_margin_all(2.0f);
        badge->add_theme_stylebox_override("normal", plate);
        badge->add_theme_font_size_override("font_size", 10);
        badge->add_theme_color_override("font_color", Color{0.08f, 0.06f, 0.04f});
        // Cancels an outline or shadow the theme may bring, which would blur the small dark digits
        // on their coloured plate.
        badge->add_theme_constant_override("outline_size", 0);
        badge->add_theme_color_override("font_shadow_color", Color{0, 0, 0, 0});

        // The handler runs long after the local table is gone, so it captures a copied number and
        // not the row.
        const int tab = row.tab;
        button->pressed.connect(this, [this, button, tab] { _press_level_up(button, tab); });
        // Buttons start hidden; update_level_up_buttons shows them once there are points to spend.
        button->hide();
        (row.tab == 0 ? base_level_up_btn : job_level_up_btn) = button;
    }
}

// --- action points ---

void HUD::consume_ap(int cost) {
    // Zero and negative costs are dropped, so a negative cost can't add points. A cost above the
    // balance empties it: 3 points less a cost of 5 gives 0. Nothing is returned, so a caller that
    // needs to know whether the points suffice must look at the balance first.
    if (cost <= 0) return;
    action_points = std::max(0, action_points - cost);
}

// Brings the given number into 0 to max_action_points, the range the other two methods also keep.
// std::clamp requires that max_action_points is not negative.
void HUD::update_action_points(int ap) { action_points = std::clamp(ap, 0, max_action_points); }

void HUD::_on_action_point_tick() {
    // Adds one point per tick and stops at the maximum, so ticks with a full balance have no
    // effect.
    if (action_points < max_action_points) ++action_points;
}

// --- health and mana ---

void HUD::update_hp(double current, double maximum) {
    // The maximum is set before the value, so that when both rise, say from 100/100 to 150/150,
    // the new value meets the new range and not the old one.
    if (auto* bar = get_node_as<engine::ProgressBar>("Control/PlayerStatsContainer/HPContainer/HPBg/PlayerHP")) {
        bar->set_max(maximum);
        bar->set_value(current);
    }
    // The casts cut off the fraction: 99.9 is shown as 99, and 0.6 as 0, although the warning
    // check below still sees a living player with 0.6.
    if (auto* label = get_node_as<Label>("Control/PlayerStatsContainer/HPContainer/HPBg/HPLabel"))
        label->set_text(engine::TextFormat::format(
            engine::tr("HUD_HP_VALUE"), Value::array({static_cast<std::int64_t>(current), static_cast<std::int64_t>(maximum)})));
    if (auto* panel = get_node_as<PlayerStatusPanel>("Control/PlayerStatusPanel")) panel->set_hp(current, maximum);
    // Avoids dividing by zero. Bar, label and status panel are already up to date by now; only the
    // low health warning is skipped.
    if (maximum <= 0.0) return;
    const double share = current / maximum;
    // Two thresholds keep the warning from repeating while health wavers around one limit. It
    // fires once below LOW_HP_WARN_RATIO and is armed again only when the share reaches
    // LOW_HP_REARM_RATIO; a share below the second but not below the first changes nothing. At
    // zero health there is no warning.
    if (share >= LOW_HP_REARM_RATIO) {
        _low_hp_announced = false;
    } else if (current > 0.0 && share < LOW_HP_WARN_RATIO && !_low_hp_announced) {
        // The flag is set before the notice goes out, so an update_hp call made while the notice
        // is handled can't announce it a second time.
        _low_hp_announced = true;
        _notify("low_health");
    }
}

void HUD::update_mana(double current, double maximum) {
    // Takes the same steps as update_hp, again with the maximum first, but mana has no low warning
    // and so keeps no state between calls.
    if (auto* bar = get_node_as<engine::ProgressBar>("Control/PlayerStatsContainer/ManaContainer/ManaBg/PlayerMana")) {
        bar->set_max(maximum);
        bar->set_value(current);
    }
    if (auto* label = get_node_as<Label>("Control/PlayerStatsContainer/ManaContainer/ManaBg/ManaLabel"))
        label->set_text(engine::TextFormat::format(
            engine::tr("HUD_MANA_VALUE"), Value::array({static_cast<std::int64_t>(current), static_cast<std::int64_t>(maximum)})));
    if (auto* panel = get_node_as<PlayerStatusPanel>("Control/PlayerStatusPanel")) panel->set_mana(current, maximum);
}

void HUD::_update_player_stats() {
    LocalPlayer* local = local_player_of(get_tree());
    // Without player data the bars keep what they show. With data, a missing field counts as 100,
    // so a record without any health fields shows 100 of 100.
    if (local && local->player_data.is_object() && !local->player_data.empty()) {
        const Value& data = local->player_data;
        update_hp(val::get_float(data, "current_hp", 100.0), val::get_float(data, "max_hp", 100.0));
        update_mana(val::get_float(data, "current_mana", 100.0), val::get_float(data, "max_mana", 100.0));
    }
    // Called even when there was no data above, because this method waits for the data by itself.
    _refresh_player_identity(IDENTITY_RETRIES);
}

// Fills name, profession and outfit in the status panel, and tries again by timer while the player
// or its data is missing. The count falls by one per retry: starting with 2, it tries at 2, 1 and
// 0, three times in all, and then gives up quietly.
void HUD::_refresh_player_identity(int retries_left) {
    auto* panel = get_node_as<PlayerStatusPanel>("Control/PlayerStatusPanel");
    if (!panel) return;
    LocalPlayer* local = local_player_of(get_tree());
    if (!local || !local->player_data.is_object() || local->player_data.empty()) {
        engine::SceneTree* tree = get_tree();
        if (retries_left <= 0 || !tree) return;
        // The HUD may be gone when the timer fires, so the handler holds an ObjectRef and tests it
        // instead of using a bare `this`.
        const engine::ObjectRef<HUD> self(this);
        tree->create_timer(IDENTITY_RETRY_S)->timeout.connect([self, retries_left] {
            if (self) self->_refresh_player_identity(retries_left - 1);
        });
        return;
    }
    _show_identity(val::get_string(local->player_data, "name"), val::get_string(local->player_data, "profession", "novice"));
    panel->set_outfit(local->outfit_id, local->outfit_colors);
}

void HUD::_show_identity(std::string name, const std::string& profession) {
    auto* panel = get_node_as<PlayerStatusPanel>("Control/PlayerStatusPanel");
    if (!panel) return;
    // An empty name is replaced by the one in Global. If Global is absent too, the empty name goes
    // on to the panel.
    if (const Global* global = Global::get(); name.empty() && global) name = global->player_name;
    panel->set_identity(name, profession);
}

// --- experience ---

std::string HUD::plain_experience_tooltip(const std::string& label_key, double experience, double maximum, bool is_max) {
    const std::string title = engine::tr(label_key);
    if (is_max) return engine::TextFormat::format(engine::tr("HUD_EXP_TOOLTIP_MAX"), title);
    // Requires at least 1 point, and the clamp on the next line keeps the current value within 0
    // to that number, so the remainder is never negative. For example, 49.6 of 200 gives 50
    // reached and 150 remaining; 120 of 100 gives 100 and 0.
    const std::int64_t required = std::max<std::int64_t>(1, std::llround(maximum));
    const std::int64_t current = std::clamp<std::int64_t>(std::llround(experience), 0, required);
    const std::string reached = engine::TextFormat::format(
        engine::tr("HUD_EXP_TOOLTIP_CURRENT"),
        Value::array({ExperienceTooltip::format_points(current), ExperienceTooltip::format_points(required)}));
    const std::string remaining = engine::TextFormat::format(engine::tr("HUD_EXP_TOOLTIP_REMAINING"),
                                                             ExperienceTooltip::format_points(required - current));
    return engine::TextFormat::format("%s EXP\n%s\n%s", Value::array({title, reached, remaining}));
}

void HUD::update_level(std::int64_t level, double experience, double max_exp, bool is_max) {
    // The snapshot is stored as well as drawn, because _style_bars draws from it again.
    base_snapshot = {level, experience, max_exp, is_max};
    _render_experience(BASE_EXP_LABEL, BASE_BAR, BASE_VALUE, BASE_NAME, base_snapshot);
    if (auto* panel = get_node_as<PlayerStatusPanel>("Control/PlayerStatusPanel"))
        panel->set_level(level, experience, max_exp, is_max);
    // The first level received only sets the reference, so joining the game with level 5 announces
    // nothing. Going from 6 to 8 gives one notice, for 8. A lower level is stored silently, so
    // climbing back counts as a rise again.
    if (_last_base_level && level > *_last_base_level) _notify("level_up", Value::array({level}));
    _last_base_level = level;
}

void HUD::update_job_level(std::int64_t job_level, double job_exp, double max_job_exp, bool is_max) {
    job_snapshot = {job_level, job_exp, max_job_exp, is_max};
    _render_experience(CLASS_EXP_LABEL, JOB_BAR, JOB_VALUE, JOB_NAME, job_snapshot);
    // Job levels have a reference of their own, so a rise in one kind of level never triggers the
    // notice of the other.
    if (_last_job_level && job_level > *_last_job_level) _notify("job_level_up", Value::array({job_level}));
    _last_job_level = job_level;
}

// Draws one snapshot onto its bar, labels and tooltip; both kinds of experience come through here
// and differ only in key and paths. The labels don't depend on the bar, but without the bar the
// row can't be found and the tooltip is left as it is.
void HUD::_render_experience(const char* label_key, const char* bar_path, const char* value_label_path,
                             const char* name_label_path, const ExperienceSnapshot& s) {
    auto* bar = get_node_as<engine::ProgressBar>(bar_path);
    if (bar) {
        // The range is never empty: 0 of 0 becomes 0 of 1, an empty bar. At the level cap the bar
        // is set to 1 of 1, so it looks full whatever numbers came in.
        const double top = s.is_max ? 1.0 : std::max(1.0, s.maximum);
        bar->set_min(0.0);
        bar->set_max(top);
        bar->set_value(s.is_max ? 1.0 : std::clamp(s.experience, 0.0, top));
    }
    if (auto* name = get_node_as<Label>(name_label_path)) name->set_text(engine::tr(label_key));
    if (auto* value = get_node_as<Label>(value_label_path))
        value->set_text(s.is_max ? engine::tr("HUD_PROGRESS_MAX") : std::to_string(s.level));
    // Climbs from the bar over its background to the row, for example LevelProgress, LevelBg,
    // LevelBar. This depends on the nesting made by experience_row; another layer between them
    // would put the tooltip on the wrong node.
    auto* row = bar && bar->get_parent() ? dynamic_cast<Control*>(bar->get_parent()->get_parent()) : nullptr;
    if (!row) return;
    // The unrounded values go onto the row before refresh_tooltip is called, so whatever reads
    // them during the refresh finds the new state.
    row->set_meta(EXPERIENCE_META, Value{{"label_key", label_key},
                                         {"level", s.level},
                                         {"experience", s.experience},
                                         {"maximum", s.maximum},
                                         {"is_max", s.is_max}});
    row->set_tooltip_text(plain_experience_tooltip(label_key, s.experience, s.maximum, s.is_max));
    if (auto* tooltip = dynamic_cast<ExperienceTooltip*>(row)) tooltip->refresh_tooltip();
}

// --- level-up buttons ---

void HUD::update_level_up_buttons(std::int64_t stat_points, std::int64_t skill_points) {
    _stat_points = stat_points;
    _skill_points = skill_points;
    // A button that hasn't been built yet is skipped, so this may be called before
    // _build_level_up_buttons.
    for (auto [button, points] : {std::pair{base_level_up_btn, stat_points}, std::pair{job_level_up_btn, skill_points}}) {
        if (!button) continue;
        // Visibility follows the count alone. A button hidden by a press therefore returns with
        // the next call that still reports points for it.
        button->set_visible(points > 0);
        if (auto* badge = button->get_node_as<Label>("PointsLabel"))
            badge->set_text(engine::TextFormat::format("+%d", points));
    }
}

void HUD::_press_level_up(engine::Button* button, int /*tab*/) {
    // The character window opens on its tab (0 attributes, 1 skills) once it exists.
    button->hide();
}

}  // namespace game
