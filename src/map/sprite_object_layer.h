#pragma once
// The node that draws the whole-picture map objects of every loaded chunk (trees,
// walls, furniture, campfires), one picture node each, so that characters and
// lifted ground items can be drawn between them in depth order. Per floor a floor
// node, per floor a run of band nodes by object key; within a floor everything that
// stands up draws at one depth level in that sequence. While active the layer
// adopts the characters of its sources and the lifted ground items and puts each
// one at its place among the objects every frame its cell changes.
//
// Implementation: sprite_object_layer.cpp (placing, removing, piles, floors and
// chunks), sprite_object_layer_actors.cpp (characters and items among the objects),
// sprite_object_layer_queries.cpp (cell queries, picking, looks and fading).
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Material.h"
#include "engine/render/Node2D.h"
#include "src/map/chunk_water.h"
#include "src/map/sprite_actor_cells.h"
#include "src/map/game_map_object_layer.h"
#include "src/map/sprite_object_actor.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_order.h"
#include "src/map/tile_stack.h"

namespace game {

class SpriteObjectDB;
class SpriteObjectPictures;

// The map object a cell means: {id, anchor cell, floor}; id 0 when none.
struct SpriteObjectHit {
    std::int32_t id = 0;
    engine::Vector2i cell;
    int floor = 0;
    [[nodiscard]] bool empty() const { return id == 0; }
    bool operator==(const SpriteObjectHit&) const = default;
};

class SpriteObjectLayer : public engine::Node2D, public MapObjectLayer {
public:
    static constexpr std::string_view NODE_NAME = "SpriteObjects";
    static constexpr int CELL = 32;
    static constexpr std::string_view PROP_GROUP = "sprite_object_prop";
    static constexpr int FLAT_Z_OFFSET = -4;
    static constexpr int SEGMENT_SHIFT = 15;
    static constexpr int FLOOR_Z_BAND = 100;
    static constexpr double FADED_ALPHA = 0.45;
    static constexpr double FADE_SPEED = 3.7;
    static constexpr engine::Vector2 FADE_BODY_SIZE{22.0f, 30.0f};
    static constexpr int SENTINEL = 2147483647;
    // Object pictures named as the developer tools look them up.
    [[nodiscard]] static std::string object_name(std::int32_t id, engine::Vector2i anchor);

    SpriteObjectLayer();
    ~SpriteObjectLayer() override;

    // The catalog and the tile piles; found among the tree's services when not set.
    void set_object_db(SpriteObjectDB* db) { _db_override = db; }
    void set_tile_stack(TileStack* stack) { _stack_override = stack; }
    [[nodiscard]] SpriteObjectDB* object_db() const;
    [[nodiscard]] TileStack* tile_stack() const;

    [[nodiscard]] static bool is_prop(const engine::Node* node);
    [[nodiscard]] bool has_objects() const { return !_props.empty(); }
    [[nodiscard]] std::size_t object_count() const { return _props.size(); }

    // --- fed by the map ---
    // Places (id, local x, local y) triples from value index `from` until the deadline,
    // at least one per call; the next value index, the list's length once done. Trailing
    // values that make no whole triple are never placed.
    int add_objects(const std::string& key, engine::Node* instance, int chunk_x, int chunk_y, int chunk_z,
                    std::span<const std::int32_t> objects, int from, std::uint64_t deadline_usec) override;
    void remove_chunk(const std::string& key) override;
    [[nodiscard]] bool has_removals() const override { return !_leaving.empty(); }
    void advance_removals(std::uint64_t deadline_usec) override;
    // Replaces the objects anchored on the cell by these ids at these pile positions.
    void set_cell_stack(const std::string& chunk_key, engine::Vector2i cell, int floor_z,
                        std::span<const std::int32_t> ids, std::span<const int> positions);
    [[nodiscard]] std::vector<std::int32_t> stack_on_cell(engine::Vector2i cell, int floor_z) const;
    void set_top_visible_floor(int floor_z) override;
    [[nodiscard]] int top_visible_floor() const { return _top_visible_floor; }
    void set_chunk_covered(const std::string& key, bool covered) override;
    [[nodiscard]] std::vector<ObjectFall> falls_for_chunk(const std::string& key) const override;
    [[nodiscard]] bool has_falls(const std::string& key) const override { return !falls_for_chunk(key).empty(); }
    // Every child of every band node: floors, bands and children in order.
    [[nodiscard]] std::vector<engine::Node*> drawing_order() const;
    void clear() override;

