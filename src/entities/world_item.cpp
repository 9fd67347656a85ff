/*
 * Keeps a ground item's picture in step with its server entry and with the pile it lies in. Both
 * setup and update_from_delta store the entry's values and pass through _place, which fixes the
 * base position, and _settle, which asks TileStack for the item's place and the offset of what
 * lies below. A change on the tile leads back to _settle, so the lift follows its neighbours.
 * _process then moves only what is drawn: it bobs around _base_pos and polls the charge in _run.
 * Handing the picture to the map-object layer is queued, not done on the spot.
 */
#include "src/entities/world_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "src/entities/entity.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/packaged_asset.h"
#include "src/map/tile_stack.h"

namespace game {

using engine::Vector2;
using engine::Vector2i;
namespace val = engine::val;

namespace {

// Pairs are searched from the front by exact, case-sensitive name.
constexpr std::array<std::pair<std::string_view, int>, 7> DIAMETERS = {{
    {"poor", 14}, {"common", 15}, {"uncommon", 16}, {"rare", 17}, {"epic", 18}, {"legendary", 20}, {"mythic", 22}}};
// Has to equal the biggest diameter in the table: _start_floating sizes the icon as a share of it,
// so mythic gets the full FLOATING_ICON_SIZE and smaller grades less.
constexpr int LARGEST_DIAMETER = 22;
// 16,777,216 cells either way, well inside int, so the cast in clamp_cell cannot lose bits
// whatever 64-bit number an entry carries.
constexpr std::int64_t CELL_LIMIT = 1 << 24;

int clamp_cell(std::int64_t v) { return static_cast<int>(std::clamp(v, -CELL_LIMIT, CELL_LIMIT)); }
int clamp_floor(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -64, 64)); }

// The texture is one row of BUBBLE_FRAMES pictures. The sprite stays hidden until _start_floating
// gives it a texture, so an item lying on the ground shows no bubble.
engine::Sprite2D* strip_sprite(engine::Node2D& parent, std::string_view name) {
    auto* sprite = parent.add_new<engine::Sprite2D>(std::string(name));
    sprite->set_hframes(WorldItem::BUBBLE_FRAMES);
    sprite->hide();
    return sprite;
}

}  // namespace

int WorldItem::bubble_diameter(std::string_view rarity) {
    for (const auto& [grade, diameter] : DIAMETERS)
        if (grade == rarity) return diameter;
    return 15;
}

WorldItem::WorldItem(std::int64_t id, std::string name) : engine::Node2D(std::move(name)), item_id(id) {
    // The back of the bubble behind the icon, its front over it.
    strip_sprite(*this, BUBBLE_BACK_NODE);
    add_new<engine::Sprite2D>(std::string(SPRITE_NODE));
    strip_sprite(*this, BUBBLE_FRONT_NODE);
    set_process(false);  // per-frame work only for floating items and light sources, from setup on
}

// The pile entry was put under this instance id, not under item_id, so it has to be dropped by the
// same key. An item that never settled with a service has nothing to drop.
WorldItem::~WorldItem() {
    if (TileStack* piles = _piles.get()) piles->drop(get_instance_id());
}

engine::Sprite2D* WorldItem::sprite() const {
    return dynamic_cast<engine::Sprite2D*>(find_child(SPRITE_NODE, false));
}
engine::Sprite2D* WorldItem::bubble_back() const {
    return dynamic_cast<engine::Sprite2D*>(find_child(BUBBLE_BACK_NODE, false));
}
engine::Sprite2D* WorldItem::bubble_front() const {
    return dynamic_cast<engine::Sprite2D*>(find_child(BUBBLE_FRONT_NODE, false));
}
TileLight* WorldItem::light() const { return _light.get(); }

// --- set-up and updates ---

void WorldItem::setup(std::int64_t id, const std::string& item_def, Vector2i grid, int floor_z, std::int64_t count,
                      bool floating, int socket_count, const Value& socketed_ids, std::int64_t reserved,
                      const Value& run) {
    item_id = id;
    def_id = item_def;
    quantity = std::max<std::int64_t>(1, count);
    quality = ItemsDB::normalize_item_grade(val::get(run, "quality"));
    sockets = std::clamp(socket_count, 0, MAX_SOCKETS);
    socketed = ItemsDB::normalize_socketed(socketed_ids);
    is_floating = floating;
    reserved_for = reserved;
    _z = clamp_floor(floor_z);
    // Needs def_id and _z already set: it looks up the charge states by def_id, and a lamp it
    // creates takes its floor from z().
    _take_run_state(run);
    ItemsDB* items = ItemsDB::get();
    _set_icon(items ? items->icon_for(def_id, _run) : nullptr);
    // Sits between the icon and _place for a reason: it scales by the width of the icon's texture,
    // and the scatter it draws is added to the base position by _place.
    if (is_floating) _start_floating();
    _place(grid);
    _apply_tint();
    _update_processing();
}

