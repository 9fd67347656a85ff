/*
 * Draws the monster placements of a GM's event plan over the map, as markers coloured and numbered
 * by wave, and edits that plan with the mouse. The plan is the source of truth: clicks change it,
 * its changed signal calls rebuild(), and rebuild() replaces the markers as a whole. The setters
 * for focus, show-all and first wave also end in rebuild(), while _process() polls for a new map
 * or a changed GM flag. Markers appear only for a GM who stands on the plan's map.
 */
#include "src/ui/overlays/gm_event_ghosts.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/platform/CursorControl.h"
#include "engine/render/Font.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/ui/Gui.h"
#include "src/core/global.h"
#include "src/core/ui_fonts.h"
#include "src/entities/local_player.h"
#include "src/map/game_map.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/monster_appearance_db.h"
#include "src/ui/hud/gm_text.h"
#include "src/ui/toast.h"

namespace game {

using engine::Color;
using engine::Value;
using engine::Vector2;
namespace val = engine::val;

namespace {

// The outline of the cell under the mouse while placing.
class PlacingCursor : public engine::Node2D {
public:
    PlacingCursor() : engine::Node2D("Cursor") {}
    void _draw() override {
        constexpr std::array<Vector2, 5> square = {Vector2{1, 1}, Vector2{31, 1}, Vector2{31, 31}, Vector2{1, 31},
                                                   Vector2{1, 1}};
        draw_polyline(square, GMEventGhosts::CURSOR_COLOR, 2.0f);
    }
};

// Rounds down, not towards zero: with a tile of 32, -5 gives cell -1. Plain truncation would give
// 0 and merge the cells on both sides of the origin.
int floor_div(float value, int by) { return static_cast<int>(std::floor(value / static_cast<float>(by))); }

}  // namespace

// --- GMEventMarker ---

GMEventMarker::GMEventMarker(int wave, const Color& color) : engine::Node2D("GMEventMarker"), _wave(wave), _color(color) {}

// Steps of a sixteenth of a turn along an ellipse around (0, 9), 26 wide and 12 high: k = 0 gives
// (13, 9), k = 4 gives (0, 15).
std::array<Vector2, GMEventMarker::RING_POINTS> GMEventMarker::ring() {
    std::array<Vector2, RING_POINTS> points{};
    for (int k = 0; k < RING_POINTS; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 16.0;
        points[static_cast<std::size_t>(k)] = {static_cast<float>(13.0 * std::cos(a)), static_cast<float>(9.0 + 6.0 * std::sin(a))};
    }
    return points;
}

void GMEventMarker::_draw() {
    static const std::array<Vector2, RING_POINTS> points = ring();
    draw_polyline(points, _color, 1.5f);
    const std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::BOLD);
    if (!font) return;
    // Waves count from 0 in the plan and from 1 on the badge.
    const std::string number = std::to_string(_wave + 1);
    const Vector2 text = font->get_string_size(engine::TextRun{number, BADGE_FONT});
    const float height = font->get_height(BADGE_FONT);
    draw_rect({BADGE_AT, Vector2{text.x + 2.0f * BADGE_MARGIN, height}}, _color);
    // Text is placed by its baseline, so the ascent is added to bring its top level with the
    // badge's.
    draw_string(font, BADGE_AT + Vector2{BADGE_MARGIN, font->get_ascent(BADGE_FONT)}, number,
                engine::HorizontalAlignment::LEFT, -1.0f, BADGE_FONT, Color{0, 0, 0, 1});
}

// --- GMEventGhosts ---

GMEventGhosts::GMEventGhosts() : engine::Node2D("GMEventGhosts") {
    add_to_group(GROUP);
    set_y_sort_enabled(true);
    _cursor = add_new<PlacingCursor>();
    _cursor->set_visible(false);
}

Color GMEventGhosts::wave_color(int index) {
    const int n = static_cast<int>(WAVE_COLORS.size());
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // with n = 5, index -1 goes to -1, then 4. Indexes past the end wrap round.
    return WAVE_COLORS[static_cast<std::size_t>(((index % n) + n) % n)];
}

GMEventCell GMEventGhosts::cell_at(Vector2 world, int floor) {
    return {floor_div(world.x, TILE), floor_div(world.y, TILE), floor};
}

// Gives the index of the first wave that still gets markers. A countdown to wave 3 gives 2, so the
// badge numbered 3 still shows; in the fight of wave 3 the result is 3, and badge 4 is the first.
// Any other phase shows the whole plan.
int GMEventGhosts::first_wave_for_state(const Value& state) {
    const std::string phase = val::get_string(state, "phase");
    // Clamped while still 64 bits wide, so a huge value from the state cannot overflow the int.
    const auto wave = static_cast<int>(std::clamp<std::int64_t>(val::get_int(state, "wave"), 0, GMEventPlan::MAX_WAVES * 1000));
    if (phase == "countdown") return std::max(0, wave - 1);
    if (phase == "fight") return wave;
    return 0;
}

