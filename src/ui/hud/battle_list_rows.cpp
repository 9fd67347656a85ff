// The battle list's rows: building one (portrait, classified name, health track),
// writing health into the rows in place, moving rows to a new order, and the
// rebuild that keeps the scroll offset and the focused row.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/Button.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/monster.h"
#include "src/ui/components/party_status_visuals.h"
#include "src/ui/hud/battle_list_panel.h"

namespace game {

using engine::Button;
using engine::Color;
using engine::Control;

namespace {

constexpr Color NAME_COLOR{0.94f, 0.82f, 0.61f};
constexpr Color FRAME_COLOR{0.78f, 0.51f, 0.18f, 0.82f};
constexpr Color TARGET_FILL{0.24f, 0.025f, 0.02f, 0.52f};
constexpr Color TARGET_BORDER{0.96f, 0.25f, 0.16f, 0.96f};
constexpr Color HOVER_FILL{0.018f, 0.027f, 0.039f, 0.66f};
constexpr Color PRESSED_FILL{0.018f, 0.027f, 0.039f, 0.84f};
constexpr Color PORTRAIT_FILL{0.025f, 0.025f, 0.022f, 0.78f};
constexpr Color TRACK_FILL{0.055f, 0.039f, 0.03f, 0.94f};
constexpr Color TRACK_BORDER{0.43f, 0.25f, 0.12f, 0.9f};
constexpr Color HEALTH_FILL{0.82f, 0.19f, 0.09f};
constexpr Color HEALTH_TEXT{0.98f, 0.96f, 0.9f};
// Paths from a row to its bar and its numbers. They have to match the node names given in
// _create_monster_entry: if one stops resolving, _write_health returns false and each render of a
// non-empty list ends in a full rebuild.
constexpr const char* BAR_PATH = "Margin/Row/Info/HealthTrack/HealthBar";
constexpr const char* VALUE_PATH = "Margin/Row/Info/HealthTrack/HealthValue";

// A positive share moves each channel that part of the way to 1, a negative one shrinks it by that
// part; alpha stays. The red 0.24 of TARGET_FILL becomes 0.24 + 0.76 * 0.08 = 0.3008 for hover and
// 0.24 * 0.88 = 0.2112 when pressed.
Color scaled(const Color& c, float by) {
    const auto part = [by](float v) { return std::clamp(by > 0 ? v + (1.0f - v) * by : v * (1.0f + by), 0.0f, 1.0f); };
    return {part(c.r), part(c.g), part(c.b), c.a};
}

std::shared_ptr<engine::StyleBoxFlat> row_box(const Color& fill, const Color& left_border) {
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(fill);
    style->set_border_color(left_border);
    style->set_border_width(engine::SIDE_LEFT, left_border.a > 0.0f ? 2 : 0);
    style->set_corner_radius_all(3);
    style->set_anti_aliased(false);
    return style;
}

// The target's look is baked in when the row is built and no update path restyles a row, which is
// why the target flag is part of the row's identity.
void style_row(Button* row, bool targeted) {
    const Color none{0, 0, 0, 0};
    row->add_theme_stylebox_override("normal", targeted ? row_box(TARGET_FILL, TARGET_BORDER) : row_box(none, none));
    row->add_theme_stylebox_override("hover", targeted ? row_box(scaled(TARGET_FILL, 0.08f), TARGET_BORDER)
                                                       : row_box(HOVER_FILL, FRAME_COLOR));
    row->add_theme_stylebox_override("pressed", targeted ? row_box(scaled(TARGET_FILL, -0.12f), TARGET_BORDER)
                                                         : row_box(PRESSED_FILL, FRAME_COLOR));
    auto focus = row_box(none, FRAME_COLOR);
    focus->set_border_width_all(1);
    row->add_theme_stylebox_override("focus", focus);
}

// Frame 0 of the monster's idle pose facing down (else its default animation), or null.
engine::TextureRef portrait_frame(const Monster* monster, std::shared_ptr<engine::Material>* material) {
    // A null monster, one without a sprite and a sprite without frames all give a null texture and
    // leave the caller's material as it was.
    const engine::AnimatedSprite2D* sprite = monster ? monster->anim() : nullptr;
    const auto& frames = sprite ? sprite->get_sprite_frames() : nullptr;
    if (!frames) return nullptr;
    *material = sprite->get_material();
    for (const char* animation : {"idle_down", "default"})
        if (frames->has_animation(animation) && frames->get_frame_count(animation) > 0)
            return frames->get_frame_texture(animation, 0);
    return nullptr;
}

Control* build_portrait(Control* parent, const Monster* monster, bool targeted) {
    auto* frame = parent->add_new<engine::PanelContainer>("Portrait");
    frame->set_custom_minimum_size({BattleListPanel::PORTRAIT_SIZE, BattleListPanel::PORTRAIT_SIZE});
    frame->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(PORTRAIT_FILL);
    style->set_border_color(targeted ? TARGET_BORDER : FRAME_COLOR);
    style->set_border_width_all(1);
    // Half of 42 is 21, so the corners meet and the frame is a circle.
    style->set_corner_radius_all(static_cast<int>(BattleListPanel::PORTRAIT_SIZE / 2));
    // 3 on each side of the 42 pixel frame leaves 36, the minimum size of the picture below.
    style->set_content_margin_all(3.0f);
    frame->add_theme_stylebox_override("panel", style);
    std::shared_ptr<engine::Material> material;
    if (engine::TextureRef picture = portrait_frame(monster, &material)) {
        auto* rect = frame->add_new<engine::TextureRect>("Picture");
        rect->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        rect->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
        rect->set_custom_minimum_size({36.0f, 36.0f});
        rect->set_texture_filter(engine::TextureFilter::NEAREST);
        rect->set_material(material);
        rect->set_texture(std::move(picture));
    } else {
        auto* unknown = frame->add_new<engine::Label>("Unknown", "?");
        unknown->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
        unknown->set_vertical_alignment(engine::VerticalAlignment::CENTER);
        PartyStatusVisuals::style_label(unknown, NAME_COLOR, 16, 2);
    }
    return frame;
}

// Walks the whole subtree so that the pointer reaches the row button and not the labels and boxes
// on top of it.
void ignore_mouse(engine::Node* node) {
    if (auto* control = dynamic_cast<Control*>(node)) control->set_mouse_filter(Control::MouseFilter::IGNORE);
    for (int i = 0; i < node->get_child_count(); ++i) ignore_mouse(node->get_child(i));
}

// 0 stands for a row without a usable id: the reorder refuses it, and the rebuild reads 0 as no
// focused row.
std::int64_t row_id(const Button* row) {
    const engine::Value& id = row->get_meta(BattleListPanel::ID_META);
    return id.is_number_integer() ? id.get<std::int64_t>() : 0;
}

}  // namespace

std::vector<Button*> BattleListPanel::rows() const {
    std::vector<Button*> out;
    if (!_list) return out;
    for (int i = 0; i < _list->get_child_count(); ++i)
        if (auto* row = dynamic_cast<Button*>(_list->get_child(i))) out.push_back(row);
    return out;
}

// Appends the row at the end of the list, so rows have to be created in display order. The
// identity must come from _monster_info_identity for the same record and target, since a later
// reorder compares against the stored copy.
Button* BattleListPanel::_create_monster_entry(const BattleMonsterInfo& info, bool targeted, const std::string& identity) {
    auto* row = _list->add_new<Button>(ROW_NAME);
    row->set_h_size_flags(SIZE_EXPAND_FILL);
    row->set_custom_minimum_size({0.0f, ROW_HEIGHT});
    row->set_default_cursor_shape(CursorShape::POINTING_HAND);
    row->set_focus_mode(FocusMode::ALL);
    row->set_action_mode(engine::BaseButton::ActionMode::BUTTON_RELEASE);
    row->set_meta(ID_META, info.id);
    row->set_meta(IDENTITY_META, identity);
    style_row(row, targeted);
    auto* margin = row->add_new<engine::MarginContainer>("Margin");
    margin->set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    margin->add_theme_constant_override("margin_left", 5);
    for (const char* side : {"margin_top", "margin_right", "margin_bottom"}) margin->add_theme_constant_override(side, 4);
    auto* line = margin->add_new<engine::HBoxContainer>("Row");
    line->add_theme_constant_override("separation", 7);
    build_portrait(line, info.node, targeted);
    auto* column = line->add_new<engine::VBoxContainer>("Info");
    column->set_h_size_flags(SIZE_EXPAND_FILL);
    column->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    column->add_theme_constant_override("separation", 2);
    // Monster names are outside text: a label shows them literally.
    const std::string display = Monster::format_display_name(info.name, info.classification, info.level);
    auto* name = column->add_new<engine::Label>("Name", display);
    name->set_clip_text(true);
    name->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    PartyStatusVisuals::style_label(name, NAME_COLOR, 13, 2);
    if (info.classification != Monster::CLASSIFICATION_NORMAL)
        Monster::apply_classification_name_style(name, info.classification);
    row->set_tooltip_text(display);
    auto* track = column->add_new<engine::PanelContainer>("HealthTrack");
    track->set_custom_minimum_size({0.0f, 12.0f});
    auto track_style = std::make_shared<engine::StyleBoxFlat>();
    track_style->set_bg_color(TRACK_FILL);
    track_style->set_border_color(TRACK_BORDER);
    track_style->set_border_width_all(1);
    track_style->set_corner_radius_all(2);
    track_style->set_content_margin_all(1.0f);
    track->add_theme_stylebox_override("panel", track_style);
    auto* bar = track->add_new<engine::ProgressBar>("HealthBar");
    bar->set_show_percentage(false);
    auto fill = std::make_shared<engine::StyleBoxFlat>();
    fill->set_bg_color(HEALTH_FILL);
    bar->add_theme_stylebox_override("fill", fill);
    bar->add_theme_stylebox_override("background", std::make_shared<engine::StyleBoxFlat>(Color{0, 0, 0, 0}));
    auto* value = track->add_new<engine::Label>("HealthValue");
    value->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    value->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    PartyStatusVisuals::style_label(value, HEALTH_TEXT, 9, 1);
    // Comes after the last child is added, because the walk covers just the nodes that exist by
    // now.
    ignore_mouse(margin);
    _write_health(row, info);
    const std::int64_t id = info.id;
    // The handler outlives the record, so it keeps the id by value and a reference that can tell
    // when the monster is gone.
    const engine::ObjectRef<Monster> node(info.node);
    row->pressed.connect(this, [this, id, node] { _on_monster_entry_pressed(id, node); });
    ++_rows_built;
    return row;
}

bool BattleListPanel::_write_health(Button* row, const BattleMonsterInfo& info) {
    auto* bar = row ? row->get_node_as<engine::ProgressBar>(BAR_PATH) : nullptr;
    auto* value = row ? row->get_node_as<engine::Label>(VALUE_PATH) : nullptr;
    if (!bar || !value) return false;
    // The bar needs a range above zero, so a maximum under 1 counts as 1 here. The text keeps the
    // given numbers: 130 of 100 fills the bar to 100 and reads "130 / 100".
    const double maximum = std::max(1.0, info.max_hp);
    // The maximum goes in before the value, so that a change from 80 of 100 to 250 of 300 is not
    // measured against the old range.
    bar->set_max(maximum);
    bar->set_value(std::clamp(info.current_hp, 0.0, maximum));
    std::string text = health_text(info.current_hp, info.max_hp);
    if (value->get_text() != text) value->set_text(std::move(text));
    return true;
}

// Rows and records have to agree in count and in id, position by position. It may stop after
// writing some rows; the caller then goes on to the reorder or the rebuild, which write health
// again. An empty list with no rows counts as success.
bool BattleListPanel::_update_live_health(const std::vector<BattleMonsterInfo>& list) {
    if (!_list || _list->get_child_count() != static_cast<int>(list.size())) return false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* row = dynamic_cast<Button*>(_list->get_child(static_cast<int>(i)));
        if (!row || row_id(row) != list[i].id || !_write_health(row, list[i])) return false;
    }
    return true;
}

