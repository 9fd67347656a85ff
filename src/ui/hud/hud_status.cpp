// The HUD's row of status icons under the own status window's bars: the safe
// zone, combat and combat-lock icons, then one icon per active condition in
// display order, counted down locally between the server's lists.

#include <algorithm>
#include <cctype>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Label.h"
#include "src/ui/notice_fonts.h"
#include "src/ui/system_notice.h"
#include "src/stores/condition_visuals.h"
#include "src/ui/hud/hud.h"

namespace game {

using engine::Control;
using engine::Label;
namespace val = engine::val;

namespace {

std::int64_t now_ms() { return static_cast<std::int64_t>(engine::Clock::ticks_msec()); }

// Skips the setter when the text is the same, as the countdown comes through here repeatedly.
void set_tooltip_if_changed(Label* label, std::string text) {
    if (label->get_tooltip_text() != text) label->set_tooltip_text(std::move(text));
}

}  // namespace

// Builds the node name from the catalog key, without the prefix for unknown keys: "slow_poison"
// becomes "SlowPoisonCondition", and an empty key gives just "Condition".
std::string HUD::condition_node_name(std::string_view key) {
    if (key.starts_with(ConditionVisuals::UNKNOWN_KEY_PREFIX)) key.remove_prefix(ConditionVisuals::UNKNOWN_KEY_PREFIX.size());
    std::string name;
    bool start = true;
    for (char c : key) {
        if (c == '_' || c == ' ' || c == '-') {
            start = true;
            continue;
        }
        // Node names keep to letters and digits; anything else in a catalog key is dropped.
        if (!std::isalnum(static_cast<unsigned char>(c))) continue;
        // Only the first letter of each word is raised; the rest keep their case, so "burnDOT"
        // becomes "BurnDOT".
        name += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = false;
    }
    return name + "Condition";
}

namespace {

std::string condition_text(const std::string& key, const engine::Value& record) {
    std::string text = engine::tr(ConditionVisuals::name_key(key));
    text += "\n" + engine::tr(ConditionVisuals::description_key(key));
    for (const std::string& line : ConditionVisuals::detail_lines(record)) text += "\n" + line;
    return text;
}

// Rounds to the nearest tenth of a second: 1249 ms gives 12, 1250 ms gives 13. Negative times
// count as 0.
std::int64_t tenths_of(std::int64_t remaining_ms) { return (std::max<std::int64_t>(0, remaining_ms) + 50) / 100; }

std::string with_time(const std::string& text, std::int64_t tenths) {
    return text + "\n" + engine::TextFormat::format("%.1f s", static_cast<double>(tenths) / 10.0);
}

}  // namespace

std::string HUD::condition_tooltip(const std::string& key, const Value& record, std::optional<std::int64_t> remaining_ms) {
    const std::string text = condition_text(key, record);
    return remaining_ms ? with_time(text, tenths_of(*remaining_ms)) : text;
}

// Writes one icon's tooltip from two caches: the translated text and the last tenth shown. `force`
// rebuilds both, which is needed when the record or the translation may have changed; otherwise a
// call within the same tenth ends early.
void HUD::_write_condition_tooltip(const std::string& key, std::optional<std::int64_t> remaining_ms, bool force) {
    auto found = condition_labels.find(key);
    Label* icon = found == condition_labels.end() ? nullptr : found->second.get();
    if (!icon) return;
    // The record must already be in _conditions, since the text is built from it.
    if (force || !_condition_texts.contains(key)) _condition_texts[key] = condition_text(key, _conditions[key]);
    const std::string& text = _condition_texts[key];
    if (!remaining_ms) {
        // A condition without a time forgets its last tenth, so a later countdown starts by
        // writing its tooltip.
        _condition_tenths.erase(key);
        set_tooltip_if_changed(icon, text);
        return;
    }
    const std::int64_t tenths = tenths_of(*remaining_ms);
    const auto shown = _condition_tenths.find(key);
    if (!force && shown != _condition_tenths.end() && shown->second == tenths) return;
    _condition_tenths[key] = tenths;
    set_tooltip_if_changed(icon, with_time(text, tenths));
}

// Drops the condition's data but only hides its icon, which stays in condition_labels for
// _condition_icon() to reuse. `key` must not refer to a key inside the maps erased here, as it is
// still read after the first erase.
void HUD::_forget_condition(const std::string& key) {
    _conditions.erase(key);
    _condition_deadlines.erase(key);
    _condition_texts.erase(key);
    _condition_tenths.erase(key);
    if (auto found = condition_labels.find(key); found != condition_labels.end())
        if (Label* icon = found->second.get()) icon->hide();
}

// Needs _status_indicator_row to be set, and reads _icon_fonts. The icon starts hidden; callers
// show it when its state applies.
Label* HUD::_make_status_icon(const std::string& name, const Color& color, const std::string& tooltip) {
    Control* row = _status_indicator_row.get();
    auto* icon = row->add_new<Label>(name);
    icon->set_custom_minimum_size({PVP_ZONE_ICON_SIZE, PVP_ZONE_ICON_SIZE});
    icon->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    icon->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    icon->add_theme_font_size_override("font_size", STATUS_ICON_FONT_SIZE);
    icon->add_theme_color_override("font_color", color);
    if (_icon_fonts && _icon_fonts->solid) icon->add_theme_font_override("font", _icon_fonts->solid);
    // The icon passes clicks on and still shows its tooltip.
    icon->set_mouse_filter(MouseFilter::PASS);
    icon->set_tooltip_text(tooltip);
    icon->hide();
    return icon;
}

void HUD::_build_status_indicators() {
    auto* panel = get_node_as<Control>("Control/PlayerStatusPanel");
    auto* row = panel ? panel->get_node_as<Control>(STATUS_ROW_PATH) : nullptr;
    if (!row) return;
    // The row and the fonts are stored before the first icon is made, because _make_status_icon()
    // reads both.
    _status_indicator_row = row;
    row->set_mouse_filter(MouseFilter::PASS);
    row->add_theme_constant_override("h_separation", STATUS_ICON_SEPARATION);
    _icon_fonts = SystemNotice::fonts();
    auto glyph = [this](Label* icon) {
        icon->set_text(_icon_fonts->glyph(FIXED_ICON_GLYPH));
        return icon;
    };
    pvp_zone_label = glyph(_make_status_icon("PvPZoneIndicator", PVP_ZONE_SAFE_COLOR, engine::tr("HUD_TOOLTIP_SAFE_ZONE")));
    combat_status_label =
        glyph(_make_status_icon("CombatStatusIndicator", COMBAT_STATUS_COLOR, engine::tr("HUD_TOOLTIP_IN_COMBAT")));
    // The lock icon is added last of the fixed three, and the condition icons are placed right
    // after it.
    pvp_lock_label = glyph(_make_status_icon("PvPLockIndicator", PVP_LOCK_COLOR, engine::tr("HUD_TOOLTIP_PVP_LOCK")));
}

void HUD::_on_pvp_zone_changed(const std::string& zone) {
    if (Label* icon = pvp_zone_label.get()) icon->set_visible(zone == "safe");
}

void HUD::_on_combat_status_changed(bool in_combat, bool pvp_locked) {
    _combat_in_progress = in_combat;
    _pvp_locked = pvp_locked;
    if (Label* icon = combat_status_label.get()) icon->set_visible(in_combat);
    if (Label* icon = pvp_lock_label.get()) icon->set_visible(pvp_locked);
}

Label* HUD::_condition_icon(const std::string& key) {
    if (auto found = condition_labels.find(key); found != condition_labels.end() && found->second.get())
        return found->second.get();
    // The name alone serves as a first tooltip; _apply_active_conditions() replaces it with the
    // full text.
    Label* icon = _make_status_icon(condition_node_name(key), ConditionVisuals::color(key),
                                    engine::tr(ConditionVisuals::name_key(key)));
    icon->set_text(_icon_fonts ? _icon_fonts->glyph(ConditionVisuals::icon_name(key)) : "");
    condition_labels[key] = icon;
    return icon;
}

// Takes the server's list as the complete state: conditions not in it are forgotten, and a value
// that is no array clears them all. The input is capped before sorting to bound the work, and the
// icons after it, so the first in display order are kept.
void HUD::_apply_active_conditions(const Value& conditions) {
    Value list = Value::array();
    if (conditions.is_array()) {
        const std::size_t read = std::min(conditions.size(), MAX_CONDITIONS_READ);
        for (std::size_t i = 0; i < read; ++i) list.push_back(conditions[i]);
    }
    std::vector<Value> active = ConditionVisuals::sorted_active(list);
    if (active.size() > MAX_CONDITION_ICONS) active.resize(MAX_CONDITION_ICONS);
    std::vector<std::string> keys;
    keys.reserve(active.size());
    for (const Value& record : active) keys.push_back(ConditionVisuals::condition_key(record));

    std::vector<std::string> gone;
    for (const auto& [key, icon] : condition_labels)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) gone.push_back(key);
    // Done before the row check, so old conditions are dropped even when there is no row to draw
    // in.
    for (const std::string& key : gone) _forget_condition(key);
    Control* row = _status_indicator_row.get();
    if (!row) return;
    const std::int64_t now = now_ms();
    int place = 0;
    // With the lock icon at index 2, the first condition goes to 3, the next to 4. Moving each
    // icon in turn also puts reused ones in the new order.
    if (Label* lock = pvp_lock_label.get()) place = lock->get_index() + 1;
    for (std::size_t i = 0; i < active.size(); ++i) {
        const std::string& key = keys[i];
        const Value& record = active[i];
        Label* icon = _condition_icon(key);
        row->move_child(icon, place++);
        icon->show();
        _conditions[key] = record;
        if (ConditionVisuals::is_sustained(record)) {
            // A condition that was timed before may now be sustained; its old deadline would
            // otherwise still expire it.
            _condition_deadlines.erase(key);
            _write_condition_tooltip(key, std::nullopt, true);
        } else {
            const std::int64_t remaining = std::max<std::int64_t>(0, val::get_int(record, "remaining_ms"));
            // Kept as a point on the local clock: 2500 ms left at tick 10000 gives 12500. Each new
            // list sets it afresh, which corrects any drift.
            _condition_deadlines[key] = now + remaining;
            _write_condition_tooltip(key, remaining, true);
        }
    }
}

// Goes through the empty list, so clearing follows the same path as a list that no longer names a
// condition.
void HUD::_clear_active_conditions() { _apply_active_conditions(Value::array()); }

void HUD::_update_active_condition_indicators() {
    if (_condition_deadlines.empty()) return;
    const std::int64_t now = now_ms();
    // Expired keys are copied and forgotten after the loop, since _forget_condition() erases from
    // the map being walked here.
    std::vector<std::string> expired;
    for (const auto& [key, deadline] : _condition_deadlines) {
        const std::int64_t remaining = deadline - now;
        if (remaining <= 0) expired.push_back(key);
        else _write_condition_tooltip(key, remaining, false);
    }
    for (const std::string& key : expired) _forget_condition(key);
}

// Forces each text to be built again, as the cached ones hold translated strings. A deadline
// already past shows 0.0 s until the countdown removes it.
void HUD::_refresh_condition_tooltips() {
    const std::int64_t now = now_ms();
    for (const auto& [key, record] : _conditions) {
        const auto deadline = _condition_deadlines.find(key);
        _write_condition_tooltip(key, deadline == _condition_deadlines.end() ? std::nullopt
                                                                             : std::optional(deadline->second - now),
                                 true);
    }
}

}  // namespace game
