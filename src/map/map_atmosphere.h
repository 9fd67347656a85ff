#pragma once
// What the map hands to the fog and weather effect: a small recording stand-in
// with the effect's own name and calls, keeping every call and the latest inputs
// per chunk so the streaming can be checked before the effect exists. The
// effect's own implementation replaces it, call for call.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"
#include "src/map/effect_call_log.h"

namespace game {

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

}  // namespace game
