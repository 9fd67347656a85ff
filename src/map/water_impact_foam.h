#pragma once
// What the map hands to the foam where water lands: a small recording stand-in
// with the effect's own name and calls, keeping every call and the latest inputs
// per chunk so the streaming can be checked before the effect exists. The
// effect's own implementation replaces it, call for call.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Node.h"
#include "engine/core/Vector2i.h"
#include "src/map/chunk_water.h"
#include "src/map/effect_call_log.h"

namespace game {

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

}  // namespace game