    // --- characters and ground items among the objects ---
    void set_actor_sources(const std::vector<engine::Node*>& sources);
    void adopt_item(engine::Node2D* item, engine::Vector2i tile, int floor_z, int stack);
    void release_item(engine::Node2D* item);
    [[nodiscard]] bool is_active() const { return _active; }
    [[nodiscard]] std::size_t actor_count() const { return _actors.size(); }

    // --- cell queries, picking, looks and fading ---
    [[nodiscard]] bool blocks_cell(engine::Vector2i cell, int floor_z) const override;
    [[nodiscard]] bool occupies_cell(engine::Vector2i cell, int floor_z) const override;
    [[nodiscard]] std::vector<engine::Vector2i> seam_cells(int chunk_x, int chunk_y, int chunk_z) const override;
    [[nodiscard]] bool covers_cell(engine::Vector2i cell, int floor_z) const override;
    [[nodiscard]] SpriteObjectHit object_at(engine::Vector2i cell, int floor_z) const;
    bool highlight_at(engine::Vector2i cell, int floor_z);
    void clear_highlight();
    [[nodiscard]] engine::Node2D* highlighted() const { return _highlighted.get(); }
    bool cast_shader_at(engine::Vector2i cell, int floor_z, const std::string& shader_path);
    void clear_cast_shader();
    void set_local_player(engine::Node2D* player);

    // For tests and tools.
    [[nodiscard]] SpriteObjectFloor* floor_node(int floor_z) const;
    [[nodiscard]] const PlacedObject* placed(const engine::Node* sprite) const;
    [[nodiscard]] std::vector<const PlacedObject*> objects_in_chunk(const std::string& key) const;
    [[nodiscard]] std::size_t fading_count() const { return _fading.size(); }

    void _process(double delta) override;

private:
    using PlacedPtr = std::shared_ptr<PlacedObject>;
    struct Actor {
        engine::ObjectRef<engine::Node2D> node;
        engine::ObjectRef<engine::Node> origin;
        bool item = false;
        engine::Vector2i cell{SENTINEL, SENTINEL};
        int floor = SENTINEL;
        int stack = 0;
        const SpriteObjectActor* character = nullptr;  // a character's own reading; null for items
        // Its picture's size as read in placing pass `sized_in` (a picture does not change
        // while the layer places), so a crowd's placings read each picture once a frame.
        engine::Vector2 size;
        std::uint64_t sized_in = 0;
    };
    struct Look {
        engine::ObjectRef<engine::Node2D> sprite;
        std::shared_ptr<engine::Material> base;
        bool hover = false;
        std::shared_ptr<engine::Material> cast;
    };
    struct TileKeyHash {
        std::size_t operator()(const Tile& t) const noexcept { return TileHash{}(t); }
    };

