/*
 * Assembles the tooltip as a stack of sections inside one panel: a header, stat rows, an optional
 * charge line and a footer. build creates the panel and its section box, then passes that box to
 * helpers that append to it in display order. The stat and footer helpers decide for themselves
 * whether they have anything to show, and add their separator only then. All values come from the
 * fields passed in or from the item store, and nothing is kept between calls.
 */
#include "src/ui/components/item_tooltip.h"

#include <cctype>

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/items_db.h"
#include "src/ui/components/item_charge_label.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/tooltip_style.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

constexpr Color NAME_COLOR{0.96f, 0.72f, 0.22f};
constexpr Color TYPE_COLOR{0.68f, 0.69f, 0.66f};
constexpr Color ROW_TEXT_COLOR{0.88f, 0.87f, 0.82f};
constexpr Color HIGHLIGHT_COLOR{0.96f, 0.72f, 0.22f};

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative values, which a plain char can hold for bytes outside ASCII.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Returns the control it was given, with its own type, so that a call can be chained or its result
// stored.
template <class T>
T* styled(T* control, int font_size, const Color& color) {
    control->add_theme_font_size_override("font_size", font_size);
    control->add_theme_color_override("font_color", color);
    return control;
}

Label* add_label(Control* parent, const char* name, std::string text, int font_size, const Color& color) {
    return TooltipStyle::add_label(parent, name, std::move(text), font_size, color);
}

// Turns the item's type into a translation key, so "sword" looks up "ITEM_TYPE_SWORD". A present
// item_type wins over type even when it isn't a string, and then the line is empty.
std::string type_line(const Value& fields) {
    const Value& shown = fields.contains("item_type") ? fields["item_type"] : val::get(fields, "type");
    const std::string type = shown.is_string() ? shown.get<std::string>() : "";
    return type.empty() ? "" : engine::tr("ITEM_TYPE_" + upper(type));
}

// Expects grades that are already normalized, since each one becomes part of a translation key:
// "rare" looks up "ITEM_GRADE_RARE".
std::string grade_line(const std::string& quality, const std::string& rarity) {
    return engine::tr("ITEM_TOOLTIP_QUALITY") + ": " + engine::tr("ITEM_GRADE_" + upper(quality)) + " \u00B7 " +
           engine::tr("ITEM_TOOLTIP_RARITY") + ": " + engine::tr("ITEM_GRADE_" + upper(rarity));
}

void add_header(Control* sections, ItemsDB& items, std::string_view def_id, const Value& fields) {
    auto* header = sections->add_new<engine::HBoxContainer>("Header");
    header->add_theme_constant_override("separation", ItemTooltip::HEADER_GAP);

    auto* frame = header->add_new<engine::PanelContainer>("IconFrame");
    frame->set_custom_minimum_size({ItemTooltip::ICON_FRAME, ItemTooltip::ICON_FRAME});
    frame->add_theme_stylebox_override("panel", TooltipStyle::icon_style());
    frame->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto* centre = frame->add_new<engine::CenterContainer>("IconCenter");
    auto* icon = centre->add_new<engine::TextureRect>("Icon", items.icon_for(def_id, fields));
    icon->set_custom_minimum_size({ItemTooltip::ICON_SIZE, ItemTooltip::ICON_SIZE});
    // Lets the texture's own size be ignored, so a large icon can't stretch the frame; the minimum
    // size set above decides instead.
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_mouse_filter(Control::MouseFilter::IGNORE);

    auto* heading = header->add_new<engine::VBoxContainer>("Heading");
    heading->add_theme_constant_override("separation", 1);
    heading->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    heading->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    add_label(heading, "Name", items.get_display_name(def_id), 15, NAME_COLOR);
    add_label(heading, "TypeLine", type_line(fields), 10, TYPE_COLOR);
    // Missing or odd grades are normalized before they reach the key and colour lookups.
    const std::string quality = ItemsDB::normalize_item_grade(val::get(fields, "quality"));
    const std::string rarity = ItemsDB::normalize_item_grade(val::get(fields, "rarity"));
    // The line names both grades but takes its colour from quality alone.
    add_label(heading, "GradeLine", grade_line(quality, rarity), 10, ItemsDB::item_grade_color(quality));
}

