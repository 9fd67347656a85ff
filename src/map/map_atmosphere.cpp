#include "src/map/map_atmosphere.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"

namespace game {

void MapAtmosphere::set_clock_node(engine::Node* cycle) {
    _log.add("set_clock_node", cycle ? cycle->get_name() : std::string());
    _clock = cycle;
}

void MapAtmosphere::set_top_visible_floor(int floor_z) {
    _log.add("set_top_visible_floor", std::to_string(floor_z));
    if (floor_z == _top_floor) return;
    const bool revealed = floor_z > _top_floor;
    _top_floor = floor_z;
    if (revealed) rebuild();
}

void MapAtmosphere::set_chunk(const std::string& key, int floor_z, engine::Vector2i origin, std::vector<int> fog,
                              std::vector<engine::Vector2i> ground, std::vector<engine::Vector2i> covering,
                              std::vector<int> weather) {
    _log.add("set_chunk", key);
    ChunkInputs inputs{floor_z, origin, {}, std::move(ground), std::move(covering), {}};
    for (std::size_t i = 0; i + 2 < fog.size(); i += 3) {
        const int density = std::clamp(fog[i + 2], 0, 100);
        if (density == 0) continue;
        inputs.fog.insert(inputs.fog.end(), {fog[i], fog[i + 1], density});
    }
    for (std::size_t i = 0; i + 2 < weather.size(); i += 3) {
        if (weather[i + 2] < 1 || weather[i + 2] > 3) continue;
        inputs.weather.insert(inputs.weather.end(), {weather[i], weather[i + 1], weather[i + 2]});
    }
    auto it = _chunks.find(key);
    if (it != _chunks.end() && it->second == inputs) return;
    _chunks[key] = std::move(inputs);
    queue_rebuild();
}

void MapAtmosphere::remove_chunk(const std::string& key) {
    _log.add("remove_chunk", key);
    if (_chunks.erase(key) > 0) queue_rebuild();
}

void MapAtmosphere::clear() {
    _log.add("clear");
    _chunks.clear();
    _pending = false;
}

void MapAtmosphere::set_rebuild_paused(bool paused) {
    _log.add("set_rebuild_paused", paused ? "true" : "false");
    if (paused == _paused) return;
    _paused = paused;
    if (!paused && _pending) {
        _pending = false;
        queue_rebuild();
    }
}

void MapAtmosphere::queue_rebuild() {
    if (_paused) {
        _pending = true;
        return;
    }
    if (_deferred) return;
    engine::SceneTree* tree = get_tree();
    if (!tree) {
        rebuild();
        return;
    }
    _deferred = true;
    engine::ObjectRef<MapAtmosphere> self(this);
    tree->call_deferred([self] {
        if (MapAtmosphere* atmosphere = self.get()) {
            atmosphere->_deferred = false;
            atmosphere->rebuild();
        }
    });
}

void MapAtmosphere::rebuild() {
    ++_rebuilds;
    _log.add("rebuild");
}

}  // namespace game
