/*
 * Builds the skill board as one child per slot, in slot order, so that a child's index is also its
 * place in the grid. Configuring stores the three inputs, clamps the board size, sets the minimum
 * size and rebuilds each child from the stored data. Entries say which skills exist, while the
 * states and slots are looked up by trimmed skill id. A press on a cell's plus button leaves the
 * board as a signal carrying that id.
 */
#include "src/ui/components/skill_grid.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/i18n/TranslationServer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/packaged_asset.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/skill_slot.h"

namespace game {

namespace {

using engine::Control;
using engine::Vector2;

constexpr float NAME_HEIGHT = 12.0f;
constexpr float FRAME_PAD = 2.0f;  // the frame is this much larger than the icon on each side
constexpr int NAME_FONT_SIZE = 9;
constexpr int RANK_FONT_SIZE = 9;

// Cuts blanks from both ends, so " dash\t" becomes "dash". Text of blanks alone must return early,
// because substr throws when it starts at npos.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Takes a new box for each call, so one cell's border can differ from the next.
std::shared_ptr<engine::StyleBoxFlat> framed(const engine::Color& background, const engine::Color& border, int width) {
    auto box = std::make_shared<engine::StyleBoxFlat>(background);
    box->set_border_color(border);
    box->set_border_width_all(width);
    box->set_anti_aliased(false);
    box->set_content_margin_all(0.0f);
    return box;
}

// Tries the sources from most to least specific: the state's own icon, the skill catalog, the
// profession catalog, then the packaged fallback image. A catalog that is absent or has no icon
// simply passes the search on.
engine::TextureRef icon_of(const SkillGridEntry& entry, const SkillCellState& state) {
    if (state.icon) return state.icon;
    if (auto* skills = SkillCatalog::get()) {
        if (auto icon = skills->get_icon(entry.skill_id)) return icon;
    }
    if (auto* professions = ProfessionCatalog::get()) {
        const std::string key = entry.icon_key.empty() ? entry.skill_id : entry.icon_key;
        if (auto icon = professions->icon_for(key)) return icon;
    }
    return PackagedAsset::load_texture(SkillGrid::FALLBACK_ICON);
}

// The first source that applies wins: state name, translated entry key, catalog name. The bare id
// is shown when there is no catalog.
std::string name_of(const SkillGridEntry& entry, const SkillCellState& state) {
    if (!state.name.empty()) return state.name;
    if (!entry.display_name_key.empty()) return engine::tr(entry.display_name_key);
    if (auto* skills = SkillCatalog::get()) return skills->display_name(entry.skill_id);
    return entry.skill_id;
}

}  // namespace

SkillGrid::SkillGrid(std::string name) : engine::GridContainer(std::move(name), DEFAULT_COLUMNS) {}

// The match is exact and case-sensitive, so callers pass a trimmed id.
bool SkillGrid::is_special(std::string_view skill_id) {
    return std::find(std::begin(SPECIAL_SKILLS), std::end(SPECIAL_SKILLS), skill_id) != std::end(SPECIAL_SKILLS);
}

std::string SkillGrid::cell_name(std::string_view skill_id) {
    std::string name = "Skill_" + std::string(skill_id);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '/' || c == ':' || c == ' ' || c == '\t'; }, '_');
    return name;
}

// Sums the cells and the gaps between them, then adds height for rows that hold a special skill.
// The default 9 by 6 board needs 9 * 64 + 8 * 6 = 624 by 6 * 48 + 5 * 6 = 318.
Vector2 SkillGrid::minimum_size_for(const std::vector<SkillGridEntry>& entries, const std::map<std::string, int>& slots,
                                    int columns, int rows) {
    std::set<int> special_rows;
    for (const auto& entry : entries) {
        const std::string id = trimmed(entry.skill_id);
        const auto slot = slots.find(id);
        // Slots outside the board add no height. With zero columns this test also skips every
        // slot, so the division below is never reached.
        if (slot == slots.end() || !is_special(id) || slot->second < 0 || slot->second >= columns * rows) continue;
        // A set counts each row once: two special skills in slots 0 and 5 of a 9 column board both
        // fall in row 0 and add 84 - 48 = 36 once.
        special_rows.insert(slot->second / columns);
    }
    const float extra = SPECIAL_CELL_SIZE.y - CELL_SIZE.y;
    return {columns * CELL_SIZE.x + static_cast<float>((columns - 1) * SPACING),
            rows * CELL_SIZE.y + static_cast<float>((rows - 1) * SPACING) +
                static_cast<float>(special_rows.size()) * extra};
}

// Takes its inputs by value and moves them into the fields, so the board keeps its own data and
// the caller may drop or change theirs. The fields must be in place before the size and the
// children are computed from them.
void SkillGrid::configure(std::vector<SkillGridEntry> entries, std::map<std::string, SkillCellState> states,
                          std::map<std::string, int> slots, int column_count, int row_count) {
    entries_ = std::move(entries);
    states_ = std::move(states);
    slots_ = std::move(slots);
    columns_ = std::clamp(column_count, 1, MAX_CELLS);
    // The row limit depends on the clamped columns, so the product stays within MAX_CELLS: 100
    // columns allow at most 512 / 100 = 5 rows.
    rows_ = std::clamp(row_count, 1, std::max(1, MAX_CELLS / columns_));
    set_columns(columns_);
    set_custom_minimum_size(minimum_size_for(entries_, slots_, columns_, rows_));
    rebuild();
}

