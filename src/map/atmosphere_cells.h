#pragma once
// Where fog, cloud shadows and weather may appear, floor by floor: the cells of
// every registered chunk, folded into per-floor sets as chunks come and go, the
// roofs that cut the sky off the floors below, and the one-byte-per-cell coverage
// pictures painted from them. Each registration turns its cells into small
// pictures once, so a floor's mask is later composed by whole-picture copies.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"

namespace game {

class AtmosphereCells {
public:
    static constexpr int MASK_PADDING = 2;
    static constexpr int CHUNK_CELLS = 32;  // local cells run 0..31; others are dropped

    using Cell = engine::Vector2i;
    template <class V>
    using CellMap = std::unordered_map<Cell, V>;
    using CellSet = std::unordered_set<Cell>;

    struct Record {
        int z = 0;
        Cell origin;
        std::vector<int> fog;       // (local x, local y, density) triples inside the chunk
        std::vector<Cell> ground;   // world cells
        std::vector<Cell> covering; // world cells
        std::vector<int> weather;   // (local x, local y, kind) triples inside the chunk
        bool operator==(const Record&) const = default;
    };
    // A two-channel picture of a cell set's bounding rectangle; empty when the set is.
    struct Block {
        Cell at;
        engine::Image image;
        [[nodiscard]] bool empty() const { return image.is_empty(); }
        [[nodiscard]] engine::Rect2i rect() const { return {at, image.get_size()}; }
    };
    struct Blocks {
        Block ground, covering, fog;
    };
    struct FloorSets {
        CellMap<float> fog;
        CellSet ground;
        CellSet covering;
        CellMap<int> weather;
        [[nodiscard]] bool empty() const { return fog.empty() && ground.empty() && covering.empty() && weather.empty(); }
    };
    // One byte per cell over `bounds`; empty when nothing is covered.
    struct Mask {
        engine::Rect2i bounds;
        engine::Image image;
        [[nodiscard]] bool empty() const { return image.is_empty(); }
    };
    enum class Part { GROUND, FOG };

    // Returns whether anything changed (an equal record under the key changes nothing).
    bool register_chunk(const std::string& key, int floor_z, Cell origin, const std::vector<int>& fog,
                        const std::vector<Cell>& ground, const std::vector<Cell>& covering,
                        const std::vector<int>& weather = {});
    // Returns whether a record was there.
    bool unregister_chunk(const std::string& key);
    void clear();

    // Drops floors whose sets are all empty and returns the rest.
    const std::map<int, FloorSets>& _collect_floor_cells();
    [[nodiscard]] bool is_outdoor_cell(Cell cell, int floor_z) const;
    [[nodiscard]] CellMap<float> _weather_exterior_fade(int floor_z, const CellMap<int>& weather) const;
    [[nodiscard]] Mask _paint_mask(int floor_z, Part part, bool cut_roofed) const;
    [[nodiscard]] engine::Image _paint_shelter(const engine::Rect2i& bounds, int floor_z) const;

    [[nodiscard]] static Mask make_coverage_mask(const CellMap<float>& cells);
    [[nodiscard]] static engine::Rect2i _coverage_bounds(const std::vector<Cell>& cells);
    [[nodiscard]] static bool _same_mask(const Mask& a, const Mask& b);
    [[nodiscard]] static std::uint8_t _intensity_byte(float value);
    // Density per cell of a record's fog triples: value / 100 in 0..1, zeros left out, the greater kept.
    [[nodiscard]] static CellMap<float> _fog_cells(const Record& record);

    [[nodiscard]] const std::unordered_map<std::string, Record>& chunks() const { return _chunks; }
    [[nodiscard]] const std::map<int, FloorSets>& floor_sets() const { return _merged; }
    [[nodiscard]] const std::set<int>& dirty_floors() const { return _dirty_floors; }
    std::set<int>& dirty_floors() { return _dirty_floors; }
    [[nodiscard]] bool has_chunks() const { return !_chunks.empty(); }

private:
    void _take_chunk_out(const Record& record);
    void _put_chunk_in(const Record& record);
    void _mark_changed_floors(const Record* old_record, const Record* new_record);
    [[nodiscard]] bool _roofed(Cell cell, int floor_z) const;

    std::unordered_map<std::string, Record> _chunks;
    std::unordered_map<std::string, Blocks> _blocks;
    std::map<int, FloorSets> _merged;
    std::map<int, CellSet> _covering_by_floor;
    std::set<int> _dirty_floors;
};

}  // namespace game
