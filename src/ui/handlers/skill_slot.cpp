/*
 * Lets a skill icon be dragged and explained. A drag starts in _get_drag_data, which takes its
 * payload from the skill id, the texture and the plain tooltip text, and gives the pointer a small
 * picture to carry. The rich tooltip takes another path: _make_custom_tooltip hands the record in
 * the node's meta and the slot's texture to make_tooltip, which is static and uses no slot state,
 * so it can serve other callers too. Both paths answer null when there is nothing to drag or show.
 */
#include "src/ui/handlers/skill_slot.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/items_db.h"
#include "src/core/store_text.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/tooltip_style.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

// The panel lets the pointer through as a whole once it is built (TooltipStyle::ignore_mouse).
Label* add_label(Control* parent, const char* name, std::string text, int size, const Color& color) {
    return TooltipStyle::add_label(parent, name, std::move(text), size, color);
}

std::string fmt(const char* pattern, const Value& args) { return engine::TextFormat::format(pattern, args); }

}  // namespace

SkillSlot::SkillSlot(std::string name) : TextureRect(std::move(name)) {
    set_expand_mode(ExpandMode::IGNORE_SIZE);
    set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
}

// Gives an empty object unless dragging is enabled, the id is more than blanks and there is a
// texture. Name and description come from the plain tooltip text, split at its first line break: a
// line "Fireball" followed by "Burns the target" gives exactly those two.
Value SkillSlot::drag_payload() const {
    const std::string id = store_text::trimmed(skill_id);
    if (!drag_enabled || id.empty() || !get_texture()) return Value::object();
    const std::string& tip = get_tooltip_text();
    const std::size_t cut = tip.find('\n');
    // Without a line break cut is npos, and substr takes the whole text as the name. The
    // description needs its own test for npos, because npos + 1 wraps to 0 and would repeat the
    // name.
    const std::string name = tip.empty() ? "Skill" : tip.substr(0, cut);
    const std::string description = cut == std::string::npos ? "" : tip.substr(cut + 1);
    // The picture travels as the skill's id: the bar finds the icon in its catalogs.
    return {{"type", "skill"}, {"skill_id", id}, {"texture", id}, {"name", name}, {"description", description}};
}

Value SkillSlot::_get_drag_data(engine::Vector2 /*at*/) {
    Value payload = drag_payload();
    // The empty object becomes a null value here, so no preview is made and nothing is dragged.
    if (payload.empty()) return nullptr;
    auto preview = std::make_unique<engine::TextureRect>("DragPreview");
    preview->set_texture(get_texture());
    preview->set_expand_mode(ExpandMode::IGNORE_SIZE);
    preview->set_size({32.0f, 32.0f});
    preview->set_modulate({1.0f, 1.0f, 1.0f, 0.8f});
    set_drag_preview(std::move(preview));
    return payload;
}

std::unique_ptr<Control> SkillSlot::_make_custom_tooltip(const std::string& /*text*/) {
    return make_tooltip(get_meta(META_KEY), get_texture());
}

