/*
 * Turns the fields of an item into rows of text by walking one table of rules, `ROWS`. For each
 * rule `is_shown` decides whether the row appears and `row_runs` builds it as a list of small
 * styled pieces. The tooltip joins those pieces into one string and adds a glyph and a colour,
 * while the log keeps them apart. Socket upgrades follow their sockets row, with bonuses that
 * `bonus_runs` reads from the catalog. Nothing is stored between calls, so the rows depend on the
 * given fields, the catalog and the current translations.
 */
#include "src/stores/item_stat_rows.h"

#include <cmath>
#include <cstdio>

#include "engine/i18n/TranslationServer.h"
#include "src/stores/items_db.h"

namespace game {

using engine::Color;
using engine::Value;
namespace val = engine::val;

namespace {

struct VisualEntry {
    std::string_view key;
    std::string_view glyph;
    Color color;
};

// Found by key, so the order here has no effect on the display; the order of rows comes from
// `ROWS`.
constexpr VisualEntry STAT_VISUALS[] = {
    {"max_hp", "+", {0.34f, 0.86f, 0.42f}},
    {"max_mana", "\u2726", {0.28f, 0.62f, 1.0f}},
    {"action_points", "\u25C6", {0.96f, 0.73f, 0.2f}},
    {"attack", "\u25C6", {0.92f, 0.3f, 0.22f}},
    {"attack_range", "\u2922", {0.86f, 0.52f, 0.28f}},
    {"hands", "\u270B", {0.78f, 0.68f, 0.5f}},
    {"ammo_type", "\u27A4", {0.7f, 0.72f, 0.8f}},
    {"magic_power", "\u2726", {0.48f, 0.48f, 1.0f}},
    {"mana_cost", "\u2727", {0.28f, 0.62f, 1.0f}},
    {"defense", "\u25C8", {0.96f, 0.73f, 0.2f}},
    {"magic_defense", "\u25C7", {0.48f, 0.66f, 1.0f}},
    {"capacity", "\u25A3", {0.76f, 0.62f, 0.32f}},
    {"sockets", "\u25C7", {0.46f, 0.78f, 0.94f}},
    {"crit_chance", "\u2725", {0.92f, 0.2f, 0.24f}},
    {"crit_damage", "\u2726", {1.0f, 0.36f, 0.22f}},
    {"hit_chance", "\u25CE", {0.9f, 0.78f, 0.32f}},
    {"dodge_chance", "\u25C7", {0.3f, 0.78f, 0.92f}},
    {"attack_speed", "\u00BB", {0.38f, 0.86f, 0.74f}},
    {"movement_speed", "\u279C", {0.42f, 0.84f, 0.54f}},
    {"double_hit_chance", "\u2726", {0.95f, 0.42f, 0.22f}},
    {"cooldown_reduction", "\u25F7", {0.18f, 0.8f, 0.82f}},
    {"restore_hp", "+", {0.34f, 0.86f, 0.42f}},
    {"restore_mana", "\u2726", {0.28f, 0.62f, 1.0f}},
    {"hp_regen_bonus", "+", {0.34f, 0.86f, 0.42f}},
    {"mana_regen_bonus", "\u2726", {0.28f, 0.62f, 1.0f}},
    {"weight", "\u25B0", {0.86f, 0.74f, 0.4f}},
    {"value", "\u25CF", {0.96f, 0.78f, 0.3f}},
    {"level", "\u2605", {0.96f, 0.73f, 0.2f}},
};
// Given for a key without an entry above, so a new stat still gets a glyph and a colour.
constexpr VisualEntry FALLBACK_VISUAL = {"", "\u25C6", {0.78f, 0.72f, 0.58f}};

constexpr Color SOCKET_ATTACK_COLOR = {0.96f, 0.42f, 0.24f};
constexpr Color SOCKET_OTHER_COLOR = {0.34f, 0.82f, 0.72f};

// When a row shows, and how its value is written.
enum class Shown { INT_ABOVE_0, EQUALS_2, TEXT, REAL_NOT_0, REAL_ABOVE_0, SOCKETS };
// Written out, the less plain forms are: PERCENT_1 "+5.0%", REAL_2 "+1.25", SIGNED "+10" or
// "+2.5", REGEN "+2/s (10 s)" and SOCKETS "1 / 3". A new form needs its own case in `row_runs`, or
// its row ends after the colon.
enum class Form { INT, SIGNED_INT, PERCENT_1, REAL_2, SIGNED, SIGNED_PERCENT, REGEN, LABEL_ONLY, TEXT, SOCKETS, WEIGHT };

// `key` does two jobs: it names the item field to read and the entry in `STAT_VISUALS`.
struct RowRule {
    std::string_view key;
    Shown shown;
    Form form;
    std::string_view label;
    bool tooltip;  // value and weight stand in the tooltip's footer, not among its rows
};

// The order here is the order on screen and in the log. Moving a line moves the row in both; the
// last two lines reach only the log rows.
constexpr RowRule ROWS[] = {
    {"attack", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_ATTACK", true},
    {"attack_range", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_ATTACK_RANGE", true},
    {"hands", Shown::EQUALS_2, Form::LABEL_ONLY, "ITEM_TOOLTIP_TWO_HANDED", true},
    {"ammo_type", Shown::TEXT, Form::TEXT, "ITEM_TOOLTIP_AMMO_TYPE", true},
    {"magic_power", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_MAGIC_POWER", true},
    {"mana_cost", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_MANA_COST", true},
    {"defense", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_DEFENSE", true},
    {"max_hp", Shown::INT_ABOVE_0, Form::SIGNED_INT, "ITEM_TOOLTIP_MAX_HP", true},
    {"capacity", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_CAPACITY", true},
    {"sockets", Shown::SOCKETS, Form::SOCKETS, "ITEM_TOOLTIP_SOCKETS", true},
    {"crit_chance", Shown::REAL_NOT_0, Form::PERCENT_1, "ITEM_TOOLTIP_CRIT_CHANCE", true},
    {"crit_damage", Shown::REAL_NOT_0, Form::PERCENT_1, "ITEM_TOOLTIP_CRIT_DAMAGE", true},
    {"hit_chance", Shown::REAL_NOT_0, Form::PERCENT_1, "ITEM_TOOLTIP_HIT_CHANCE", true},
    {"dodge_chance", Shown::REAL_NOT_0, Form::PERCENT_1, "ITEM_TOOLTIP_DODGE_CHANCE", true},
    {"attack_speed", Shown::REAL_NOT_0, Form::REAL_2, "ITEM_TOOLTIP_ATTACK_SPEED", true},
    {"movement_speed", Shown::REAL_NOT_0, Form::SIGNED, "ITEM_TOOLTIP_MOVEMENT_SPEED", true},
    {"double_hit_chance", Shown::REAL_NOT_0, Form::SIGNED_PERCENT, "ITEM_TOOLTIP_DOUBLE_HIT_CHANCE", true},
    {"cooldown_reduction", Shown::REAL_NOT_0, Form::PERCENT_1, "ITEM_TOOLTIP_COOLDOWN_REDUCTION", true},
    {"restore_hp", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_RESTORE_HP", true},
    {"restore_mana", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_RESTORE_MANA", true},
    {"hp_regen_bonus", Shown::REAL_ABOVE_0, Form::REGEN, "ITEM_TOOLTIP_HP_REGEN", true},
    {"mana_regen_bonus", Shown::REAL_ABOVE_0, Form::REGEN, "ITEM_TOOLTIP_MANA_REGEN", true},
    {"value", Shown::INT_ABOVE_0, Form::INT, "ITEM_TOOLTIP_VALUE", false},
    {"weight", Shown::REAL_ABOVE_0, Form::WEIGHT, "ITEM_TOOLTIP_WEIGHT", false},
};

// The bonuses of a socket upgrade, in their order.
struct BonusRule {
    std::string_view key;
    // Selects how the field is read: as a real number shown by `signed_number`, or as an integer.
    bool real;
    bool percent;
    std::string_view label;
};
// These keys are read from the upgrade's catalog entry, not from the item that holds it.
constexpr BonusRule BONUSES[] = {
    {"attack", false, false, "ITEM_TOOLTIP_ATTACK"},
    {"defense", false, false, "ITEM_TOOLTIP_DEFENSE"},
    {"max_hp", false, false, "ITEM_TOOLTIP_MAX_HP"},
    {"movement_speed", true, false, "ITEM_TOOLTIP_MOVEMENT_SPEED"},
    {"double_hit_chance", true, true, "ITEM_TOOLTIP_DOUBLE_HIT_CHANCE"},
};

// Every piece carries a kind for its style and a text. `join_texts` depends on the text being
// there.
Value run(std::string_view kind, std::string text) { return {{"kind", kind}, {"text", std::move(text)}}; }
Value secondary(std::string text) { return run("secondary", std::move(text)); }
Value value_run(std::string text) { return run("value", std::move(text)); }

// The format must take exactly one double. Output beyond 63 characters is cut, which only very
// large numbers reach.
std::string printf_real(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Zero gets a plus sign, "+0"; for negative numbers the minus comes from `to_string`.
std::string signed_int(std::int64_t value) { return (value >= 0 ? "+" : "") + std::to_string(value); }

// Kind and grade are lost here, so this serves plain text only.
std::string join_texts(const Value& runs) {
    std::string out;
    for (const Value& r : runs) out += val::get_string(r, "text");
    return out;
}

bool is_shown(const RowRule& rule, const Value& fields) {
    switch (rule.shown) {
        case Shown::INT_ABOVE_0: return val::get_int(fields, rule.key) > 0;
        case Shown::EQUALS_2: return val::get_int(fields, rule.key) == 2;
        case Shown::TEXT: return !val::get_string(fields, rule.key).empty();
        // Negative values pass here, unlike in the ABOVE_0 cases: a dodge chance of -2.5 is a
        // penalty the player has to see.
        case Shown::REAL_NOT_0: return val::get_float(fields, rule.key) != 0.0;
        case Shown::REAL_ABOVE_0: return val::get_float(fields, rule.key) > 0.0;
        case Shown::SOCKETS:
            // Upgrades already in place show the row even without any capacity, so their own rows
            // still have a heading.
            return ItemsDB::socket_capacity(fields) > 0 ||
                   !ItemsDB::normalize_socketed(val::get(fields, "socketed")).empty();
    }
    return false;
}

// The runs of one labelled row.
Value row_runs(const RowRule& rule, const Value& fields) {
    const std::string label = engine::tr(rule.label);
    // The label says it all, so it stands without a colon or a value. This must come before the
    // runs below, which begin with label and colon.
    if (rule.form == Form::LABEL_ONLY) return Value::array({secondary(label)});
    Value runs = Value::array({secondary(label), secondary(": ")});
    const double real = val::get_float(fields, rule.key);
    switch (rule.form) {
        case Form::INT: runs.push_back(value_run(std::to_string(val::get_int(fields, rule.key)))); break;
        case Form::SIGNED_INT: runs.push_back(value_run(signed_int(val::get_int(fields, rule.key)))); break;
        case Form::TEXT: runs.push_back(value_run(val::get_string(fields, rule.key))); break;
        case Form::PERCENT_1:
            runs.push_back(value_run(printf_real("%+.1f", real)));
            runs.push_back(secondary("%"));
            break;
        case Form::REAL_2: runs.push_back(value_run(printf_real("%+.2f", real))); break;
        case Form::SIGNED: runs.push_back(value_run(ItemStatRows::signed_number(real))); break;
        case Form::SIGNED_PERCENT:
            runs.push_back(value_run(ItemStatRows::signed_number(real)));
            runs.push_back(secondary("%"));
            break;
        case Form::REGEN: {
            // The duration comes from a second field, in milliseconds, and is rounded to whole
            // seconds: 10400 gives 10, and 2500 gives 3, as halves round away from zero.
            const double seconds = std::round(val::get_float(fields, "regen_duration_ms") / 1000.0);
            runs.push_back(value_run(ItemStatRows::signed_number(real)));
            runs.push_back(secondary("/s ("));
            runs.push_back(value_run(std::to_string(static_cast<long long>(seconds))));
            runs.push_back(secondary(" s)"));
            break;
        }
        case Form::SOCKETS:
            // Counts the normalized list, so empty entries do not show as filled sockets.
            runs.push_back(value_run(std::to_string(ItemsDB::normalize_socketed(val::get(fields, "socketed")).size())));
            runs.push_back(secondary(" / "));
            runs.push_back(value_run(std::to_string(ItemsDB::socket_capacity(fields))));
            break;
        case Form::WEIGHT: runs.push_back(value_run(ItemStatRows::format_weight(real))); break;
        // Already answered above; the case is here so that the switch names every form.
        case Form::LABEL_ONLY: break;
    }
    return runs;
}

}  // namespace

// Returns copies, so the caller does not depend on the tables.
StatVisual ItemStatRows::stat_visual(std::string_view key) {
    for (const VisualEntry& entry : STAT_VISUALS)
        if (entry.key == key) return {std::string(entry.glyph), entry.color};
    return {std::string(FALLBACK_VISUAL.glyph), FALLBACK_VISUAL.color};
}

std::string ItemStatRows::signed_number(double value) {
    // Whole values lose their decimals: 10.0 gives "+10", while 2.5 gives "+2.5" and 2.96 rounds
    // to "+3.0". Infinity would pass the `floor` test, so `isfinite` comes first, and the limit of
    // 1e15 keeps the cast within 64 bits.
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15)
        return signed_int(static_cast<std::int64_t>(value));
    return printf_real("%+.1f", value);
}

std::string ItemStatRows::format_weight(double weight) {
    // The same test as in `signed_number`, but without a plus sign, since a weight is an amount
    // and not a bonus.
    if (std::isfinite(weight) && std::floor(weight) == weight && std::fabs(weight) < 1e15)
        return std::to_string(static_cast<long long>(weight));
    return printf_real("%.1f", weight);
}

// Builds the pieces for the bonuses that are not zero, in the order of `BONUSES`. Both the tooltip
// text and the log row come from here, so their wording cannot drift apart. An empty array means
// there is nothing to show, and callers test for that.
Value ItemStatRows::bonus_runs(std::string_view def_id) const {
    const Value& def = _items.get_def(def_id);
    Value runs = Value::array();
    for (const BonusRule& bonus : BONUSES) {
        std::string text;
        if (bonus.real) {
            const double v = val::get_float(def, bonus.key);
            if (v == 0.0) continue;
            text = signed_number(v);
        } else {
            const std::int64_t v = val::get_int(def, bonus.key);
            if (v == 0) continue;
            text = signed_int(v);
        }
        // The comma depends on what has been written so far, not on the position in the table,
        // because zero bonuses are skipped. If only the second and third bonus are set, the text
        // still starts without a comma.
        if (!runs.empty()) runs.push_back(secondary(", "));
        runs.push_back(secondary(engine::tr(bonus.label)));
        runs.push_back(secondary(" "));
        runs.push_back(value_run(std::move(text)));
        if (bonus.percent) runs.push_back(secondary("%"));
    }
    return runs;
}

std::string ItemStatRows::socket_upgrade_bonus_text(std::string_view def_id) const {
    return join_texts(bonus_runs(def_id));
}

std::vector<TooltipStatRow> ItemStatRows::tooltip_rows(const Value& fields) const {
    std::vector<TooltipStatRow> rows;
    for (const RowRule& rule : ROWS) {
        // `tooltip` is tested first, so value and weight are left out whatever the fields hold.
        if (!rule.tooltip || !is_shown(rule, fields)) continue;
        const StatVisual visual = stat_visual(rule.key);
        rows.push_back({std::string(rule.key), visual.icon, visual.color, join_texts(row_runs(rule, fields))});
        // Upgrade rows must be added before the loop goes on, so that they stand right under the
        // sockets row.
        if (rule.form != Form::SOCKETS) continue;
        // Each upgrade gets a row of its own here, whereas `run_rows` puts them all into one. The
        // same upgrade set twice gives two rows.
        for (const Value& upgrade : ItemsDB::normalize_socketed(val::get(fields, "socketed"))) {
            const std::string id = upgrade.get<std::string>();
            std::string text = _items.get_display_name(id);
            const std::string bonus = socket_upgrade_bonus_text(id);
            // Without a bonus the name stands alone, so no dash is left hanging.
            if (!bonus.empty()) text += " \u2014 " + bonus;
            // Any type other than `socket_attack` gets the second colour, also that of an id the
            // catalog does not know.
            const bool attack = _items.item_type(id) == "socket_attack";
            rows.push_back({"socketed", "\u25C6", attack ? SOCKET_ATTACK_COLOR : SOCKET_OTHER_COLOR, std::move(text)});
        }
    }
    return rows;
}

Value ItemStatRows::run_rows(const Value& fields) const {
    Value rows = Value::array();
    for (const RowRule& rule : ROWS) {
        // The `tooltip` flag is not asked here, so value and weight come out as rows too.
        if (!is_shown(rule, fields)) continue;
        rows.push_back(row_runs(rule, fields));
        if (rule.form != Form::SOCKETS) continue;
        const Value upgrades = ItemsDB::normalize_socketed(val::get(fields, "socketed"));
        if (upgrades.empty()) continue;
        // All upgrades share one row: label, then for example "A (Attack +3); B", where B has no
        // bonus and so no brackets.
        Value socketed = Value::array({secondary(engine::tr("ITEM_TOOLTIP_SOCKETED")), secondary(": ")});
        bool first = true;
        for (const Value& upgrade : upgrades) {
            const std::string id = upgrade.get<std::string>();
            if (!first) socketed.push_back(secondary("; "));
            first = false;
            Value name = run("item", _items.get_display_name(id));
            // The grade belongs to the upgrade itself, read from the catalog, not to the item that
            // holds it.
            name["grade"] = _items.item_rarity(id);
            socketed.push_back(std::move(name));
            const Value bonus = bonus_runs(id);
            if (bonus.empty()) continue;
            socketed.push_back(secondary(" ("));
            for (const Value& r : bonus) socketed.push_back(r);
            socketed.push_back(secondary(")"));
        }
        rows.push_back(std::move(socketed));
    }
    return rows;
}

std::vector<std::string> ItemStatRows::text_rows(const Value& fields) const {
    std::vector<std::string> texts;
    // Built from `run_rows`, so the texts match the log rows one for one, value and weight
    // included.
    for (const Value& row : run_rows(fields)) texts.push_back(join_texts(row));
    return texts;
}

}  // namespace game