void WorldItem::update_from_delta(const Value& entry) {
    if (const Value& position = val::get(entry, "position"); position.is_object()) {
        // The floor is set before _place so that the item settles once, on the new floor. A
        // position holding only x keeps the present y and floor.
        if (val::has(position, "z")) _z = clamp_floor(val::get_int(position, "z"));
        _place({val::has(position, "x") ? clamp_cell(val::get_int(position, "x")) : _grid_pos.x,
                val::has(position, "y") ? clamp_cell(val::get_int(position, "y")) : _grid_pos.y});
    }
    if (val::has(entry, "quantity")) quantity = std::max<std::int64_t>(1, val::get_int(entry, "quantity", 1));
    if (val::has(entry, "quality")) quality = ItemsDB::normalize_item_grade(val::get(entry, "quality"));
    if (val::has(entry, "sockets"))
        sockets = static_cast<int>(std::clamp<std::int64_t>(val::get_int(entry, "sockets"), 0, MAX_SOCKETS));
    if (val::has(entry, "socketed")) socketed = ItemsDB::normalize_socketed(val::get(entry, "socketed"));
    // An entry without a reservation lifts it: the server names it while it lasts.
    reserved_for = val::get_int(entry, "reserved_for");
    _apply_tint();
    // remaining_ms is the key that counts: taking the state stamps a new receipt time and restarts
    // the countdown from the server's figure. Without it the present countdown runs on, even if
    // the entry names active.
    if (val::has(entry, "remaining_ms")) {
        _take_run_state(entry);
        _update_processing();
    }
}

void WorldItem::set_tile(Vector2i tile) { _place(tile); }

void WorldItem::set_floor(int floor_z) {
    _z = clamp_floor(floor_z);
    _place(_grid_pos);
}

void WorldItem::_set_icon(const engine::TextureRef& icon) {
    engine::Sprite2D* shown = sprite();
    if (!shown) return;
    // Centred on the tile centre: the same as a top-left origin shifted by half of (32 - size).
    shown->set_texture(icon);
}

// Runs on a fresh generator, so repeating it for the same item_id gives the same scatter and phase
// again.
void WorldItem::_start_floating() {
    // Seeded by the item: the same drop scatters and bobs alike on every client and run.
    std::mt19937 random(static_cast<std::uint32_t>(item_id * 2654435761u));
    std::uniform_real_distribution<double> scatter(-SCATTER_PX, SCATTER_PX);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    // The draws come in a fixed order, x, y, then the phase; swapping them or drawing something in
    // between would change how each drop looks.
    _scatter_offset = {static_cast<float>(scatter(random)), static_cast<float>(scatter(random))};
    _float_time = phase(random);
    ItemsDB* items = ItemsDB::get();
    const std::string rarity = items ? items->item_rarity(def_id) : std::string("common");
    for (engine::Sprite2D* bubble : {bubble_back(), bubble_front()}) {
        const bool back = bubble == bubble_back();
        bubble->set_texture(items ? items->bubble_picture(rarity, back)
                                  : PackagedAsset::load_texture(std::string(ItemsDB::BUBBLE_DIR) + rarity +
                                                                (back ? "_back.png" : "_front.png")));
        bubble->show();
        // Dividing by FLOAT_SPEED turns the phase back into seconds: a _float_time of 4 is 2 s, 20
        // frames at 10 a second, so frame 20 % 16 = 4.
        bubble->set_frame(static_cast<int>(_float_time / FLOAT_SPEED * BUBBLE_FPS) % BUBBLE_FRAMES);
    }
    engine::Sprite2D* shown = sprite();
    if (shown && shown->get_texture() && shown->get_texture()->get_width() > 0) {
        // A rare drop gets 16 * 17 / 22, about 12.4 px; with a 32 px texture the factor is about
        // 0.39. The width check above keeps the division from meeting zero.
        const double width = FLOATING_ICON_SIZE * bubble_diameter(rarity) / LARGEST_DIAMETER;
        const auto factor = static_cast<float>(width / shown->get_texture()->get_width());
        _base_sprite_scale = {factor, factor};
        shown->set_scale(_base_sprite_scale);
    }
}

// Has to be called again whenever is_floating or _run may have changed, or a torch would stop
// being polled or a plain item would go on costing frame time.
void WorldItem::_update_processing() { set_process(is_floating || !_run.empty()); }

void WorldItem::_place(Vector2i grid) {
    _grid_pos = grid;
    _base_pos = Entity::cell_centre(grid) + _scatter_offset;
    set_position(_base_pos);
    _settle();
}

// The pile service reports changes for any cell, so those of other cells and floors are dropped
// here.
void WorldItem::_on_tile_changed(int x, int y, int floor_z) {
    if (x == _grid_pos.x && y == _grid_pos.y && floor_z == _z) _settle();
}