// Moves the present rows into the list's order without building any. Membership and identities are
// checked before the first move. An empty list is refused, so that _rebuild gets to switch to the
// empty label.
bool BattleListPanel::_reorder_existing_rows(const std::vector<BattleMonsterInfo>& list, const Entity* target) {
    if (!_list || list.empty() || _list->get_child_count() != static_cast<int>(list.size())) return false;
    std::unordered_map<std::int64_t, Button*> by_id;
    by_id.reserve(list.size());
    for (int i = 0; i < _list->get_child_count(); ++i) {
        auto* row = dynamic_cast<Button*>(_list->get_child(i));
        const std::int64_t id = row ? row_id(row) : 0;
        if (id == 0 || !by_id.emplace(id, row).second) return false;
    }
    std::vector<Button*> order;
    order.reserve(list.size());
    for (const BattleMonsterInfo& info : list) {
        const auto found = by_id.find(info.id);
        if (found == by_id.end()) return false;
        const engine::Value& stored = found->second->get_meta(IDENTITY_META);
        // With another name, level, classification, node or target flag, the row's label,
        // portrait, style or handler is out of date, and moving it cannot repair that.
        if (!stored.is_string() || stored.get<std::string>() != _monster_info_identity(info, target)) return false;
        order.push_back(found->second);
    }
    // Going up from 0, positions 0 to i are final after step i. Rows A B C wanted as C A B are
    // right after step 0, and the later steps leave them in place.
    for (std::size_t i = 0; i < order.size(); ++i) {
        _list->move_child(order[i], static_cast<int>(i));
        if (!_write_health(order[i], list[i])) return false;
    }
    ++_reorders;
    return true;
}

