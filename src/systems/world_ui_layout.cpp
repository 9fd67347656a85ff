// The world overlay's display settings and the layout of one
// display: the name and title rows stacked on the bars, and the guild plate.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureProgressBar.h"
#include "engine/ui/TextureRect.h"
#include "src/systems/world_ui.h"
#include "src/core/global.h"

namespace game {

namespace {

using engine::Vector2;

// Ascent runs from the top of the row to the baseline, descent from there down, and cap is how far
// a capital letter rises above the baseline. Without a font the label's own height stands in and
// has_font stays false.
struct Metrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float height = 0.0f;
    float cap = 0.0f;
    bool has_font = false;
};

// A missing Global and a setting that is not a number both give the fallback; text holding digits
// is not parsed.
double general_real(std::string_view key, double fallback) {
    const Global* global = Global::get();
    const engine::Value value = global ? global->setting("general", key) : engine::Value();
    return value.is_number() ? value.get<double>() : fallback;
}

// The height of "H" above the baseline from its rendered glyph, once per face and size.
float cap_height(const std::shared_ptr<engine::Font>& font, int size) {
    static std::map<std::pair<const engine::Font*, int>, float> cache;
    const auto key = std::make_pair(font.get(), size);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::vector<engine::GlyphQuad> quads;
    engine::TextRun run;
    run.text = "H";
    run.font_size = size;
    // A glyph whose top edge lies at y -8 gives a cap height of 8. If no quad comes back, the
    // ascent is used.
    font->layout(run, quads);
    // The run's origin is the baseline: the glyph's top edge lies above it.
    const float cap = quads.empty() ? font->get_ascent(size) : -quads.front().rect.position.y;
    cache[key] = cap;
    return cap;
}

Metrics metrics_of(const engine::Label* label) {
    Metrics m;
    const std::shared_ptr<engine::Font> font = label ? label->get_theme_font("font") : nullptr;
    const float own = label ? label->get_size().y : 0.0f;
    if (!font) {
        m.ascent = m.height = m.cap = own;
        return m;
    }
    const int size = label->get_theme_font_size("font_size");
    m.has_font = true;
    m.ascent = font->get_ascent(size);
    m.descent = font->get_descent(size);
    // The larger of the two keeps the row from being set smaller than the label's own minimum.
    m.height = std::max(label->get_line_height(), label->get_combined_minimum_size().y);
    m.cap = cap_height(font, size);
    return m;
}

// Parts not made yet are left out, so callers need no null tests.
std::vector<engine::Control*> frame_parts(const EntityUIRecord& ui) {
    std::vector<engine::Control*> parts;
    for (engine::Control* part : std::initializer_list<engine::Control*>{ui.badge.get(), ui.hp.get(), ui.hp_ghost.get(),
                                                                         ui.shield.get(), ui.mana.get(),
                                                                         ui.action_bar.get()})
        if (part) parts.push_back(part);
    return parts;
}

}  // namespace

void WorldUI::_on_general_setting(const std::string& key, const Value& /*value*/) {
    // The interface scale magnifies only the interface's own canvas: the overlay keeps its size.
    if (key != "entity_name_font_size" && key != "entity_party_name_font_size" && key != "entity_bar_scale") return;
    for (auto& [id, held] : _records) _apply_entity_display_settings(*held.record);
}

// Also runs each time a title, shield, action bar or guild tag is first made, so a late part gets
// the current font size and scale. It can be repeated freely: all values are computed anew from
// the settings and the unscaled boxes.
void WorldUI::_apply_entity_display_settings(EntityUIRecord& ui) {
    // A setting of 20 gives 16 and one of 5 gives 8; without a setting it is 11.
    const int name_size = std::clamp(static_cast<int>(general_real("entity_name_font_size", 11)), 8, 16);
    const int tag_size = std::max(name_size - GUILD_TAG_FONT_DELTA, 8);
    const int title_size = std::clamp(static_cast<int>(general_real("entity_party_name_font_size", 10)), 8, 16);
    if (engine::Label* name = ui.name.get()) name->add_theme_font_size_override("font_size", name_size);
    if (engine::Label* tag = ui.guild_tag_label.get()) tag->add_theme_font_size_override("font_size", tag_size);
    if (engine::Label* title = ui.party_name.get()) title->add_theme_font_size_override("font_size", title_size);

    const float bar_scale = static_cast<float>(Global::normalize_ui_scale(general_real("entity_bar_scale", 1.0)));
    // The frame grows about the centre of the box around the badge, the HP bar and the mana row.
    bool any = false;
    // The shield, the ghost bar and the action bar stay out of this box, so making one later does
    // not shift the centre by itself.
    Vector2 low, high;
    for (engine::Control* part : {static_cast<engine::Control*>(ui.badge.get()),
                                  static_cast<engine::Control*>(ui.hp.get()),
                                  static_cast<engine::Control*>(ui.mana.get())}) {
        if (!part) continue;
        const Vector2 a = part->get_position(), b = part->get_position() + part->get_size();
        low = any ? Vector2{std::min(low.x, a.x), std::min(low.y, a.y)} : a;
        high = any ? Vector2{std::max(high.x, b.x), std::max(high.y, b.y)} : b;
        any = true;
    }
    const Vector2 centre = (low + high) * 0.5f;
    for (engine::Control* part : frame_parts(ui)) {
        part->set_texture_filter(engine::TextureFilter::NEAREST);
        // A pivot is local to its part. With the centre at (0, 10), a part at (-20, 4) gets the
        // pivot (20, 6), so all parts scale about one common point and keep their arrangement.
        part->set_pivot_offset(centre - part->get_position());
        part->set_scale({bar_scale, bar_scale});
    }
    // Comes last because the stack is built from the font sizes, pivots and scales set above.
    _layout_entity_stack(ui);
}