    // placing and removing
    bool _place_object(std::int32_t id, engine::Vector2i cell, int floor_z, const std::string& chunk,
                       std::optional<int> stack);
    void _index_cells(const PlacedPtr& record);
    void _forget_cells(const PlacedPtr& record);
    void _forget_looks(const PlacedPtr& record);
    void _leave_stack(PlacedObject& record);
    void _take_out(const PlacedPtr& record, std::vector<engine::ObjectRef<engine::Node2D>>& bands);
    SpriteObjectFloor* _ensure_floor(int floor_z);
    engine::Node2D* _ensure_band(int floor_z, std::int64_t key);
    void _drop_band_if_empty(engine::Node2D* band);
    void _drop_empty_bands();
    [[nodiscard]] bool _is_band(const engine::Node* node) const;
    [[nodiscard]] SpriteObjectFloor* _floor_of_band(const engine::Node* band) const;
    [[nodiscard]] int _objects_anchored_on(engine::Vector2i cell, int floor_z) const;
    [[nodiscard]] std::vector<PlacedPtr> _indexed(const Tile& tile) const;

    // actors
    void _activate();
    void _deactivate();
    void _adopt_character(engine::Node* node);
    void _advance_actors();
    void _place_actor(Actor& actor);
    void _ask_actors_near(const engine::Rect2& span, int floor_z, std::uint32_t skip);
    // `starts`: the floor's band starts the placing read, which still hold; `own`: the place of
    // `own_band` among the floor's bands (-1 for none).
    void _put_actor_at(SpriteObjectFloor& floor, const std::vector<int>& starts, engine::Node2D* node, int slot,
                       engine::Node2D* own_band, int own, engine::Vector2i sort_cell);
    [[nodiscard]] engine::Vector2 _picture_size(const Actor& actor) const;
    [[nodiscard]] engine::Vector2 _size_this_pass(Actor& actor) const;
    [[nodiscard]] Actor* _actor(const engine::Node* node);

    // looks and fading
    [[nodiscard]] PlacedPtr _meant(engine::Vector2i cell, int floor_z) const;
    void _apply_look(std::uint64_t sprite_id);
    void _advance_fading(double delta);

    SpriteObjectDB* _db_override = nullptr;
    bool _pictures_hooked = false;
    TileStack* _stack_override = nullptr;

    std::unordered_map<std::uint64_t, PlacedPtr> _props;  // picture identity -> record
    std::unordered_map<std::string, std::vector<PlacedPtr>> _by_chunk;
    std::unordered_map<Tile, std::vector<PlacedPtr>, TileKeyHash> _by_cell;
    std::unordered_map<Tile, std::vector<PlacedPtr>, TileKeyHash> _crossing;
    std::unordered_set<std::string> _covered;
    std::vector<PlacedPtr> _leaving;
    std::unordered_map<std::string, std::vector<ObjectFall>> _falls;
    std::vector<int> _floor_numbers;  // ascending
    std::unordered_map<int, SpriteObjectFloor*> _floors;
    int _top_visible_floor = SENTINEL;

    bool _active = false;
    bool _actors_dirty = false;
    std::vector<engine::ObjectRef<engine::Node>> _sources;
    std::vector<std::pair<engine::ObjectRef<engine::Node>, engine::ConnectionId>> _watched;
    std::vector<Actor> _actors;
    // Scratch of actor placement, kept between calls so a crowd's frame allocates nothing.
    std::vector<OrderVoter> _voters;
    std::vector<const PlacedObject*> _seen;  // scratch: the objects a placing has asked (a span holds few)
    std::uint64_t _placing_pass = 0;  // counted up by each frame's placing
    // Actors by cell, by their place in `_actors`: rebuilt when that list changes shape.
    SpriteActorCells _actor_cells;
    bool _actor_cells_stale = true;
    engine::Vector2 _reach_back;  // the largest picture of the pass `_reach_in`
    std::uint64_t _reach_in = 0;
    std::vector<std::uint32_t> _near;  // scratch: the actors a placing asks

    engine::ObjectRef<engine::Node2D> _local_player;
    std::unordered_map<std::uint64_t, Look> _looks;
    engine::ObjectRef<engine::Node2D> _highlighted;
    engine::ObjectRef<engine::Node2D> _cast;
    std::unordered_map<std::uint64_t, PlacedPtr> _fading;
};

}  // namespace game