// The old plan's link is cut before the pointer moves on, or changes to that plan would go on
// rebuilding these markers. A null plan is allowed and clears them.
void GMEventGhosts::set_plan(std::shared_ptr<GMEventPlan> plan) {
    if (_plan && _plan_link) _plan->changed.disconnect(_plan_link);
    _plan_link = 0;
    _plan = std::move(plan);
    if (_plan) _plan_link = _plan->changed.connect(this, [this] { rebuild(); });
    rebuild();
}

void GMEventGhosts::set_focus_wave(int wave) {
    _focus_wave = wave;
    rebuild();
}

void GMEventGhosts::set_show_all(bool show_all) {
    _show_all = show_all;
    rebuild();
}

void GMEventGhosts::set_first_planned_wave(int wave) {
    _first_planned_wave = wave;
    rebuild();
}

bool GMEventGhosts::_staff() const {
    const Global* global = Global::get();
    return global && global->is_gm;
}

void GMEventGhosts::begin_placing(int wave, std::string_view monster_id) {
    if (!_staff() || monster_id.empty()) return;
    _placing_wave = wave;
    _placing_monster = std::string(monster_id);
    _cursor->set_visible(true);
    // The focus dims or hides the other waves. stop_placing() does not reset it.
    set_focus_wave(wave);
}

void GMEventGhosts::stop_placing() {
    if (!is_placing()) return;
    _placing_wave = -1;
    _placing_monster.clear();
    _cursor->set_visible(false);
    _set_cross_pointer(false);
}

void GMEventGhosts::_set_cross_pointer(bool cross) {
    engine::Gui* gui = engine::Gui::find(get_tree());
    if (engine::CursorControl* pointer = gui ? gui->get_cursor_control() : nullptr)
        pointer->set_cursor_shape(cross ? engine::CursorShape::CROSS : engine::CursorShape::ARROW);
}

// The player in the tree comes first; the selected character's stored data is used only when there
// is none, and 0 when that is absent too.
std::int64_t GMEventGhosts::current_map_in(const engine::SceneTree* tree) {
    if (tree)
        for (engine::Node* node : tree->get_nodes_in_group("local_player"))
            if (const auto* own = dynamic_cast<const LocalPlayer*>(node)) return val::get_int(own->player_data, "map_id");
    const Global* global = Global::get();
    return global ? val::get_int(global->selected_player_data, "map_id") : 0;
}

int GMEventGhosts::current_floor() const {
    const engine::SceneTree* tree = get_tree();
    if (tree)
        for (engine::Node* node : tree->get_nodes_in_group("local_player"))
            if (const auto* own = dynamic_cast<const LocalPlayer*>(node)) return own->current_z;
    return 0;
}

// Leaves out the cursor, the one child that rebuild() keeps.
int GMEventGhosts::marker_count() const { return get_child_count() - 1; }

// The count goes up only at markers, so index 0 is the first marker whatever the cursor's place.
// An index out of range gives null.
GMEventMarker* GMEventGhosts::marker(int index) const {
    int seen = 0;
    for (int i = 0; i < get_child_count(); ++i)
        if (auto* m = dynamic_cast<GMEventMarker*>(get_child(i)); m && seen++ == index) return m;
    return nullptr;
}

void GMEventGhosts::rebuild() {
    if (!is_inside_tree()) return;
    // Noted before the early returns below; otherwise _process() would see a difference on every
    // frame and rebuild without end on a map that has no markers.
    _built_map = current_map();
    _built_staff = _staff();
    // Collected first, since freeing children changes the list being walked.
    std::vector<engine::Node*> old;
    old.reserve(static_cast<std::size_t>(get_child_count()));
    for (int i = 0; i < get_child_count(); ++i)
        if (get_child(i) != _cursor) old.push_back(get_child(i));
    if (!old.empty()) engine::free_children_batch(this, old);
    if (!_plan || !_built_staff || _plan->map_id != _built_map) return;
    const int waves = static_cast<int>(_plan->waves.size());
    for (int w = std::max(0, _first_planned_wave); w < waves; ++w) {
        // A focus of -1 means no focus, with all waves at full strength. With focus 2, the others
        // are dimmed if _show_all is set and skipped if not.
        const bool dimmed = _focus_wave != -1 && w != _focus_wave;
        if (dimmed && !_show_all) continue;
        for (const GMEventPlacement& placement : _plan->waves[static_cast<std::size_t>(w)].monsters)
            _add_marker(placement, w, dimmed);
    }
}