void WorldUI::_layout_entity_stack(EntityUIRecord& ui) {
    const std::vector<engine::Control*> parts = frame_parts(ui);
    float top = 0.0f;
    bool first = true;
    for (const engine::Control* part : parts) {
        // The top edge as drawn: scaling about the pivot moves it away from the stored position.
        // With y 4, pivot 6 and scale 2 it lies at 4 + 6 * (1 - 2) = -2.
        const float visual = part->get_position().y + part->get_pivot_offset().y * (1.0f - part->get_scale().y);
        top = first ? visual : std::min(top, visual);
        first = false;
    }
    ui.bars_top = top;
    float cursor = top;
    engine::Label* name = ui.name.get();
    engine::Label* title = ui.party_name.get();
    // The name always takes its row (it is shown whenever the display is); the title only with a text.
    for (engine::Label* row : {name, title}) {
        if (!row || (row == title && row->get_text().empty())) continue;
        // Rows are spaced by their capitals and not by their boxes, so the blank space above the
        // letters adds no gap. From a cursor at 0, with a gap of 2, an ascent of 12 and a cap
        // height of 8, the baseline is -2, the label's top -14 and the next cursor -10.
        const Metrics m = metrics_of(row);
        const float baseline = cursor - ENTITY_STACK_GAP;
        row->set_position({row->get_position().x, baseline - m.ascent});
        row->set_size({row->get_size().x, m.height});
        cursor = baseline - m.cap;
    }
    // The tag is aligned to the name, so it follows once the name has its row.
    _layout_guild_tag(ui);
}

void WorldUI::_fit_guild_tag_plate(EntityUIRecord& ui) {
    engine::Label* tag = ui.guild_tag_label.get();
    if (!tag) return;
    const Metrics m = metrics_of(tag);
    if (!m.has_font) return;
    auto* backing = dynamic_cast<engine::Control*>(tag->find_child(GUILD_PLATE_NODE, false));
    auto plate = backing ? std::dynamic_pointer_cast<engine::StyleBoxFlat>(backing->get_theme_stylebox("panel")) : nullptr;
    if (!plate) return;
    // Negative margins pull the plate inside the label's box until it hugs the capitals. With
    // ascent 12, cap height 8 and a pad of 1, the top margin is -3: the plate starts 3 below the
    // box's top, 1 above the letters. With descent 3 the bottom margin is -2, so it ends 1 below
    // the baseline.
    plate->set_expand_margin(engine::SIDE_TOP, -(m.ascent - m.cap - GUILD_TAG_PAD_Y));
    plate->set_expand_margin(engine::SIDE_BOTTOM, -(m.descent - GUILD_TAG_PAD_Y));
}

void WorldUI::_layout_guild_tag(EntityUIRecord& ui) {
    engine::Label* tag = ui.guild_tag_label.get();
    engine::Label* name = ui.name.get();
    if (!tag || !name || ui.guild_tag.empty()) return;
    const std::shared_ptr<engine::Font> name_font = name->get_theme_font("font");
    // Without a font the width stays 0 and the tag is placed from the middle of the name's box.
    float text_width = 0.0f;
    if (name_font) {
        engine::TextRun run;
        run.text = name->get_text();
        run.font_size = name->get_theme_font_size("font_size");
        text_width = name_font->get_string_size(run).x;
    }
    _fit_guild_tag_plate(ui);
    tag->set_size(tag->get_combined_minimum_size());
    const Vector2 plate_size = tag->get_size();
    // Takes the name as centred in its box: a box from -100, 200 wide, with 60 of text has its
    // first letter at -30. With a gap of 4 and a plate 20 wide the tag then starts at -54.
    const float first_letter = name->get_position().x + (name->get_size().x - text_width) * 0.5f;
    const float left = std::round(first_letter - GUILD_TAG_GAP - plate_size.x);
    const Metrics nm = metrics_of(name);
    const Metrics tm = metrics_of(tag);
    // The middles of the capitals are lined up, because name and tag may differ in font size and
    // their boxes would not match.
    const float name_middle = name->get_position().y + nm.ascent - nm.cap * 0.5f;
    const float tag_middle = tm.ascent - tm.cap * 0.5f;  // the plate's top inner margin is 0
    tag->set_position({left, std::round(name_middle - tag_middle)});
}

}  // namespace game
