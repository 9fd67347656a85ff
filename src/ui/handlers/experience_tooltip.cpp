/*
 * Builds a tooltip panel from the record stored in this control's metadata and can redraw it while
 * it is open. Creating the tooltip makes an empty panel and fills it through refresh_tooltip, the
 * same path later updates take. That method compares record and locale with the last ones drawn
 * and rebuilds the content when either differs. Amounts are rounded and clamped once, before any
 * label or the bar uses them.
 */
#include "src/ui/handlers/experience_tooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/retro_game_theme.h"
#include "src/core/tooltip_style.h"

namespace game {

using engine::Color;
using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;

namespace {

Label* add_label(Control* parent, const char* name, std::string text, int size, const Color& color) {
    return TooltipStyle::plain(TooltipStyle::add_label(parent, name, std::move(text), size, color));
}

std::shared_ptr<engine::StyleBoxFlat> flat(const Color& color) {
    auto box = std::make_shared<engine::StyleBoxFlat>(color);
    box->set_anti_aliased(false);
    return box;
}

std::string current_locale() { return engine::TranslationServer::get().get_locale(); }

}  // namespace

ExperienceTooltip::ExperienceTooltip(std::string name) : Control(std::move(name)) {}

// Groups digits in threes from the right: 1234567 becomes 1 234 567. Negative values are shown as
// 0.
std::string ExperienceTooltip::format_points(std::int64_t value) {
    const std::string digits = std::to_string(std::max<std::int64_t>(0, value));
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where the digits still to come are a multiple of three; the test on i
        // keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

std::unique_ptr<Control> ExperienceTooltip::_make_custom_tooltip(const std::string& /*text*/) {
    if (!get_meta(META_KEY).is_object()) return nullptr;
    auto panel = std::make_unique<engine::PanelContainer>("ExperienceTooltip");
    panel->set_custom_minimum_size({MIN_WIDTH, 0.0f});
    panel->set_theme(RetroGameTheme::get());
    panel->add_theme_stylebox_override("panel", TooltipStyle::panel_style());
    TooltipStyle::prepare_custom_tooltip(panel.get());
    // Only a reference is kept, as ownership passes to the caller with the return; refresh_tooltip
    // therefore tests it before use.
    _panel = panel.get();
    // The new panel is empty, so the comparison with the last record must be bypassed even if
    // nothing has changed since the previous tooltip.
    _drawn = false;
    refresh_tooltip();
    return panel;
}

void ExperienceTooltip::refresh_tooltip() {
    Control* panel = _panel.get();
    const Value& record = get_meta(META_KEY);
    if (!panel || !record.is_object()) return;
    const std::string locale = current_locale();
    // The locale counts as well as the record, since the labels hold text translated at build time
    // and would otherwise stay in the old language.
    if (_drawn && record == _last_record && locale == _last_locale) return;
    _last_record = record;
    _last_locale = locale;
    _drawn = true;
    while (panel->get_child_count() > 0) panel->remove_child(panel->get_child(0));
    _build_content(panel, record);
    // Must follow the build, because the children were just replaced by new ones that have not
    // been set to ignore the mouse.
    TooltipStyle::ignore_mouse(panel);
    // Counts actual rebuilds; calls that return early above are not included.
    ++_builds;
}

void ExperienceTooltip::_build_content(Control* panel, const Value& record) {
    const std::string label_key = val::get_string(record, "label_key", BASE_LABEL_KEY);
    const bool capped = val::get_bool(record, "is_max");
    const Color accent = label_key == CLASS_LABEL_KEY ? CLASS_COLOR : BASE_COLOR;
    // At least 1, which keeps the percentage below from dividing by zero and gives the clamp on
    // the next line a valid upper bound.
    const std::int64_t maximum = std::max<std::int64_t>(1, std::llround(val::get_float(record, "maximum")));
    // Rounded, then held within the range: 1250.4 of 2000 becomes 1250, and 2100 of 2000 becomes
    // 2000.
    const std::int64_t current = std::clamp<std::int64_t>(std::llround(val::get_float(record, "experience")), 0, maximum);
    const std::int64_t level = std::max<std::int64_t>(1, val::get_int(record, "level", 1));

    auto* content = panel->add_new<engine::VBoxContainer>("Content");
    content->add_theme_constant_override("separation", 7);

    auto* header = content->add_new<engine::HBoxContainer>("Header");
    header->add_theme_constant_override("separation", 9);
    auto* badge = header->add_new<engine::PanelContainer>("LevelBadge");
    badge->set_custom_minimum_size({BADGE_SIZE, BADGE_SIZE});
    badge->add_theme_stylebox_override("panel", TooltipStyle::icon_style());
    auto* column = badge->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 0);
    column->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    add_label(column, "LevelCaption", engine::tr("HUD_LEVEL_SHORT"), 10, TooltipStyle::MUTED)
        ->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    add_label(column, "LevelValue", std::to_string(level), 19, accent)
        ->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);

