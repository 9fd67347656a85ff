#pragma once
// What the map hands to the fog, weather, water and light effects: small recording
// stand-ins with the effects' own names and calls, keeping every call and the
// latest inputs per chunk so the streaming can be checked before the effects exist.
// The effects' own implementations replace these, call for call.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Material.h"
#include "engine/render/Node2D.h"

namespace engine {
class TileMapLayer;
class TileSet;
}  // namespace engine

namespace game {

// One recorded call: its name and the key (or other short argument) it named.
struct EffectCall {
    std::string name;
    std::string arg;
    bool operator==(const EffectCall&) const = default;
};

// A bounded record of calls: the newest LIMIT calls and the count of all of them.
class EffectCallLog {
public:
    static constexpr std::size_t LIMIT = 1u << 16;
    void add(std::string name, std::string arg = {});
    void clear() { _calls.clear(); }
    [[nodiscard]] const std::vector<EffectCall>& calls() const { return _calls; }
    [[nodiscard]] std::size_t count(std::string_view name) const;
    [[nodiscard]] std::uint64_t total() const { return _total; }

private:
    std::vector<EffectCall> _calls;
    std::uint64_t _total = 0;
};

// A waterfall landing of a chunk: the map-object picture and its waterfall code.
struct ObjectFall {
    engine::ObjectRef<engine::Node> prop;
    int effect = 0;
};

// The water of one chunk as the water stage gathers it.
struct ChunkWater {
    std::vector<engine::ObjectRef<engine::TileMapLayer>> layers;  // layers with water surface tiles
    std::vector<ObjectFall> falls;
    bool computed = false;  // false: nothing gathered yet (compute all at once)
};

class MapAtmosphere : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "MapAtmosphere";
    struct ChunkInputs {
        int floor_z = 0;
        engine::Vector2i origin;
        std::vector<int> fog;      // (x, y, density) triples, density 1..100
        std::vector<engine::Vector2i> ground;
        std::vector<engine::Vector2i> covering;
        std::vector<int> weather;  // (x, y, kind) triples, kind 1..3
        bool operator==(const ChunkInputs&) const = default;
    };

    MapAtmosphere() : engine::Node(std::string(NODE_NAME)) {}

    void set_clock_node(engine::Node* cycle);
    void set_top_visible_floor(int floor_z);
    void set_chunk(const std::string& key, int floor_z, engine::Vector2i origin, std::vector<int> fog,
                   std::vector<engine::Vector2i> ground, std::vector<engine::Vector2i> covering,
                   std::vector<int> weather = {});
    void remove_chunk(const std::string& key);
    void clear();
    void set_rebuild_paused(bool paused);

    [[nodiscard]] const EffectCallLog& log() const { return _log; }
    [[nodiscard]] const std::unordered_map<std::string, ChunkInputs>& chunks() const { return _chunks; }
    [[nodiscard]] bool is_rebuild_paused() const { return _paused; }
    [[nodiscard]] bool is_rebuild_pending() const { return _pending; }
    [[nodiscard]] int top_visible_floor() const { return _top_floor; }
    [[nodiscard]] int rebuilds() const { return _rebuilds; }
    [[nodiscard]] engine::Node* clock_node() const { return _clock.get(); }

private:
    void queue_rebuild();
    void rebuild();

    EffectCallLog _log;
    std::unordered_map<std::string, ChunkInputs> _chunks;
    engine::ObjectRef<engine::Node> _clock;
    int _top_floor = 2147483647;
    bool _paused = false;
    bool _pending = false;
    bool _deferred = false;
    int _rebuilds = 0;
};

class WaterEffects {
public:
    static constexpr std::string_view CUSTOM_DATA = "water_effect";
    static constexpr int SURFACE_WATER = 1;
    static constexpr int SURFACE_MAGMA = 4;

    // Every tile layer of a chunk node; the layers holding water surface tiles.
    static ChunkWater apply_instance(engine::Node* instance);
    // One layer; appends it to `into.layers` when it holds water surface tiles.
    static void apply_layer(engine::TileMapLayer* layer, ChunkWater& into);
    // Base tiles of the source that ask for a surface effect.
    static int prime_source(engine::TileSet& tile_set, int source_id);

    [[nodiscard]] static EffectCallLog& log();
};

class WaterShoreline {
public:
    static void apply(engine::Node* instance);
    [[nodiscard]] static EffectCallLog& log();
};

class WaterImpactFoam : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "WaterImpacts";
    struct Entry {
        std::size_t layers = 0;
        std::size_t falls = 0;
        int floor_z = 0;
        engine::Vector2i origin;
    };

    WaterImpactFoam() : engine::Node(std::string(NODE_NAME)) {}
    void set_chunk(const std::string& key, engine::Node* instance, engine::Vector2i origin, int floor_z,
                   const ChunkWater& water);
    void remove_chunk(const std::string& key);
    void clear();
    void clear_legacy();

    [[nodiscard]] const EffectCallLog& log() const { return _log; }
    [[nodiscard]] const std::unordered_map<std::string, Entry>& entries() const { return _entries; }

private:
    EffectCallLog _log;
    std::unordered_map<std::string, Entry> _entries;
};

// A point light pinned to one floor's band of draw orders.
class TileLight : public engine::Node2D {
public:
    static constexpr std::string_view GROUP = "tile_light";

    explicit TileLight(std::string name = "") : engine::Node2D(std::move(name)) {}
    [[nodiscard]] static std::shared_ptr<engine::Material> emitter_material();
    [[nodiscard]] static double scale_for_radius(double radius_tiles) { return radius_tiles * 32.0 * 1.25 / 128.0; }

    void set_floor(int floor_z);
    void configure(const engine::Color& color, double energy, double scale, bool flicker);

    [[nodiscard]] int floor() const { return _floor; }
    [[nodiscard]] int range_z_min() const { return _floor * 100 - 5; }
    [[nodiscard]] int range_z_max() const { return _floor * 100 + 94; }
    [[nodiscard]] const engine::Color& color() const { return _color; }
    [[nodiscard]] double energy() const { return _energy; }
    [[nodiscard]] double light_scale() const { return _scale; }
    [[nodiscard]] bool flicker() const { return _flicker; }

protected:
    void _enter_tree() override { add_to_group(GROUP); }

private:
    int _floor = 0;
    engine::Color _color{1, 1, 1, 1};
    double _energy = 0.0;
    double _scale = 1.0;
    bool _flicker = false;
};

}  // namespace game
