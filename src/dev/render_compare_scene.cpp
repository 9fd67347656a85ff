/*
 * Builds the comparison plot and keeps its records in step with its nodes. An object is a sprite
 * under _props plus a record with its cell, rectangle and key; the key is copied into the node's
 * metadata, where the sort reads it. _start builds in a fixed order: objects block cells, monsters
 * are then put on free ones, and the character must exist before it can be placed. Later edits
 * change the records, rebuild the blocked cells where needed, and finish in _after_edit, which
 * sorts and votes again.
 */
#include "src/dev/render_compare_scene.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/SceneTree.h"
#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/RectangleShape2D.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileSet.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/core/log.h"
#include "src/dev/render_compare_grid_overlay.h"
#include "src/dev/render_compare_sheets.h"
#include "src/dev/render_compare_sort_lines.h"
#include "src/entities/entity.h"
#include "src/map/tile_light.h"
#include "src/stores/monster_appearance_db.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "src/world/tileset_utils.h"

namespace game::render_compare {

using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

namespace {

Log* log_service() { return Log::get(); }

engine::Value cell_value(Vector2i cell) { return engine::Value::array({cell.x, cell.y}); }

// "drzewo 2" at (7, 2) becomes "drzewo_2_7_2".
std::string node_name_of(std::string_view kind_name, Vector2i cell) {
    std::string name(kind_name);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + "_" + std::to_string(cell.x) + "_" + std::to_string(cell.y);
}

}  // namespace

// The seed fixes the sequence of random draws behind the monsters' pauses and directions.
RenderCompare::RenderCompare(Options options)
    : engine::Node2D("RenderCompare"), _options(options), _random(options.seed) {
    set_physics_process(true);
    set_process(true);
    set_process_unhandled_input(true);
}

// Defined here because destroying the unique_ptr to RenderCompareSheets needs the complete type.
RenderCompare::~RenderCompare() = default;

// Returns an empty string when the words are accepted, otherwise the message to show. No words at
// all is fine, and a repeated word passes.
std::string RenderCompare::check_arguments(const std::vector<std::string>& args) {
    if (args.size() > 2) return std::string(SCENE) + " takes at most two words: " + std::string(USAGE);
    for (const std::string& word : args)
        if (word != "night" && word != "stress") return std::string(SCENE) + ": unknown word " + word + "; the words are night and stress";
    return {};
}

// The scene is built later, each time the factory is called, so the words are kept in the lambda.
// The tree is held by reference and must outlive the registration.
void RenderCompare::register_scene(engine::SceneTree& tree, std::vector<std::string> args) {
    tree.register_scene(std::string(SCENE), [&tree, args = std::move(args)]() -> std::unique_ptr<engine::Node> {
        // Added only if absent, so an existing log service is kept.
        if (!tree.get_autoload("Log")) tree.add_autoload_new<Log>("Log");
        Options options;
        for (const std::string& word : args) {
            options.night = options.night || word == "night";
            options.stress = options.stress || word == "stress";
        }
        return std::make_unique<RenderCompare>(options);
    }, engine::SceneArguments{std::string(USAGE), check_arguments});
}

void RenderCompare::_ready() { _start(); }

// --- start ---

void RenderCompare::_start() {
    // Needed before the first _place, since _set_kind cuts its pictures from these sheets.
    _sheets = std::make_unique<RenderCompareSheets>();
    _build_world();
    _props = _world->add_new<engine::Node2D>("Props");
    _place_plan();
    _place_from_catalogue(R::CATALOGUE_FIRE_ID, R::CATALOGUE_FIRE_CELL);
    // After the objects, so that a monster whose cell is already blocked can be left out.
    _build_monsters();
    _build_character();
    // Needs the character and its camera. It also runs the first sort and vote if the cell order
    // is on.
    _place_on_grid(R::START_CELL);
    if (_options.night) {
        // Set before the day sample is applied, so the first lighting already shows the night.
        _hour = NIGHT_HOUR;
        _moon = 0.0;
    }
    _apply_day_sample();
    _build_hud();
    _build_dials();
    _build_palette();
    if (_options.stress) {
        _stress();
        // Zoomed out over the plot and the new rows of trees below it.
        zoom_by(STRESS_VIEW_ZOOM / _zoom);
        _camera->set_offset(STRESS_VIEW_OFFSET);
    }
}

void RenderCompare::_build_world() {
    _ambient_node = add_new<engine::CanvasModulate>("Ambient");
    _world = add_new<engine::Node2D>("World");
    _world->set_texture_filter(engine::TextureFilter::NEAREST);
    _ground = _world->add_new<engine::TileMapLayer>("Ground");
    _ground->set_z_index(-5);
    // Stays -1 if no atlas has the wanted file name. The ground is then filled with empty cells
    // and an error is logged, but the scene still starts.
    int grass = -1;
    if (auto tiles = TilesetUtils::get_master_tileset()) {
        _ground->set_tile_set(tiles);
        for (int i = 0; i < tiles->get_source_count(); ++i) {
            const auto* atlas = tiles->get_atlas_source(tiles->get_source_id(i));
            // Compared by file name without folder or extension, so "terrain.png" in any folder
            // matches. If several match, the last one is used.
            if (atlas && std::filesystem::path(atlas->get_texture_path()).stem() == R::GRASS_SOURCE)
                grass = tiles->get_source_id(i);
        }
    }
    if (grass < 0 && log_service())
        log_service()->error("render_compare_tileset_missing", {{"file", std::string(R::GRASS_SOURCE) + ".png"}});
    const engine::Rect2i& g = R::GROUND;
    for (int y = g.position.y; y < g.position.y + g.size.y; ++y)
        for (int x = g.position.x; x < g.position.x + g.size.x; ++x)
            _ground->set_cell({x, y}, grass, grass < 0 ? Vector2i{-1, -1} : R::GRASS_ATLAS);
    _grid = _world->add_new<GridOverlay>("Grid");
    _grid->set_z_index(-4);
    _grid->set_extent(g);
    _anchor_cells = _world->add_new<SortLineOverlay>("AnchorCells");
    // Far above the ground at -5, the grid at -4 and upright objects at 0, so the lines stay
    // visible over the pictures.
    _anchor_cells->set_z_index(500);
    _anchor_cells->scene = this;
    _anchor_cells->hide();
}

void RenderCompare::_place_plan() {
    // The four tree kinds in a row at (3, 2), (7, 2), (11, 2) and (15, 2).
    for (int i = 0; i < 4; ++i) _place(R::TREE + i, {3 + 4 * i, 2});
    // The north and south walls, rows 6 and 14: an end piece at x = 2, wall from 3 to 10 and a
    // corner at 11.
    for (int row : {R::HOUSE_NORTH, R::HOUSE_SOUTH}) {
        _place(R::WALL_CAP, {R::HOUSE_WEST, row});
        for (int x = R::HOUSE_WEST + 1; x < R::HOUSE_EAST; ++x) {
            int kind = R::WALL_EW;
            // Doors replace wall pieces only in the south row, at x = 5 and x = 9. Their kind
            // follows the current _doors, so a plan placed again keeps the state they were
            // switched to.
            for (std::size_t d = 0; d < R::HOUSE_DOORS.size(); ++d)
                if (row == R::HOUSE_SOUTH && x == R::HOUSE_DOORS[d]) kind = _doors[d] ? R::DOOR_OPEN : R::DOOR_SHUT;
            _place(kind, {x, row});
        }
        _place(R::WALL_CORNER, {R::HOUSE_EAST, row});
    }
    // Rows 7 to 13 only; the corner cells belong to the two walls above.
    for (int y = R::HOUSE_NORTH + 1; y < R::HOUSE_SOUTH; ++y) {
        _place(R::WALL_NS, {R::HOUSE_WEST, y});
        _place(R::WALL_NS, {R::HOUSE_EAST, y});
    }
    for (Vector2i cell : {Vector2i{4, 17}, Vector2i{6, 17}, Vector2i{8, 17}}) _place(R::TREE, cell);
    for (Vector2i cell : {Vector2i{15, 8}, Vector2i{17, 10}, Vector2i{15, 12}}) _place(R::TREE + 2, cell);
    _place(R::FIRE, {6, 10});
    _place(R::FIRE, {13, 17});
}

// A monster without frames or with a taken cell is logged and skipped, so _monsters may hold fewer
// entries than MOBS.
void RenderCompare::_build_monsters() {
    for (const MobEntry& mob : R::MOBS) {
        auto frames = MonsterAppearanceDB::load_animation_set(mob.frames);
        if (!frames) {
            if (log_service())
                log_service()->warn("render_compare_animation_missing",
                                    {{"frames", std::string(MonsterAppearanceDB::ANIMATION_DIR) + "/" +
                                                    std::string(mob.frames)}});
            continue;
        }
        if (_is_blocked(mob.cell)) {
            if (log_service())
                log_service()->warn("render_compare_cell_taken",
                                    {{"name", std::string(mob.name)}, {"cell", cell_value(mob.cell)}});
            continue;
        }
        Monster monster;
        monster.name = std::string(mob.name);
        monster.cell = mob.cell;
        monster.sprite = _props->add_new<engine::AnimatedSprite2D>(monster.name);
        monster.sprite->set_sprite_frames(frames);
        monster.sprite->set_offset(body_offset_of(frames.get()));
        monster.sprite->set_position(Entity::cell_centre(mob.cell));
        monster.sprite->set_texture_filter(engine::TextureFilter::NEAREST);
        if (frames->has_animation("idle_down")) monster.sprite->play("idle_down");
        monster.key_cell = mob.cell;
        monster.key = R::order_key(mob.cell);
        monster.sprite->set_meta("key", monster.key);
        monster.from = monster.to = monster.sprite->get_position();
        monster.wait = _random_wait();
        // Reads the sprite's position, offset and animation, so it comes after all three are set.
        _measure_monster(monster);
        // Blocked at once, so the check for the next monster sees it.
        _block(mob.cell);
        // The record holds only a bare pointer to the sprite; the node itself belongs to _props.
        _monsters.push_back(std::move(monster));
    }
}

void RenderCompare::_build_character() {
    _entity = _props->add_new<Entity>("Player");
    auto* sprite = _entity->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
    sprite->set_centered(true);
    _entity->add_new<engine::CollisionShape2D>("Box",
                                               std::make_shared<engine::RectangleShape2D>(Vector2{32.0f, 32.0f}));
    // A child of the scene rather than of the character, which is why _apply_player_position has
    // to move it on each change.
    _camera = add_new<engine::Camera2D>("Camera");
    _camera->set_zoom({static_cast<float>(_zoom), static_cast<float>(_zoom)});
    _camera->make_current();
    _set_body(MonsterAppearanceDB::load_animation_set(R::PLAYER_FRAMES));
    // A child of the character, so it follows without being moved separately.
    _lamp = _entity->add_new<TileLight>("Light");
    _lamp->set_floor(0);
    _lamp->configure(R::CHAR_LIGHT_COLOR, R::CHAR_LIGHT_ENERGY, TileLight::scale_for_radius(R::CHAR_LIGHT_TILES), false);
}

// --- objects ---

ObjectProps RenderCompare::props_of(const PlacedObject& object) const {
    // Flags of its own, as catalogue objects have, win over the palette row. Palette objects are
    // looked up by index, so changing the index also changes their behaviour.
    if (object.flags) return *object.flags;
    return R::props_of_kind(object.index);
}

// Adds the sprite and its record and blocks the cell if the kind is solid. Returns null for an
// unknown kind or a full plot. The pointer leads into _objects, so the next placement or removal
// may invalidate it. The new node is not sorted here; an edit must finish with _after_edit.
PlacedObject* RenderCompare::_place(int kind, Vector2i cell) {
    if (kind < 0 || kind >= static_cast<int>(R::OBJECTS.size())) return nullptr;
    if (_objects.size() >= MAX_OBJECTS) {
        if (log_service())
            log_service()->warn_once("render_compare_full", "render_compare_objects_full",
                                     {{"count", static_cast<std::int64_t>(_objects.size())}});
        return nullptr;
    }
    const ObjectKind& row = R::OBJECTS[static_cast<std::size_t>(kind)];
    auto* sprite = _props->add_new<engine::Sprite2D>(node_name_of(row.name, cell));
    sprite->set_centered(false);
    sprite->set_position({static_cast<float>(cell.x * R::TILE), static_cast<float>(cell.y * R::TILE)});
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    PlacedObject object;
    object.index = kind;
    object.name = std::string(row.name);
    object.cell = cell;
    object.sprite = sprite;
    // Needs the cell and sprite already in the record, because it computes the rectangle and key
    // from them.
    _set_kind(object, kind);
    if (row.fire) {
        auto* light = sprite->add_new<TileLight>("Light");
        light->set_floor(0);
        light->configure(R::FIRE_LIGHT_COLOR, 1.0, TileLight::scale_for_radius(R::FIRE_LIGHT_TILES), true);
    }
    if (row.solid) _block(cell);
    _objects.push_back(std::move(object));
    return &_objects.back();
}

// Gives an object the picture, offset, layer, rectangle and key of a kind; the node keeps its name.
void RenderCompare::_set_kind(PlacedObject& object, int kind) {
    // The kind is not checked here, so callers must pass a valid index into OBJECTS.
    const ObjectKind& row = R::OBJECTS[static_cast<std::size_t>(kind)];
    object.index = kind;
    object.name = std::string(row.name);
    auto* sprite = dynamic_cast<engine::Sprite2D*>(object.sprite);
    auto texture = _sheets->block(row.sheet, row.block);
    sprite->set_texture(texture);
    const Vector2 size = texture ? texture->get_size() : Vector2{};
    const Vector2 tile{static_cast<float>(R::TILE), static_cast<float>(R::TILE)};
    const bool ground = row.stance == SpriteObjectOrder::STANCE_GROUND;
    // An upright picture shares its bottom right corner with the tile, so a 64 × 64 one is shifted
    // by (-32, -32) and rises up and to the left. A ground picture is centred on the tile, shifted
    // by (-16, -16).
    sprite->set_offset(ground ? (tile - size) * 0.5f : -(size - tile));
    sprite->set_z_index(ground ? R::FLAT_Z : 0);
    // Comes after the offset and texture, which the rectangle is made from.
    _refresh_rect(object);
    _refresh_key(object);
}

// Places one object from the catalogue, using the shared catalogue if the tree has one and
// otherwise starting its own as a child. An unknown id is logged and the plot goes on without it.
void RenderCompare::_place_from_catalogue(std::int32_t id, Vector2i cell) {
    _catalogue = dynamic_cast<SpriteObjectDB*>(get_tree() ? get_tree()->get_autoload(SpriteObjectDB::NODE_NAME) : nullptr);
    if (!_catalogue) {
        _catalogue = add_new<SpriteObjectDB>();
        _catalogue->start();
    }
    if (!_catalogue->has_def(id)) {
        if (log_service()) log_service()->warn("render_compare_object_missing", {{"id", id}});
        return;
    }
    (void)SpriteObjectPictures::of(*_catalogue);
    const Vector2i anchor = _catalogue->anchor(id);
    const std::string stance = _catalogue->stance(id);
    // The catalogue holds still first frames only: a many-frame object shows its first one.
    auto* sprite = _props->add_new<engine::Sprite2D>("katalog_" + std::to_string(id) + "_" + std::to_string(cell.x) +
                                                     "_" + std::to_string(cell.y));
    sprite->set_texture(_catalogue->texture_for(id));
    sprite->set_centered(false);
    // The anchor counts tiles inside the picture and lands on the given cell: anchor (1, 1) shifts
    // the picture by (-32, -32).
    sprite->set_offset({-anchor.x * static_cast<float>(R::TILE), -anchor.y * static_cast<float>(R::TILE)});
    sprite->set_texture_filter(engine::TextureFilter::NEAREST);
    sprite->set_position({static_cast<float>(cell.x * R::TILE), static_cast<float>(cell.y * R::TILE)});
    if (stance == SpriteObjectOrder::STANCE_GROUND) sprite->set_z_index(R::FLAT_Z);
    PlacedObject object;
    object.name = _catalogue->display_name(id);
    object.cell = cell;
    object.sprite = sprite;
    ObjectProps flags;
    // flags.stance is only a view, so it must point at one of the lasting constants; a view of the
    // local string would dangle after return. Other names count as upright.
    flags.stance = stance == SpriteObjectOrder::STANCE_GROUND    ? SpriteObjectOrder::STANCE_GROUND
                   : stance == SpriteObjectOrder::STANCE_DOORWAY ? SpriteObjectOrder::STANCE_DOORWAY
                                                                 : SpriteObjectOrder::STANCE_UPRIGHT;
    flags.fade = _catalogue->fades(id);
    // Any collision shape at all makes the object solid, and then only its anchor cell is blocked.
    flags.solid = !_catalogue->collision(id).empty();
    object.flags = flags;
    _refresh_rect(object);
    _refresh_key(object);
    if (flags.solid) _block(cell);
    if (const ObjectLight light = _catalogue->light(id); light.exists) {
        auto* lamp = sprite->add_new<TileLight>("Light");
        lamp->set_floor(0);
        // Relative to the sprite, at the centre of the light's tile. Light cell (1, 0) with anchor
        // (1, 1) gives (16, -16).
        lamp->set_position(Vector2{static_cast<float>((light.cell.x - anchor.x) * R::TILE + 16),
                                   static_cast<float>((light.cell.y - anchor.y) * R::TILE + 16)});
        lamp->configure(light.color, light.energy, TileLight::scale_for_radius(light.reach), light.flicker);
    }
    _objects.push_back(std::move(object));
    _needs_sort = true;
}

void RenderCompare::_refresh_rect(PlacedObject& object) const {
    auto* sprite = dynamic_cast<engine::Sprite2D*>(object.sprite);
    const auto& texture = sprite ? sprite->get_texture() : nullptr;
    // An empty rectangle has no area, so the object takes no part in the vote or in fading.
    if (!texture) {
        object.rect = {};
        return;
    }
    const Vector2 scale = sprite->get_scale();
    object.rect = {(sprite->get_position() + sprite->get_offset()) * scale, texture->get_size() * scale};
}

// Computes the cell an object sorts by, which may lie some rows away from the one it stands on.
// Cell (3, 2) with a shift of 1 sorts as (3, 3), raising an upright object's key from 20483 to
// 24579. An index outside _anchor_shift gets no shift.
void RenderCompare::_refresh_key(PlacedObject& object) const {
    int shift = 0;
    if (object.index >= 0 && object.index < static_cast<int>(_anchor_shift.size()))
        shift = _anchor_shift[static_cast<std::size_t>(object.index)];
    object.key_cell = {object.cell.x, object.cell.y + shift};
    object.key = R::object_key(object.key_cell, props_of(object).stance);
    object.sprite->set_meta("key", object.key);
}

// The record is found by address, so the pointer must lead into _objects; any other does nothing.
// Earlier pointers to records may be invalid afterwards.
void RenderCompare::_erase(const PlacedObject* record) {
    const auto it = std::find_if(_objects.begin(), _objects.end(),
                                 [record](const PlacedObject& o) { return &o == record; });
    if (it == _objects.end()) return;
    // Copied out first, because erasing the record takes the pointer with it.
    engine::Node2D* sprite = it->sprite;
    _objects.erase(it);
    if (sprite) {
        // Leaves _props at once, so the sort and vote below no longer count it.
        auto detached = _props->remove_child(sprite);
        engine::Node* node = detached.release();
        add_child(std::unique_ptr<engine::Node>(node));  // held until the end of the frame
        node->queue_free();
        if (auto* item = dynamic_cast<engine::CanvasItem*>(node)) item->hide();
    }
    // Rebuilt from all records instead of freeing one cell, since another solid object may stand
    // on it.
    _rebuild_blocked();
    _after_edit();
}

// The common end of an edit. The sort and vote are marked stale first, then applying the unchanged
// position carries them out. Before the character exists they simply stay pending.
void RenderCompare::_after_edit() {
    _needs_sort = true;
    _forget_vote();
    if (_entity) _apply_player_position(_player.drawn);
    _update_dial_readout();
    _redraw_anchor_overlay();
}

// For changes that affect many keys, such as a kind's anchor shift.
void RenderCompare::_reapply_keys() {
    for (PlacedObject& object : _objects) _refresh_key(object);
    _after_edit();
}

void RenderCompare::_rebuild_blocked() {
    _blocked.clear();
    // Monsters have to be entered again too, or others could walk into them. For one in mid-step
    // this is its destination.
    for (const Monster& monster : _monsters) _block(monster.cell);
    for (const PlacedObject& object : _objects)
        if (props_of(object).solid) _block(object.cell);
}

bool RenderCompare::_is_blocked(Vector2i cell) const { return _blocked.contains({cell.x, cell.y}); }

// Reverses both doors, so shut and open become open and shut. An open door is not solid, which is
// why the blocked cells are rebuilt afterwards.
void RenderCompare::_toggle_door() {
    for (bool& open : _doors) open = !open;
    for (PlacedObject& object : _objects) {
        const int swap = props_of(object).swap;
        // The target is read before the kind changes, so each door swaps just once. Objects with
        // flags of their own have no palette kind to swap.
        if (swap >= 0 && !object.flags) _set_kind(object, swap);
    }
    _rebuild_blocked();
    _after_edit();
}

std::string RenderCompare::_door_states() const {
    std::string text;
    // Doors {false, true} read "zamknięte/otwarte".
    for (std::size_t i = 0; i < _doors.size(); ++i) text += (i ? "/" : "") + std::string(_doors[i] ? "otwarte" : "zamknięte");
    return text;
}

void RenderCompare::_clear_scene() {
    // Records go before the nodes, as they hold bare pointers to the sprites.
    _objects.clear();
    _monsters.clear();
    while (get_child_count() > 0) {
        engine::Node* child = get_child(get_child_count() - 1);
        // remove_child hands over ownership, so the reset below destroys the child at once instead
        // of at the end of the frame.
        auto detached = remove_child(child);
        detached.reset();
    }
    // These pointed into the destroyed nodes. With _entity null, _physics_process returns at once
    // and _after_edit leaves the position alone.
    _entity = nullptr;
    _lamp = nullptr;
    _props = nullptr;
    _catalogue = nullptr;
    _dials = {};
}

}  // namespace game::render_compare