void GMEventGhosts::_add_marker(const GMEventPlacement& placement, int wave, bool dimmed) {
    const Color color = wave_color(wave);
    auto* marker = add_new<GMEventMarker>(wave, color);
    marker->set_position({static_cast<float>(placement.cell.x * TILE + TILE / 2),
                          static_cast<float>(placement.cell.y * TILE + TILE / 2)});
    marker->set_z_index(placement.cell.z * GameMap::FLOOR_Z_BAND);
    marker->set_modulate(Color{1, 1, 1, dimmed ? DIM_ALPHA : 1.0f});
    // An id from a file or the server names a picture only when it is a plain id.
    if (!gm_text::plain_id(placement.monster_id)) return;
    MonsterAppearanceDB* looks = MonsterAppearanceDB::get();
    if (!looks) return;
    const std::shared_ptr<engine::SpriteFrames> frames = looks->sprite_frames(placement.monster_id);
    // When a picture is missing the marker keeps its ring and badge, so the placement can still be
    // seen.
    if (!frames || !frames->has_animation("idle_down") || frames->get_frame_count("idle_down") < 1) return;
    const engine::TextureRef frame = frames->get_frame_texture("idle_down", 0);
    if (!frame) return;
    auto* sprite = marker->add_new<engine::Sprite2D>("Ghost");
    sprite->set_texture(frame);
    sprite->set_material(looks->material(placement.monster_id));
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    // Moves the wave colour 60% of the way to white, so the monster's own colours stay readable: a
    // channel of 0.2 becomes 0.68.
    const Color tint = color.lerp(Color{1, 1, 1, 1}, 0.6f);
    sprite->set_modulate(Color{tint.r, tint.g, tint.b, GHOST_ALPHA});
    // A 32 px frame is not shifted; a 64 px one moves by -16 on both axes before the monster's own
    // drop is added.
    sprite->set_offset((Vector2{32.0f, 32.0f} - frame->get_size()) * 0.5f + looks->sprite_drop(placement.monster_id));
    marker->set_ghost(sprite);
}

void GMEventGhosts::on_event_state(const Value& state) { set_first_planned_wave(first_wave_for_state(state)); }

void GMEventGhosts::_ready() {
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->gm_event_state.connect(this, [this](const Value& state) { on_event_state(state); });
    set_process(true);
    set_process_unhandled_input(true);
    rebuild();
}

void GMEventGhosts::_process(double /*delta*/) {
    // Losing the GM flag ends placing at once, cursor and pointer shape included.
    if (is_placing() && !_staff()) stop_placing();
    if (current_map() != _built_map || _staff() != _built_staff) rebuild();
    if (!is_placing()) return;
    const GMEventCell cell = cell_at(get_global_mouse_position(), current_floor());
    _cursor->set_position({static_cast<float>(cell.x * TILE), static_cast<float>(cell.y * TILE)});
    // One above the floor's markers, so the outline is not covered by them.
    _cursor->set_z_index(cell.z * GameMap::FLOOR_Z_BAND + 1);
    _set_cross_pointer(true);
}

void GMEventGhosts::_unhandled_input(engine::InputEvent& event) {
    if (!is_placing()) return;
    if (engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) {
        stop_placing();
        event.set_handled(true);
        return;
    }
    auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event);
    if (!button) return;
    const bool left = button->button == engine::MouseButton::LEFT;
    const bool right = button->button == engine::MouseButton::RIGHT;
    if (!left && !right) return;
    // Both the press and the release: the world's own clicks (walking, targeting) never see them.
    event.set_handled(true);
    if (!button->pressed || !_plan) return;
    // The click comes in screen coordinates; the inverse canvas transform takes camera movement
    // and zoom out of it.
    const Vector2 world = get_canvas_transform().affine_inverse().xform(button->position);
    const GMEventCell cell = cell_at(world, current_floor());
    if (right) {
        _plan->remove_at(_placing_wave, cell);
        return;
    }
    const std::int64_t map = current_map();
    // Placing stays on after a click, so several monsters can be set in a row until it is
    // cancelled.
    if (_plan->place(_placing_wave, _placing_monster, cell, map)) return;
    // place() answers only yes or no, so the message is chosen here by comparing the maps.
    const char* key = _plan->map_id != map ? "GM_EVENT_ERR_OTHER_MAP" : "GM_EVENT_ERR_TOO_MANY_MONSTERS";
    if (Toast* toast = Toast::get()) toast->error(engine::tr(key));
}

}  // namespace game
