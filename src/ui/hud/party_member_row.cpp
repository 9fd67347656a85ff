/*
 * Builds one party member's row once, with rail, avatar, name line, two resource bars and a strip
 * of condition chips, then refreshes it in place from member records. update() derives whether the
 * row can be picked, writes texts and bars, syncs the chips and ends in _apply_presentation(),
 * which turns selection, hover and focus into colours and input settings. Hover and focus signals
 * and set_support_target() lead to that same function, so the look is always recomputed from the
 * stored flags. A click or key press only emits activated with the player id; the selected look
 * changes when set_support_target() is called.
 */
#include "src/ui/hud/party_member_row.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/platform/CursorControl.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HFlowContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/ui_texture.h"
#include "src/stores/condition_visuals.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/components/pixel_resource_bar.h"
#include "src/ui/hud/party_panel.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"

namespace game {

namespace val = engine::val;
using engine::Color;

namespace {

constexpr Color SUPPORT_BLUE_SOFT{0.12f, 0.4f, 0.72f, 0.42f};
constexpr Color AVATAR_COLOR{0.86f, 0.68f, 0.34f};
constexpr const char* AVATAR_BACKGROUND = "assets/images/ui/party_panel_refined/avatar_background.png";
constexpr const char* AVATAR_FRAME = "assets/images/ui/party_panel_refined/avatar_frame.png";
constexpr Color CHIP_TIME_COLOR{0.94f, 0.96f, 1.0f};
// Each entry serves as the track's node name, so _fill_bar() finds its nodes by the paths
// "Info/HP/..." and "Info/Mana/...". Renaming one here without changing the calls in update()
// makes the lookup fail and that bar stay unfilled.
constexpr const char* BAR_NAMES[] = {"HP", "Mana"};

// Moves each channel the given share of its remaining distance to 1 and keeps alpha: a channel of
// 0.5 with amount 0.16 becomes 0.5 + 0.5 * 0.16 = 0.58. Amounts from 0 to 1 keep channels that
// start in that range inside it.
Color toward_white(const Color& c, float amount) {
    return {c.r + (1.0f - c.r) * amount, c.g + (1.0f - c.g) * amount, c.b + (1.0f - c.b) * amount, c.a};
}

// Makes the node name suffix for a chip: '_', ' ' and '#' are dropped and the next character is
// capitalised, so "on_fire" gives "OnFire". The cast to unsigned char matters because toupper is
// undefined for negative char values.
std::string pascal(const std::string& key) {
    std::string out;
    bool upper = true;
    for (char c : key) {
        if (c == '_' || c == ' ' || c == '#') {
            upper = true;
            continue;
        }
        out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
        upper = false;
    }
    return out;
}

// Prefers the translated name; a key without a translation key is made readable instead, so
// "on_fire" shows as "On Fire".
std::string display_name(const std::string& key) {
    const std::string name_key = ConditionVisuals::name_key(key);
    if (!name_key.empty()) return engine::tr(name_key);
    std::string out;
    bool start = true;
    for (char c : key) {
        const char shown = c == '_' ? ' ' : c;
        out.push_back(start ? static_cast<char>(std::toupper(static_cast<unsigned char>(shown))) : shown);
        start = shown == ' ';
    }
    return out;
}

// The chip's first tooltip line: the name, and the time left unless it is sustained.
std::string short_line(const engine::Value& condition) {
    const std::string key = ConditionVisuals::condition_key(condition);
    if (ConditionVisuals::is_sustained(condition)) return display_name(key);
    // An overdue condition reads 0.0 rather than a negative time. The tooltip keeps tenths where
    // the chip rounds up: 2500 ms is 2.5 s here and 3 on the chip.
    const double seconds = std::max<double>(0.0, static_cast<double>(val::get_int(condition, "remaining_ms")) / 1000.0);
    return engine::TextFormat::format("%s \u2014 %.1f s", engine::Value::array({display_name(key), seconds}));
}

// Adds the condition's own detail lines below the short line. The general description is used only
// when there are no such lines, and if that is missing too the short line stands alone.
std::string full_tooltip(const engine::Value& condition) {
    std::string text = short_line(condition);
    std::vector<std::string> details = ConditionVisuals::detail_lines(condition);
    if (details.empty()) {
        const std::string description = ConditionVisuals::description_key(ConditionVisuals::condition_key(condition));
        if (!description.empty()) details.push_back(engine::tr(description));
    }
    for (const std::string& line : details) text += "\n" + line;
    return text;
}

// Labels made here ignore the mouse, so they do not take hover or clicks meant for the row or chip
// that holds them.
engine::Label* styled(engine::Control& parent, const char* name, const Color& colour, int size, int outline) {
    auto* label = parent.add_new<engine::Label>(name);
    PartyStatusVisuals::style_label(label, colour, size, outline);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    return label;
}

}  // namespace

// Reads a number from a record without trusting its type: anything that is not a number, and NaN
// or infinity, becomes 0. Fractions are cut toward zero, so 99.9 gives 99.
std::int64_t PartyMemberRow::whole(const Value& number) {
    if (!number.is_number()) return 0;
    if (number.is_number_integer()) return number.get<std::int64_t>();
    const double d = number.get<double>();
    if (!std::isfinite(d)) return 0;
    // Just under the largest int64 value, about 9.223e18, since casting a double outside the
    // integer's range is undefined.
    constexpr double LIMIT = 9.2e18;
    return static_cast<std::int64_t>(std::clamp(d, -LIMIT, LIMIT));
}

// Rounds up to whole seconds with a floor of 1, so a chip still listed never shows 0: 1000 ms
// gives 1, 1001 ms gives 2, and 0 or a negative time gives 1.
std::int64_t PartyMemberRow::chip_seconds(std::int64_t remaining_ms) {
    return std::max<std::int64_t>(1, (std::max<std::int64_t>(0, remaining_ms) + 999) / 1000);
}

PartyMemberRow::PartyMemberRow(std::int64_t player_id) : engine::HBoxContainer("MemberRow"), _player_id(player_id) {
    // May be null, as may the solid font inside it. Each use checks for that, and without fonts
    // the icons become empty text while the rest of the row still works.
    _fonts = SystemNotice::fonts();
    set_custom_minimum_size({0.0f, MEMBER_ROW_HEIGHT});
    add_theme_constant_override("separation", 7);
    set_mouse_filter(MouseFilter::IGNORE);
    // Starts fully transparent but keeps its width of 2, so marking the row later is a change of
    // colour alone and does not shift the layout.
    _rail = add_new<engine::ColorRect>("SupportSelection", Color{0.0f, 0.0f, 0.0f, 0.0f});
    _rail->set_custom_minimum_size({2.0f, 64.0f});
    _rail->set_mouse_filter(MouseFilter::IGNORE);
    auto* avatar = add_new<engine::PanelContainer>("Avatar");
    avatar->set_custom_minimum_size({64.0f, 64.0f});
    avatar->set_mouse_filter(MouseFilter::IGNORE);
    // The ground picture, the glyph and the frame over both; the plain track without the pictures.
    const auto picture = [&](const char* node, const char* path) {
        engine::TextureRef texture = UiTexture::get(path);
        if (!texture) return static_cast<engine::TextureRect*>(nullptr);
        auto* rect = avatar->add_new<engine::TextureRect>(node);
        rect->set_texture(std::move(texture));
        rect->set_texture_filter(engine::TextureFilter::NEAREST);
        rect->set_mouse_filter(MouseFilter::IGNORE);
        return rect;
    };
    // With a background picture the panel gets an empty style, so that no box is drawn around the
    // image.
    if (!picture("Background", AVATAR_BACKGROUND))
        avatar->add_theme_stylebox_override("panel", PartyStatusVisuals::track_style());
    else
        avatar->add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    _avatar = styled(*avatar, "AvatarIcon", AVATAR_COLOR, 24, 2);
    _avatar->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _avatar->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    if (_fonts && _fonts->solid) _avatar->add_theme_font_override("font", _fonts->solid);
    // Added after the glyph so that it lies over it. It stays null when the picture cannot be
    // loaded, which is why _apply_presentation() checks it.
    _avatar_frame = picture("FrameTexture", AVATAR_FRAME);
    auto* info = add_new<engine::VBoxContainer>("Info");
    info->add_theme_constant_override("separation", 3);
    info->set_h_size_flags(SIZE_EXPAND_FILL);
    info->set_custom_minimum_size({static_cast<float>(PixelResourceBar::MINIMUM_WIDTH), 0.0f});
    info->set_mouse_filter(MouseFilter::IGNORE);
    auto* header = info->add_new<engine::HBoxContainer>("Header");
    header->add_theme_constant_override("separation", 4);
    header->set_mouse_filter(MouseFilter::IGNORE);
    _name = styled(*header, "Name", PartyStatusVisuals::NAME_COLOR, 12, 2);
    // The name takes the spare width and is shortened with an ellipsis, which leaves room for the
    // crown and level beside it.
    _name->set_h_size_flags(SIZE_EXPAND_FILL);
    _name->set_clip_text(true);
    _name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    _crown = styled(*header, "LeaderIcon", PartyStatusVisuals::GOLD_COLOR, 9, 0);
    if (_fonts && _fonts->solid) _crown->add_theme_font_override("font", _fonts->solid);
    _crown->set_text(_fonts ? _fonts->glyph("crown") : "");
    _level = styled(*header, "Level", PartyStatusVisuals::MUTED_COLOR, 9, 2);
    for (const char* bar_name : BAR_NAMES) {
        auto* track = info->add_new<engine::Control>(bar_name);
        track->set_custom_minimum_size({static_cast<float>(PixelResourceBar::MINIMUM_WIDTH), BAR_HEIGHT});
        track->set_mouse_filter(MouseFilter::IGNORE);
        auto* bar = track->add_new<PixelResourceBar>("Bar");
        bar->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
        bar->set_fill_texture(UiTexture::get(std::string(bar_name) == "HP" ? PixelResourceBar::HP_FILL
                                                                            : PixelResourceBar::MANA_FILL));
        bar->set_mouse_filter(MouseFilter::IGNORE);
        engine::Label* value = styled(*track, "Value", PartyStatusVisuals::VALUE_COLOR, 10, 2);
        value->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
        value->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        value->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    }
    _conditions = info->add_new<engine::HFlowContainer>("Conditions");
    _conditions->add_theme_constant_override("h_separation", 3);
    _conditions->add_theme_constant_override("v_separation", 3);
    _conditions->set_mouse_filter(MouseFilter::PASS);
    _conditions->set_visible(false);
    // The handlers just record the flag; _apply_presentation() decides whether it counts. A row
    // that cannot be picked thus keeps its flags but shows no highlight.
    mouse_entered.connect(this, [this] { _hovered = true; _apply_presentation(); });
    mouse_exited.connect(this, [this] { _hovered = false; _apply_presentation(); });
    focus_entered.connect(this, [this] { _focused = true; _apply_presentation(); });
    focus_exited.connect(this, [this] { _focused = false; _apply_presentation(); });
}

// Expects the whole record each time, because an absent field falls back to a default instead of
// keeping its last value: online, name "?", level 1, zero for the bars and no conditions.
void PartyMemberRow::update(const Value& member, std::int64_t leader_id, std::int64_t own_id) {
    _online = val::get_bool(member, "online", true);
    // Must be set before _apply_presentation() runs below. Offline members, id 0 and the player's
    // own row cannot be picked.
    _selectable = _online && _player_id != 0 && _player_id != own_id;
    _avatar->set_text(_fonts ? _fonts->glyph(_online ? "user" : "user-slash") : "");
    set_modulate({1.0f, 1.0f, 1.0f, _online ? 1.0f : 0.45f});
    _name->set_text(val::get_string(member, "name", "?"));
    _level->set_text(_online ? engine::tr("HUD_LEVEL_SHORT") + " " + std::to_string(val::get_int(member, "level", 1))
                             : engine::tr("PARTY_MEMBER_OFFLINE"));
    // A leader id of 0 means no leader, so the crown stays hidden even on a row whose own id is 0.
    _crown->set_visible(leader_id != 0 && leader_id == _player_id);
    _fill_bar("HP", member.is_object() && member.contains("hp") ? member["hp"] : Value(0),
              member.is_object() && member.contains("max_hp") ? member["max_hp"] : Value(0));
    _fill_bar("Mana", member.is_object() && member.contains("mana") ? member["mana"] : Value(0),
              member.is_object() && member.contains("max_mana") ? member["max_mana"] : Value(0));
    _sync_chips(member.is_object() && member.contains("active_conditions") ? member["active_conditions"] : Value());
    _apply_presentation();
}

void PartyMemberRow::_fill_bar(const char* name, const Value& value, const Value& maximum) {
    auto* bar = get_node_as<engine::ProgressBar>(std::string("Info/") + name + "/Bar");
    auto* label = get_node_as<engine::Label>(std::string("Info/") + name + "/Value");
    if (!bar || !label) return;
    const std::int64_t now = whole(value), most = whole(maximum);
    // The bar's range is at least 1 even when the maximum is 0 or missing, and its value is kept
    // inside that range. The label shows the unclamped numbers: 120 of 100 fills the bar and reads
    // "120 / 100", while a missing pair gives an empty bar and "0 / 0".
    const double top = static_cast<double>(std::max<std::int64_t>(1, most));
    bar->set_max(top);
    bar->set_value(std::clamp(static_cast<double>(now), 0.0, top));
    label->set_text(engine::TextFormat::format("%d / %d", Value::array({now, most})));
    const char* key = std::string(name) == "HP" ? "COMMUNITY_MEMBER_HP" : "COMMUNITY_MEMBER_MANA";
    bar->set_tooltip_text(engine::TextFormat::format(engine::tr(key), Value::array({now, most})));
}

// Works in two stages: chip nodes are rebuilt only when the set of shown conditions changes, then
// times and tooltips are written into the existing nodes on every call.
void PartyMemberRow::_sync_chips(const Value& conditions) {
    // Caps how many entries are read before sorting, which bounds the work for a very long list. A
    // value that is not an array leaves the list empty and so clears the strip.
    Value list = Value::array();
    if (conditions.is_array())
        for (std::size_t i = 0; i < conditions.size() && i < MAX_CONDITIONS_READ; ++i) list.push_back(conditions[i]);
    const std::vector<Value> active = ConditionVisuals::sorted_active(list);
    if (active.empty()) {
        while (_conditions->get_child_count() > 0) _conditions->remove_child(_conditions->get_child(0));
        _conditions->set_visible(false);
        // Needed along with removing the chips: if the same conditions came back, an old signature
        // would match and no chips would be built.
        _chip_signature.clear();
        return;
    }
    const bool overflow = active.size() > MAX_CONDITION_CHIPS;
    // The overflow counter takes up one of the places. With a cap of 6, for example, 8 conditions
    // give 5 chips and "+3", while exactly 6 give 6 chips and no counter.
    const std::size_t chips = overflow ? MAX_CONDITION_CHIPS - 1 : active.size();
    // Holds key and source in display order, plus the hidden count, but not the remaining time. A
    // ticking timer therefore keeps the nodes, while a new order or source rebuilds them, so child
    // i always belongs to active[i].
    std::string signature;
    for (std::size_t i = 0; i < chips; ++i)
        signature += ConditionVisuals::condition_key(active[i]) + ":" + val::get_string(active[i], "source_id") + "\x1f";
    if (overflow) signature += "+" + std::to_string(active.size() - chips);
    if (signature != _chip_signature) {
        _chip_signature = signature;
        ++_chips_rebuilt;
        while (_conditions->get_child_count() > 0) _conditions->remove_child(_conditions->get_child(0));
        for (std::size_t i = 0; i < chips; ++i) {
            const std::string key = ConditionVisuals::condition_key(active[i]);
            // The name comes from the key alone, so the same condition from two sources asks for
            // the same name twice. The refresh below therefore finds chips by index.
            auto* chip = _conditions->add_new<engine::HBoxContainer>("Condition_" + pascal(key));
            chip->set_custom_minimum_size({30.0f, 17.0f});
            chip->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
            chip->add_theme_constant_override("separation", 1);
            chip->set_mouse_filter(MouseFilter::PASS);
            engine::Label* icon = styled(*chip, "Icon", ConditionVisuals::color(key), 12, 2);
            if (_fonts && _fonts->solid) icon->add_theme_font_override("font", _fonts->solid);
            icon->set_text(_fonts ? _fonts->glyph(ConditionVisuals::icon_name(key)) : "");
            engine::Label* time = styled(*chip, "Time", CHIP_TIME_COLOR, 8, 1);
            time->set_custom_minimum_size({13.0f, 0.0f});
            time->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
        }
        if (overflow) {
            auto* more = _conditions->add_new<engine::HBoxContainer>("ConditionOverflow");
            more->set_custom_minimum_size({28.0f, 17.0f});
            more->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
            more->set_mouse_filter(MouseFilter::PASS);
            styled(*more, "Count", PartyStatusVisuals::MUTED_COLOR, 8, 1);
        }
    }
    _conditions->set_visible(true);
    // The numbers are the record's: rewritten on every update, never counted down here.
    for (std::size_t i = 0; i < chips; ++i) {
        auto* chip = dynamic_cast<engine::Control*>(_conditions->get_child(static_cast<int>(i)));
        if (!chip) continue;
        const bool sustained = ConditionVisuals::is_sustained(active[i]);
        auto* time = chip->get_node_as<engine::Label>("Time");
        // Set on each update because the signature does not record whether a condition is
        // sustained.
        time->set_visible(!sustained);
        time->set_text(std::to_string(chip_seconds(val::get_int(active[i], "remaining_ms"))));
        chip->set_tooltip_text(full_tooltip(active[i]));
    }
    if (overflow) {
        // The counter was added after the chips, so its child index equals their number.
        auto* more = dynamic_cast<engine::Control*>(_conditions->get_child(static_cast<int>(chips)));
        if (!more) return;
        more->get_node_as<engine::Label>("Count")->set_text("+" + std::to_string(active.size() - chips));
        std::string tooltip = engine::tr("PARTY_CONDITIONS_MORE");
        // Lists the conditions that got no chip, starting at the first one left out.
        for (std::size_t i = chips; i < active.size(); ++i) tooltip += "\n\n" + short_line(active[i]);
        more->set_tooltip_text(tooltip);
    }
}

// Keeps the id even if it is another player's or this row cannot be picked now; whether it applies
// is worked out in _apply_presentation().
void PartyMemberRow::set_support_target(std::int64_t target_id) {
    _support_target = target_id;
    _apply_presentation();
}

void PartyMemberRow::_apply_presentation() {
    // Recomputed from the stored target, so a chosen member who goes offline loses the mark and
    // regains it on the update that brings them back online.
    _selected = _selectable && _support_target != 0 && _support_target == _player_id;
    const bool highlighted = _selectable && (_hovered || _focused);
    Color rail{0.0f, 0.0f, 0.0f, 0.0f};
    Color name = PartyStatusVisuals::NAME_COLOR;
    Color frame{1.0f, 1.0f, 1.0f, 1.0f};
    // Selection wins over hover and focus, so pointing at the chosen row does not change its
    // colours.
    if (_selected) {
        rail = PartyPanel::SUPPORT_BLUE;
        name = toward_white(PartyPanel::SUPPORT_BLUE, 0.24f);
        frame = name;
    } else if (highlighted) {
        rail = SUPPORT_BLUE_SOFT;
        name = toward_white(PartyStatusVisuals::NAME_COLOR, 0.16f);
        // Factors above 1 brighten the frame picture beyond its own colours, red the most, for a
        // warm glow.
        frame = Color{1.2f, 1.15f, 1.05f, 1.0f};
    }
    _rail->set_color(rail);
    if (_avatar_frame) _avatar_frame->set_self_modulate(frame);
    _name->add_theme_color_override("font_color", name);
    // Mouse, focus, cursor and hint follow the same flag, so a row that cannot be picked takes
    // neither clicks nor keyboard focus.
    set_mouse_filter(_selectable ? MouseFilter::STOP : MouseFilter::IGNORE);
    set_focus_mode(_selectable ? FocusMode::ALL : FocusMode::NONE);
    set_default_cursor_shape(_selectable ? engine::CursorShape::POINTING_HAND : engine::CursorShape::ARROW);
    set_tooltip_text(_selectable ? engine::tr("PARTY_SUPPORT_TARGET_HINT") : "");
}

void PartyMemberRow::_gui_input(engine::InputEvent& event) {
    // Checked here as well, so an event that still reaches the row cannot activate it.
    if (!_selectable) return;
    bool activate = false;
    if (const auto* press = dynamic_cast<const engine::InputEventMouseButton*>(&event))
        activate = press->pressed && press->button == engine::MouseButton::LEFT;
    if (const auto* key = dynamic_cast<const engine::InputEventKey*>(&event))
        activate = key->pressed && !key->echo &&
                   (key->keycode == engine::Key::ENTER || key->keycode == engine::Key::KP_ENTER ||
                    key->keycode == engine::Key::SPACE);
    if (!activate) return;
    // Marked as handled before the signal goes out, so listeners run with the event already
    // consumed.
    event.set_handled();
    activated.emit(_player_id);
}

}  // namespace game
