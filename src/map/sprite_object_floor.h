#pragma once
// A floor's nodes: its band nodes and its objects sorted by key.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"
#include "src/map/tile_stack.h"

namespace game {

class SpriteObjectFloor : public engine::Node2D {
public:
    struct Placed;
    SpriteObjectFloor(int floor_z, std::string name) : engine::Node2D(std::move(name)), floor(floor_z) {}
    const int floor;
    bool drawn = true;
    // Hides the floor from every view at once (the nodes under it keep their own flags), or
    // shows it again in the views it was in: layers other passes gave it survive the hiding.
    void set_drawn(bool on) {
        drawn = on;
        if (!on && get_visibility_layer() != 0) _shown_layers = get_visibility_layer();
        set_visibility_layer(on ? _shown_layers | get_visibility_layer() : 0u);
    }
    std::vector<std::shared_ptr<Placed>> ordered;  // by key, ascending; objects only
    std::vector<std::int64_t> keys;                 // the keys of `ordered`
    std::unordered_map<std::int64_t, engine::Node2D*> segments;  // band number -> band node
    std::vector<std::int64_t> bands;                              // band numbers present, ascending
    // Counted up whenever `bands` changes.
    std::uint64_t bands_version = 0;

    // Kept between actor placements: each band node's place in `bands` (renewed only when
    // the bands change) and where each band starts in the floor's sequence of children.
    [[nodiscard]] const std::vector<int>& band_starts();
    // Whether a node is one of this floor's band nodes (no lookup by name nor number: each
    // character's parent is asked each frame).
    [[nodiscard]] bool holds_band(const engine::Node* node);
    // The band node at a place in `bands`, as band_starts() last saw them.
    [[nodiscard]] engine::Node2D* band_at(int ordinal) const { return _band_nodes[static_cast<std::size_t>(ordinal)]; }
    // The place of a band node in `bands`, -1 for a node that is no band of this floor.
    [[nodiscard]] int band_ordinal(const engine::Node* band) const {
        const auto it = _ordinal.find(band);
        return it == _ordinal.end() ? -1 : it->second;
    }

private:
    void _index_bands();
    std::uint32_t _shown_layers = 1;
    std::uint64_t _indexed_version = ~std::uint64_t{0};
    std::unordered_map<const engine::Node*, int> _ordinal;
    std::vector<engine::Node2D*> _band_nodes;
    std::vector<int> _starts;
};

inline bool SpriteObjectFloor::holds_band(const engine::Node* node) {
    _index_bands();
    return _ordinal.contains(node);
}

inline void SpriteObjectFloor::_index_bands() {
    if (_indexed_version != bands_version) {
        _indexed_version = bands_version;
        _ordinal.clear();
        _band_nodes.clear();
        for (const std::int64_t band : bands) {
            engine::Node2D* node = segments.at(band);
            _ordinal[node] = static_cast<int>(_band_nodes.size());
            _band_nodes.push_back(node);
        }
    }
}

inline const std::vector<int>& SpriteObjectFloor::band_starts() {
    _index_bands();
    _starts.resize(_band_nodes.size() + 1);
    int total = 0;
    for (std::size_t i = 0; i < _band_nodes.size(); ++i) {
        _starts[i] = total;
        total += _band_nodes[i]->get_child_count();
    }
    _starts.back() = total;
    return _starts;
}

// The layer's record of one object.
struct SpriteObjectFloor::Placed {
    engine::ObjectRef<engine::Node2D> sprite;
    std::int32_t id = 0;
    engine::Vector2i cell;  // anchor, world cells
    int floor = 0;
    std::int64_t key = 0;
    std::string stance;
    bool fade = false;
    engine::Rect2 rect;  // painted rectangle, before any lift
    std::string chunk;
    std::vector<engine::Vector2i> stands;  // base cells, world cells
    std::vector<Tile> cells;               // cells it is indexed under
    std::vector<Tile> crossing;            // chunks (x, y, floor) its cells touch, when two or more
    double fade_target = 1.0;
    bool in_stack = false;
    engine::Vector2i lift;
    engine::Vector2i lift_by;
    int stack = 0;
};

using PlacedObject = SpriteObjectFloor::Placed;

}  // namespace game