void SkillGrid::_ready() {
    engine::GridContainer::_ready();
    set_mouse_filter(MouseFilter::PASS);
    set_h_size_flags(SIZE_EXPAND_FILL);
    add_theme_constant_override("h_separation", SPACING);
    add_theme_constant_override("v_separation", SPACING);
    // A board configured before it entered the tree is already built and is left alone. Otherwise
    // this fills it from the stored fields, which gives spacers alone when there are no entries.
    if (!built_) configure(entries_, states_, slots_, columns_, rows_);
}

void SkillGrid::rebuild() {
    built_ = true;
    // One batch: 54 cells leave in one pass, and memory waits for a running dispatch.
    engine::free_all_children(this);

    // Inverts the id-to-slot map into a slot-to-entry table. The pointers refer to elements of
    // entries_, which must not change until the loop below has made the cells.
    std::vector<const SkillGridEntry*> by_slot(static_cast<std::size_t>(slot_count()), nullptr);
    for (const auto& entry : entries_) {
        const auto slot = slots_.find(trimmed(entry.skill_id));
        // An entry with a blank id, or with no slot given for it, is left off the board without a
        // message.
        if (trimmed(entry.skill_id).empty() || slot == slots_.end()) continue;
        if (slot->second < 0 || slot->second >= slot_count()) continue;
        auto& holder = by_slot[static_cast<std::size_t>(slot->second)];
        if (!holder) holder = &entry;  // the first entry of a slot wins
    }
    for (int slot = 0; slot < slot_count(); ++slot) {
        const SkillGridEntry* entry = by_slot[static_cast<std::size_t>(slot)];
        // Empty slots need a real child too: without the spacer, each later cell would move up one
        // place and no longer match its slot.
        add_child(entry ? make_cell(*entry, slot) : make_spacer(slot));
    }
}

std::unique_ptr<Control> SkillGrid::make_spacer(int slot) const {
    char name[24];
    // Pads to two digits, so slot 7 is "Spacer_07". Slots stay below 512, so the name fits the
    // buffer easily.
    std::snprintf(name, sizeof name, "Spacer_%02d", slot);
    auto spacer = std::make_unique<Control>(name);
    spacer->set_custom_minimum_size(CELL_SIZE);
    spacer->set_mouse_filter(MouseFilter::IGNORE);
    spacer->set_meta("slot_index", slot);
    spacer->set_meta("is_layout_spacer", true);
    return spacer;
}