    auto* heading = header->add_new<engine::VBoxContainer>("Heading");
    heading->set_h_size_flags(SIZE_EXPAND_FILL);
    heading->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    heading->add_theme_constant_override("separation", 3);
    // Translated in two steps: the label key gives the name of the experience kind, which is then
    // put into the translated title.
    add_label(heading, "Title", engine::TextFormat::format(engine::tr("HUD_EXP_TOOLTIP_TITLE"), engine::tr(label_key)), 15,
              TooltipStyle::TITLE);
    // At the cap a fixed text replaces the percentage, whatever the amounts say; otherwise 250 of
    // 1000 reads 25.0%.
    const std::string status =
        capped ? engine::tr("HUD_PROGRESS_MAX")
               : engine::TextFormat::format("%.1f%%", static_cast<double>(current) / static_cast<double>(maximum) * 100.0);
    add_label(heading, "Status", status, 12, accent);

    content->add_child(TooltipStyle::make_separator());

    // The capped form ends here with a note, so the amounts, the bar and the remaining points
    // below are built only while there is progress to show.
    if (capped) {
        Label* note = add_label(content, "MaxState", engine::tr("HUD_EXP_TOOLTIP_CAP_REACHED"), 11, TooltipStyle::TEXT);
        // Gives the wrapped note a width to break its lines at.
        note->set_custom_minimum_size({CAP_TEXT_WIDTH, 0.0f});
        note->set_autowrap_mode(Label::AutowrapMode::WORD);
        return;
    }
    add_label(content, "Current",
              engine::TextFormat::format(engine::tr("HUD_EXP_TOOLTIP_CURRENT"),
                                         Value::array({format_points(current), format_points(maximum)})),
              11, TooltipStyle::TEXT);
    auto* bar = content->add_new<engine::ProgressBar>("Progress");
    bar->set_custom_minimum_size({0.0f, BAR_HEIGHT});
    // The Status label in the header already shows the percentage.
    bar->set_show_percentage(false);
    bar->set_min(0.0);
    // The bar runs in experience points, not percent, so it takes the same clamped numbers as the
    // labels.
    bar->set_max(static_cast<double>(maximum));
    bar->set_value(static_cast<double>(current));
    auto track = flat(Color{0.025f, 0.035f, 0.032f, 0.95f});
    track->set_border_width_all(1);
    // The border is a darker shade of the accent, so it follows the class or base colour along
    // with the fill.
    track->set_border_color(accent.darkened(0.62f));
    bar->add_theme_stylebox_override("background", track);
    bar->add_theme_stylebox_override("fill", flat(accent));
    // Cannot go negative, as current was clamped to maximum: 1250 of 2000 leaves 750.
    add_label(content, "Remaining",
              engine::TextFormat::format(engine::tr("HUD_EXP_TOOLTIP_REMAINING"), format_points(maximum - current)), 11,
              TooltipStyle::MUTED);
}

}  // namespace game