// Replaces all rows, then puts back the scroll offset and the keyboard focus, both of which have
// to be read before the old rows go.
void BattleListPanel::_rebuild(const std::vector<BattleMonsterInfo>& list, const Entity* target, std::string signature) {
    std::int64_t focused_id = 0;
    if (const engine::Gui* gui = get_gui()) {
        if (const Control* focus = gui->get_focus_owner()) {
            for (Button* row : rows())
                if (row == focus || row->is_ancestor_of(focus)) focused_id = row_id(row);
        }
    }
    const float scroll = _scroll ? _scroll->get_scroll_vertical() : 0.0f;
    _render_signature = std::move(signature);
    while (_list->get_child_count() > 0) _list->remove_child(_list->get_child(_list->get_child_count() - 1));
    _scroll->set_visible(!list.empty());
    _empty->set_visible(list.empty());
    for (const BattleMonsterInfo& info : list)
        _create_monster_entry(info, info.node && static_cast<const Entity*>(info.node) == target,
                              _monster_info_identity(info, target));
    ++_rebuilds;
    if (list.empty()) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    const engine::ObjectRef<BattleListPanel> self(this);
    // Deferred because the new rows have just been added, and an offset set before they are laid
    // out could be cut short. The panel may be gone by then, so the call holds a reference and
    // tests it.
    tree->call_deferred([self, focused_id, scroll] {
        if (!self || !self->is_inside_tree() || !self->_scroll) return;
        self->_scroll->set_scroll_vertical(scroll);
        if (focused_id == 0) return;
        // Focus follows the monster's id, not its position; if that monster is no longer listed,
        // no row takes the focus.
        for (Button* row : self->rows())
            if (row_id(row) == focused_id) return row->grab_focus();
    });
}

// Tries the cheapest update first. Health is not in the signature, so a hit ends in the first
// return. A new sort order changes the signature but no identity and ends in the reorder. A
// monster that came, went or changed, or a target change among the listed ones, falls through to
// the rebuild.
void BattleListPanel::_render_monster_list_if_changed(const std::vector<BattleMonsterInfo>& list, const Entity* target) {
    std::string signature = _monster_list_signature(list, target);
    if (signature == _render_signature && _update_live_health(list)) return;
    if (_reorder_existing_rows(list, target)) {
        _render_signature = std::move(signature);
        _scroll->show();
        _empty->hide();
        return;
    }
    _rebuild(list, target, std::move(signature));
}

void BattleListPanel::_on_monster_entry_pressed(std::int64_t id, const engine::ObjectRef<Monster>& node) {
    CombatViewLinks* game = _game();
    // A row can still be pressed after its monster is gone and before the next render; the dead
    // reference then drops the press. The click itself goes by id.
    if (!game || !node) return;
    game->_on_monster_clicked(id, "left");
}

}  // namespace game