std::unique_ptr<Control> SkillGrid::make_cell(const SkillGridEntry& entry, int slot) {
    // Stands in for a skill without a state, and is static because the reference below may be
    // bound to it. Such a cell shows rank 0/1, a dimmed icon and a disabled plus button.
    static const SkillCellState NO_STATE{};
    const std::string id = trimmed(entry.skill_id);
    const auto found = states_.find(id);
    const SkillCellState& state = found == states_.end() ? NO_STATE : found->second;
    const bool special = is_special(id);
    const Vector2 cell_size = special ? SPECIAL_CELL_SIZE : CELL_SIZE;
    const Vector2 icon_size = special ? SPECIAL_ICON_SIZE : ICON_SIZE;
    // The padding counts on both sides: a 32 pixel icon gets a 36 pixel frame, a special 48 pixel
    // icon one of 52.
    const Vector2 frame_size = icon_size + Vector2{2 * FRAME_PAD, 2 * FRAME_PAD};

    auto cell = std::make_unique<Control>(cell_name(id));
    cell->set_custom_minimum_size(cell_size);
    cell->set_mouse_filter(MouseFilter::PASS);
    cell->set_tooltip_text(state.tooltip);
    cell->set_meta("skill_id", id);
    cell->set_meta("slot_index", slot);

    auto* name = cell->add_new<engine::Label>("NameLabel");
    name->set_text(name_of(entry, state));
    name->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    name->set_clip_text(true);
    name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    name->add_theme_font_size_override("font_size", NAME_FONT_SIZE);
    name->add_theme_color_override("font_color", WindowSkin::WARM);
    name->set_mouse_filter(MouseFilter::IGNORE);
    name->set_position({0.0f, 0.0f});
    name->set_size({cell_size.x, NAME_HEIGHT});

    engine::Color border = LOCKED_COLOR;
    // Ready to upgrade outranks learned, so a skill with rank 2 that can still rise gets the ready
    // colour.
    if (state.can_upgrade) {
        border = READY_COLOR;
    } else if (state.rank > 0 || entry.is_main) {
        border = LEARNED_COLOR;
    }
    // A colour from the state overrides the choice above but leaves the border width alone, which
    // still tells an upgradable skill by its 2 pixels.
    if (state.color) border = *state.color;
    auto* frame = cell->add_new<engine::PanelContainer>("Frame");
    frame->add_theme_stylebox_override("panel", framed(WindowSkin::INSET_BG, border, state.can_upgrade ? 2 : 1));
    frame->set_mouse_filter(MouseFilter::PASS);
    // A special frame is centred, (64 - 52) / 2 = 6 from the left. A normal one sits at 2 to leave
    // room for rank and button on its right.
    const Vector2 frame_at = special ? Vector2{(cell_size.x - frame_size.x) / 2.0f, NAME_HEIGHT} : Vector2{2.0f, NAME_HEIGHT};
    frame->set_position(frame_at);
    frame->set_size(frame_size);

    auto* icon = cell->add_new<SkillSlot>("Icon");
    icon->skill_id = id;
    icon->drag_enabled = state.draggable;
    icon->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
    icon->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icon->set_texture_filter(engine::TextureFilter::NEAREST);
    icon->set_texture(icon_of(entry, state));
    icon->set_mouse_filter(MouseFilter::STOP);
    icon->set_default_cursor_shape(state.draggable ? engine::CursorShape::DRAG : engine::CursorShape::ARROW);
    icon->set_tooltip_text(state.tooltip);
    // Availability dims the icon only. It is separate from can_upgrade, which controls the border
    // and the button.
    if (!state.available) icon->set_modulate(DIM_TINT);
    if (state.retro_tooltip.is_object() && !state.retro_tooltip.empty()) {
        icon->set_meta(SkillSlot::META_KEY, state.retro_tooltip);
    }
    icon->set_custom_minimum_size(icon_size);
    icon->set_position(frame_at + Vector2{FRAME_PAD, FRAME_PAD});
    icon->set_size(icon_size);

    auto* rank = cell->add_new<engine::Label>("RankLabel");
    // The maximum is raised to 1 for display, so a state with 0 never reads as "0/0".
    rank->set_text(std::to_string(state.rank) + "/" + std::to_string(std::max(1, state.max_rank)));
    rank->add_theme_font_size_override("font_size", RANK_FONT_SIZE);
    rank->add_theme_color_override("font_color", WindowSkin::BRIGHT_TEXT);
    rank->add_theme_color_override("font_shadow_color", engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    rank->add_theme_constant_override("shadow_offset_x", 1);
    rank->add_theme_constant_override("shadow_offset_y", 1);
    rank->set_mouse_filter(MouseFilter::IGNORE);

    auto* upgrade = cell->add_new<engine::Button>("UpgradeButton");
    upgrade->set_text("+");
    upgrade->set_tooltip_text(state.tooltip);
    upgrade->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
    upgrade->set_focus_mode(FocusMode::NONE);
    upgrade->set_custom_minimum_size(UPGRADE_SIZE);
    const engine::Color plus_border = state.can_upgrade ? READY_COLOR : LOCKED_COLOR;
    // These three looks share one box style, so pressing or disabling the button does not change
    // its frame. Hover differs only while an upgrade is possible.
    for (const char* look : {"normal", "pressed", "disabled"}) {
        upgrade->add_theme_stylebox_override(look, framed(WindowSkin::INSET_BG, plus_border, 1));
    }
    upgrade->add_theme_stylebox_override(
        "hover", framed(state.can_upgrade ? READY_HOVER_BG : WindowSkin::INSET_BG, plus_border, 1));
    upgrade->add_theme_stylebox_override("focus", std::make_shared<engine::StyleBoxEmpty>());
    upgrade->set_visible(state.show_upgrade);
    upgrade->set_disabled(!state.can_upgrade);
    // The id is captured by value because this local string is gone when the button is pressed.
    upgrade->pressed.connect(this, [this, id]() { skill_pressed.emit(id); });

    if (special) {
        // The special frame ends at 12 + 52 = 64, so rank and button share the strip beneath it,
        // down to the cell height of 84. The rank is 64 - 20 - 2 = 42 wide and stays clear of the
        // button.
        const float below = frame_at.y + frame_size.y;
        rank->set_position({0.0f, below + 2.0f});
        rank->set_size({cell_size.x - UPGRADE_SIZE.x - 2.0f, 14.0f});
        rank->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        upgrade->set_position({cell_size.x - UPGRADE_SIZE.x, cell_size.y - UPGRADE_SIZE.y});
    } else {
        // A normal cell stacks both beside the frame, from 2 + 36 + 2 = 40. The rank gets the
        // remaining 24 pixels, and the button spans 41 to 61 against the bottom edge.
        const float right = frame_at.x + frame_size.x + 2.0f;
        rank->set_position({right, NAME_HEIGHT});
        rank->set_size({cell_size.x - right, 14.0f});
        upgrade->set_position({right + 1.0f, cell_size.y - UPGRADE_SIZE.y});
    }
    upgrade->set_size(UPGRADE_SIZE);
    return cell;
}

}  // namespace game