// Adds nothing, not even the separator, when the fields yield no stat rows.
void add_stat_rows(Control* sections, const ItemsDB& items, const Value& fields) {
    const std::vector<TooltipStatRow> rows = items.stat_rows().tooltip_rows(fields);
    if (rows.empty()) return;
    sections->add_child(TooltipStyle::make_separator("StatsSeparator"));
    auto* list = sections->add_new<engine::VBoxContainer>("Stats");
    list->add_theme_constant_override("separation", 2);
    for (const TooltipStatRow& row : rows) {
        auto* line = list->add_new<engine::HBoxContainer>("StatRow");
        line->add_theme_constant_override("separation", ItemTooltip::ROW_GAP);
        // Tags the row with its stat key, so a row can be identified without reading its
        // translated text.
        line->set_meta("stat", row.key);
        Label* glyph = add_label(line, "Glyph", row.glyph, 11, row.color);
        // A common minimum width with centred glyphs keeps the texts of the rows aligned in one
        // column.
        glyph->set_custom_minimum_size({14, 0});
        glyph->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        add_label(line, "Text", row.text, 11, ROW_TEXT_COLOR);
    }
}

// Shows value and weight side by side with a context line below them. Amounts of zero or less
// count as absent, and with no amount and no context the whole section is left out.
void add_footer(Control* sections, const Value& fields, std::string_view context_text) {
    const std::int64_t value = val::get_int(fields, "value");
    const double weight = val::get_float(fields, "weight");
    const std::int64_t count = val::get_int(fields, "count", 1);
    std::string context(context_text);
    // A stack size stands in only when the caller gave no context: a count of 5 shows "×5" after
    // the diamond, while a count of 1 shows nothing.
    if (context.empty() && count > 1) context = "\u25C6  \u00D7" + std::to_string(count);
    if (value <= 0 && weight <= 0 && context.empty()) return;
    sections->add_child(TooltipStyle::make_separator("FooterSeparator"));
    if (value > 0 || weight > 0) {
        auto* row = sections->add_new<engine::HBoxContainer>("Footer");
        const StatVisual value_look = ItemsDB::stat_visual("value");
        const StatVisual weight_look = ItemsDB::stat_visual("weight");
        // The value label is created even when its text is empty, because its expanding width
        // pushes the weight to the right edge of the row.
        Label* value_label = add_label(
            row, "Value",
            value > 0 ? value_look.icon + "  " + engine::tr("ITEM_TOOLTIP_VALUE") + ": " + std::to_string(value) : "",
            11, value_look.color);
        value_label->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        add_label(row, "Weight",
                  weight > 0 ? weight_look.icon + "  " + engine::tr("ITEM_TOOLTIP_WEIGHT") + ": " +
                                   ItemStatRows::format_weight(weight)
                             : "",
                  11, weight_look.color);
    }
    if (!context.empty()) add_label(sections, "Context", context, 11, HIGHLIGHT_COLOR);
}

}  // namespace

// The caller owns the returned panel, which in turn holds all the sections. An empty def_id gives
// null, so the result must be checked before use.
std::unique_ptr<Control> ItemTooltip::build(ItemsDB& items, std::string_view def_id, const Value& fields,
                                            std::string_view context) {
    if (def_id.empty()) return nullptr;
    auto panel = std::make_unique<engine::PanelContainer>("ItemTooltip");
    panel->set_custom_minimum_size({MIN_WIDTH, 0});
    panel->set_theme(RetroGameTheme::get());
    panel->add_theme_stylebox_override("panel", TooltipStyle::panel_style());
    // The panel itself doesn't take the pointer, so it can't block what lies beneath it.
    panel->set_mouse_filter(Control::MouseFilter::IGNORE);
    TooltipStyle::prepare_custom_tooltip(panel.get());

    auto* sections = panel->add_new<engine::VBoxContainer>("Sections");
    sections->add_theme_constant_override("separation", SECTION_GAP);
    add_header(sections, items, def_id, fields);
    add_stat_rows(sections, items, fields);
    // Depends on the item's definition, not its present state: an unlit light item still gets its
    // charge line, which then simply doesn't count down.
    if (items.has_light_states(def_id)) {
        sections->add_child(TooltipStyle::make_separator("ChargeSeparator"));
        auto* charge = sections->add_new<ItemChargeLabel>("Charge");
        styled(charge, 11, HIGHLIGHT_COLOR);
        // setup takes its own copy of the id, as def_id is only a view and the label goes on using
        // it after build returns.
        charge->setup(std::string(def_id), fields);
    }
    add_footer(sections, fields, context);
    return panel;
}

}  // namespace game