std::unique_ptr<Control> SkillSlot::make_tooltip(const Value& record, const engine::TextureRef& icon) {
    if (!record.is_object()) return nullptr;
    auto panel = std::make_unique<engine::PanelContainer>("SkillTooltip");
    panel->set_custom_minimum_size({MIN_WIDTH, 0.0f});
    panel->set_theme(RetroGameTheme::get());
    panel->add_theme_stylebox_override("panel", TooltipStyle::panel_style());
    TooltipStyle::prepare_custom_tooltip(panel.get());
    auto* column = panel->add_new<engine::VBoxContainer>("Content");
    column->add_theme_constant_override("separation", 6);

    // Header: the icon in its frame, the name and the kind.
    auto* header = column->add_new<engine::HBoxContainer>("Header");
    header->add_theme_constant_override("separation", 9);
    auto* frame = header->add_new<engine::PanelContainer>("IconFrame");
    frame->set_custom_minimum_size({48.0f, 48.0f});
    frame->add_theme_stylebox_override("panel", TooltipStyle::icon_style());
    auto* centre = frame->add_new<engine::CenterContainer>("IconCenter");
    auto* picture = centre->add_new<engine::TextureRect>("Icon");
    picture->set_texture(icon);
    picture->set_expand_mode(ExpandMode::IGNORE_SIZE);
    picture->set_stretch_mode(StretchMode::KEEP_ASPECT_CENTERED);
    picture->set_custom_minimum_size({32.0f, 32.0f});
    auto* titles = header->add_new<engine::VBoxContainer>("Titles");
    titles->set_h_size_flags(SIZE_EXPAND_FILL);
    titles->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    add_label(titles, "Name", val::get_string(record, "name", "Unknown Skill"), 15, NAME_COLOR);
    // Upper case first, so that "passive" and "Passive" both match the test below; any other kind
    // gets the active colour.
    const std::string kind = store_text::upper(val::get_string(record, "type", "Active"));
    add_label(titles, "Kind", kind, 10, kind == "PASSIVE" ? PASSIVE_COLOR : ACTIVE_COLOR);

    // The chips, each only when it says something.
    auto* chips = column->add_new<engine::HBoxContainer>("Chips");
    chips->add_theme_constant_override("separation", 10);
    // The stat name only picks the colour, and through glyph the icon, from the items' stat table:
    // the cooldown chip borrows the look of cooldown_reduction. It has no part in the value shown.
    auto chip = [chips](const char* name, const char* stat, std::string text) {
        add_label(chips, name, std::move(text), 10, ItemsDB::stat_visual(stat).color);
    };
    auto glyph = [](const char* stat) { return ItemsDB::stat_visual(stat).icon; };
    const std::int64_t mana = val::get_int(record, "mana_cost");
    const double cooldown = val::get_float(record, "cooldown");
    const std::int64_t cast_ms = std::max<std::int64_t>(0, val::get_int(record, "cast_time_ms"));
    const std::int64_t range = val::get_int(record, "range");
    const std::string hotkey = val::get_string(record, "hotkey");
    const std::int64_t current = val::get_int(record, "current_level");
    const std::int64_t maximum = val::get_int(record, "max_level", 1);
    if (mana > 0) chip("Mana", "max_mana", fmt("%s  Mana: %d", Value::array({glyph("max_mana"), mana})));
    if (cooldown > 0.0)
        chip("Cooldown", "cooldown_reduction", fmt("%s  %.1fs", Value::array({glyph("cooldown_reduction"), cooldown})));
    // The seconds are formatted first because the translated pattern receives them as a string
    // argument: 1500 ms becomes 1.5, then the text "1.5".
    if (cast_ms > 0)
        chip("CastTime", "action_points",
             fmt(engine::tr("PROFESSION_CHOICE_CAST_TIME").c_str(),
                 Value::array({fmt("%.1f", Value::array({static_cast<double>(cast_ms) / 1000.0}))})));
    if (range > 0) chip("Range", "hit_chance", fmt("%s  %d tiles", Value::array({glyph("hit_chance"), range})));
    if (!hotkey.empty()) chip("Key", "action_points", fmt("%s  [%s]", Value::array({glyph("action_points"), hotkey})));
    chip("Level", "level", fmt("%s  Lv. %d/%d", Value::array({glyph("level"), current, maximum})));

    const std::string description = val::get_string(record, "description");
    if (!description.empty()) {
        column->add_child(TooltipStyle::make_separator("DescriptionSeparator"));
        Label* body = add_label(column, "Description", description, 11, DESCRIPTION_COLOR);
        body->set_autowrap_mode(Label::AutowrapMode::WORD);
        body->set_custom_minimum_size({DESCRIPTION_WIDTH, 0.0f});
    }

    const Value& levels = val::get(record, "levels");
    if (levels.is_object() && !levels.empty()) {
        column->add_child(TooltipStyle::make_separator("LevelSeparator"));
        add_label(column, "LevelHeading", store_text::upper(val::get_string(record, "stat", "Effect")), 10, HEADING_COLOR);
        auto* list = column->add_new<engine::VBoxContainer>("Levels");
        // The smaller limit ends the list: a max_level of 80 stops at row 50, one of 5 at row 5,
        // and 0 gives no row.
        for (std::int64_t level = 1; level <= std::min(maximum, MAX_LEVEL_ROWS); ++level) {
            auto* row = list->add_new<engine::HBoxContainer>("Level" + std::to_string(level));
            // At current level 2, rows 1 and 2 are done, row 3 is next and the rest come later; at
            // level 0 the first row is next.
            const bool done = level <= current;
            const bool next = level == current + 1;
            Label* mark = add_label(row, "Mark", done ? "✓" : (next ? "◆" : "·"), 10,
                                    done ? DONE_COLOR : (next ? NEXT_COLOR : LATER_COLOR));
            // Each row is a box of its own, so the fixed widths of mark and number are what keeps
            // the columns aligned.
            mark->set_custom_minimum_size({18.0f, 0.0f});
            add_label(row, "Number", fmt("Lv.%d", Value::array({level})), 10, LEVEL_COLOR)
                ->set_custom_minimum_size({42.0f, 0.0f});
            // The table is keyed by the level as text, so level 3 looks up "3"; a level without an
            // entry shows a dash and the list goes on.
            const std::string key = std::to_string(level);
            const std::string effect = levels.contains(key) ? store_text::text_of(levels[key]) : "—";
            add_label(row, "Effect", effect, 10, EFFECT_COLOR)->set_h_size_flags(SIZE_EXPAND_FILL);
        }
    }
    // Has to follow the last add, since nodes added after this call would not be covered by it.
    TooltipStyle::ignore_mouse(panel.get());
    return panel;
}

}  // namespace game