void WorldItem::_settle() {
    TileStack* piles = TileStack::get();
    // Connects once for each service: later calls find the same one in _piles and skip this, so
    // one change does not settle the item twice.
    if (piles && _piles.get() != piles) {
        _piles = piles;
        piles->tile_changed.connect(this, [this](Tile changed) { _on_tile_changed(changed.x, changed.y, changed.z); });
    }
    const Tile at{_grid_pos.x, _grid_pos.y, _z};
    // Cleared first, so that without a pile service the item lies flat instead of keeping an old
    // lift.
    _carry = {};
    if (piles) {
        _stack_pos = piles->item_position(at, item_id);
        piles->put(get_instance_id(), {{at, _stack_pos}}, {}, TileStack::item_thing(item_id));
        _carry = piles->below(at, _stack_pos);
    }
    ItemsDB* items = ItemsDB::get();
    _pad = is_floating || !items ? 0 : items->ground_bottom_padding(def_id);
    // The node itself stays at its base position and only the sprites shift. With a carry of (8,
    // 8) and a padding of 3 the icon sits at (-8, -5).
    const Vector2 lift{static_cast<float>(-_carry.x), static_cast<float>(-_carry.y)};
    if (engine::Sprite2D* shown = sprite()) shown->set_position(lift + Vector2{0.0f, static_cast<float>(_pad)});
    for (engine::Sprite2D* bubble : {bubble_back(), bubble_front()})
        if (bubble) bubble->set_position(lift);

    const bool lifted = _carry != Vector2i{};
    // Unlifted it draws under the characters and the upright objects of its floor.
    set_z_index(_z * SpriteObjectLayer::FLOOR_Z_BAND + (lifted ? 0 : GROUND_ITEM_Z));
    if (!is_inside_tree()) return;
    // The layer takes it among the objects, or gives it back, at the end of the frame.
    engine::ObjectRef<WorldItem> self(this);
    // Copied now, so the queued call works with the values of this settling. The item may be freed
    // or leave the tree before the call runs, hence the checks inside.
    const Vector2i tile = _grid_pos;
    const int floor_z = _z;
    const int position = _stack_pos;
    engine::CallQueue::main().push([self, lifted, tile, floor_z, position] {
        WorldItem* item = self.get();
        if (!item || !item->is_inside_tree()) return;
        auto* layer = dynamic_cast<SpriteObjectLayer*>(item->get_tree()->get_root()->get_node(LAYER_PATH));
        if (!layer) return;
        if (lifted)
            layer->adopt_item(item, tile, floor_z, position);
        else
            layer->release_item(item);
    });
}

void WorldItem::_apply_tint() {
    const Global* global = Global::get();
    // Without Global the own id is 0, so any reservation is tinted.
    const std::int64_t own = global ? global->player_id : 0;
    // All four channels: this also lifts a drag's half opacity.
    set_modulate(reserved_for == 0 || reserved_for == own ? engine::Color{1, 1, 1, 1} : RESERVED_TINT);
}

void WorldItem::_process(double delta) {
    if (is_floating) {
        _float_time += delta * FLOAT_SPEED;
        // The bob and the pulse go in whole pixels of the screen: a frame where neither reaches
        // the next pixel leaves the picture as it was, so the window need not draw it again.
        const float zoom = std::max(std::abs(get_canvas_transform().get_scale().x), 1e-3f);
        // At zoom 2 and a sine of 0.4 the shift is 2.4 screen pixels, rounded to 2, which is 1 px
        // in the world. The floor under zoom keeps the division finite.
        const auto s = static_cast<float>(std::round(FLOAT_AMPLITUDE * std::sin(_float_time) * zoom)) / zoom;
        set_position(_base_pos + Vector2{s, s});
        if (engine::Sprite2D* shown = sprite()) {
            const float width = shown->get_texture() ? static_cast<float>(shown->get_texture()->get_width()) : 0.0f;
            const float unit = std::abs(_base_sprite_scale.x) * width * zoom;  // screen pixels at the base size
            const auto pulse = static_cast<float>(1.0 + 0.08 * std::sin(2.0 * _float_time));
            // An icon 32 screen pixels wide at a pulse of 1.08 would be 34.56, so it is drawn at
            // 35. Below one pixel the pulse stays unrounded, since rounding could make the scale
            // zero or divide by it.
            shown->set_scale(_base_sprite_scale * (unit >= 1.0f ? std::round(pulse * unit) / unit : pulse));
        }
        const int frame = static_cast<int>(_float_time / FLOAT_SPEED * BUBBLE_FPS) % BUBBLE_FRAMES;
        for (engine::Sprite2D* bubble : {bubble_back(), bubble_front()})
            if (bubble) bubble->set_frame(frame);
    }
    if (_run.empty()) return;
    _poll_s += delta;
    if (_poll_s < LIGHT_POLL_S) return;
    // Starts again from zero, so a long frame causes one poll and not several to catch up.
    _poll_s = 0.0;
    _refresh_light();
}

}  // namespace game
