/*
 * Keeps the ground, roof, fog and weather cells of the loaded chunks and paints masks from them,
 * one pixel per cell. Registering a chunk stores its record, pre-paints its blocks and merges its
 * cells into the sets of its floor; replacing or removing it takes the old record out first. Each
 * change marks floors as dirty, including lower ones when roofs change. The painting methods work
 * from the per-chunk blocks, while the roof queries use a copy of the merged covering kept by
 * floor.
 */
#include "src/map/atmosphere_cells.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace game {

namespace {

using engine::Image;
using engine::Rect2i;
using Cell = AtmosphereCells::Cell;

constexpr std::size_t INTENSITY_CACHE_CAP = 4096;

bool inside_chunk(int x, int y) {
    return x >= 0 && y >= 0 && x < AtmosphereCells::CHUNK_CELLS && y < AtmosphereCells::CHUNK_CELLS;
}

// Whole triples only, and only those inside the chunk: a damaged chunk cannot make huge masks.
std::vector<int> local_triples(const std::vector<int>& flat) {
    std::vector<int> out;
    out.reserve(flat.size() - flat.size() % 3);
    // Stops before an incomplete tail: of 7 numbers the first 6 make two triples and the last is
    // dropped. Coordinates here are still local to the chunk.
    for (std::size_t i = 0; i + 2 < flat.size(); i += 3)
        if (inside_chunk(flat[i], flat[i + 1])) out.insert(out.end(), {flat[i], flat[i + 1], flat[i + 2]});
    return out;
}

// Needs at least one cell, since the extremes start at INT_MAX and INT_MIN and are meaningless
// until a cell narrows them.
Rect2i bounding(const std::vector<Cell>& cells) {
    Cell lo{INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN};
    for (const Cell c : cells) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // Both ends are inclusive: cells from x 3 to x 5 give a width of 3.
    return {lo, {hi.x - lo.x + 1, hi.y - lo.y + 1}};
}

// One LA8 pixel per cell of the set's bounding rectangle: the value's byte and alpha 255 on the set.
template <class Values>
AtmosphereCells::Block make_block(const std::vector<Cell>& cells, Values value_of) {
    if (cells.empty()) return {};
    const Rect2i rect = bounding(cells);
    AtmosphereCells::Block block{rect.position, Image(rect.size.x, rect.size.y, Image::Format::LA8)};
    for (const Cell c : cells) {
        std::uint8_t* p = block.image.pixel_ptr(c.x - rect.position.x, c.y - rect.position.y);
        p[0] = AtmosphereCells::_intensity_byte(value_of(c));
        // Alpha marks membership apart from the value, so a cell whose intensity rounds to 0 still
        // belongs to the set.
        p[1] = 255;
    }
    return block;
}

// The luminance of an LA8 region as a one-channel picture.
Image luminance_of(const Image& la, const Rect2i& rect) {
    Image out(rect.size.x, rect.size.y, Image::Format::L8);
    for (int y = 0; y < rect.size.y; ++y) {
        const std::uint8_t* src = la.pixel_ptr(rect.position.x, rect.position.y + y);
        std::uint8_t* dst = out.pixel_ptr(0, y);
        // LA8 holds two bytes a pixel, luminance then alpha, hence every second byte.
        for (int x = 0; x < rect.size.x; ++x) dst[x] = src[2 * x];
    }
    return out;
}

// Clears both channels of `target` (whose first pixel is world cell `origin`) under the block's cells.
void cut_out(Image& target, Cell origin, const AtmosphereCells::Block& block) {
    // Limits the loop to cells that both pictures hold; each then subtracts its own origin to get
    // its pixel.
    const Rect2i meet = Rect2i{origin, target.get_size()}.intersection(block.rect());
    for (int y = meet.position.y; y < meet.end().y; ++y)
        for (int x = meet.position.x; x < meet.end().x; ++x)
            if (block.image.pixel_ptr(x - block.at.x, y - block.at.y)[1] != 0) {
                std::uint8_t* p = target.pixel_ptr(x - origin.x, y - origin.y);
                // Clearing alpha as well takes the cell out of the picture's used rectangle, so a
                // mask can shrink under a roof.
                p[0] = p[1] = 0;
            }
}

void paste(Image& target, Cell origin, const AtmosphereCells::Block& block) {
    // The block is its own mask: cells outside its set have alpha 0 and leave the target as it
    // was, so chunks with overlapping rectangles do not wipe each other.
    target.blit_rect_mask(block.image, block.image, {{0, 0}, block.image.get_size()}, block.at - origin);
}

}  // namespace

std::uint8_t AtmosphereCells::_intensity_byte(float value) {
    // Densities and fades repeat over many cells: convert each distinct value once.
    static std::unordered_map<std::uint32_t, std::uint8_t> cache{{std::bit_cast<std::uint32_t>(0.0f), 0},
                                                                 {std::bit_cast<std::uint32_t>(1.0f), 255}};
    // The key is the exact bit pattern, so two floats share an entry only if they are identical.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    if (const auto it = cache.find(bits); it != cache.end()) return it->second;
    // The conversion goes through a one-pixel picture, so the byte is rounded just as the engine's
    // own set_pixel does it.
    Image one(1, 1, Image::Format::L8);
    one.set_pixel(0, 0, {value, value, value, 1.0f});
    const std::uint8_t byte = one.get_data()[0];
    // Once the cache is full, new values are still converted but no longer kept, which bounds its
    // memory.
    if (cache.size() < INTENSITY_CACHE_CAP) cache.emplace(bits, byte);
    return byte;
}

AtmosphereCells::CellMap<float> AtmosphereCells::_fog_cells(const Record& record) {
    CellMap<float> out;
    for (std::size_t i = 0; i + 2 < record.fog.size(); i += 3) {
        // Fog is stored in percent: 40 becomes 0.4, and 150 is held at 1.
        const float density = std::clamp(static_cast<float>(record.fog[i + 2]) / 100.0f, 0.0f, 1.0f);
        if (density <= 0.0f) continue;
        const Cell cell = record.origin + Cell{record.fog[i], record.fog[i + 1]};
        float& kept = out[cell];
        // A cell listed twice keeps its denser fog: 30 and 70 give 0.7. A new entry starts at 0,
        // so the first density is taken as it is.
        kept = std::max(kept, density);
    }
    return out;
}

bool AtmosphereCells::register_chunk(const std::string& key, int floor_z, Cell origin, const std::vector<int>& fog,
                                     const std::vector<Cell>& ground, const std::vector<Cell>& covering,
                                     const std::vector<int>& weather) {
    // Fog and weather stay as local triples beside the origin, while ground and covering are
    // turned into world cells below; code reading a record has to add the origin for the first two
    // only.
    Record record{floor_z, origin, local_triples(fog), {}, {}, local_triples(weather)};
    record.ground.reserve(ground.size());
    for (const Cell c : ground) record.ground.push_back(origin + c);
    record.covering.reserve(covering.size());
    for (const Cell c : covering) record.covering.push_back(origin + c);

    std::optional<Record> old;
    if (const auto it = _chunks.find(key); it != _chunks.end()) {
        // An identical chunk changes nothing, so no blocks are repainted and no floor is marked.
        if (it->second == record) return false;
        old = std::move(it->second);
        // The old cells must go before the new ones come in: taken out afterwards, they would
        // erase the cells that both versions share.
        _take_chunk_out(*old);
    }
    const CellMap<float> fog_cells = _fog_cells(record);
    std::vector<Cell> fog_list;
    fog_list.reserve(fog_cells.size());
    for (const auto& [cell, density] : fog_cells) fog_list.push_back(cell);
    // Painted before the record is moved into the map, as the blocks read its cell lists.
    Blocks blocks{make_block(record.ground, [](Cell) { return 1.0f; }),
                  make_block(record.covering, [](Cell) { return 1.0f; }),
                  make_block(fog_list, [&](Cell c) { return fog_cells.at(c); })};
    _blocks[key] = std::move(blocks);
    const Record& stored = _chunks[key] = std::move(record);
    _put_chunk_in(stored);
    // Runs after the merge, because it copies the floor's covering from the merged sets.
    _mark_changed_floors(old ? &*old : nullptr, &stored);
    return true;
}

bool AtmosphereCells::unregister_chunk(const std::string& key) {
    const auto it = _chunks.find(key);
    if (it == _chunks.end()) return false;
    // Moved out before the erase: the cells are still needed to clean the merged sets and mark the
    // floors.
    const Record old = std::move(it->second);
    _chunks.erase(it);
    _blocks.erase(key);
    _take_chunk_out(old);
    _mark_changed_floors(&old, nullptr);
    return true;
}

void AtmosphereCells::clear() {
    _chunks.clear();
    _blocks.clear();
    _merged.clear();
    _covering_by_floor.clear();
    _dirty_floors.clear();
}

void AtmosphereCells::_put_chunk_in(const Record& record) {
    FloorSets& sets = _merged[record.z];
    sets.ground.insert(record.ground.begin(), record.ground.end());
    sets.covering.insert(record.covering.begin(), record.covering.end());
    for (const auto& [cell, density] : _fog_cells(record)) {
        float& kept = sets.fog[cell];
        kept = std::max(kept, density);
    }
    for (std::size_t i = 0; i + 2 < record.weather.size(); i += 3) {
        const int kind = record.weather[i + 2];
        // Kinds outside 1 to 3 are skipped, and the last entry wins when a cell is listed twice.
        if (kind >= 1 && kind <= 3) sets.weather[record.origin + Cell{record.weather[i], record.weather[i + 1]}] = kind;
    }
}

// Cells are erased without counting who else put them there, so chunks on one floor must not share
// cells. A floor left empty keeps its entry until _collect_floor_cells drops it.
void AtmosphereCells::_take_chunk_out(const Record& record) {
    const auto it = _merged.find(record.z);
    if (it == _merged.end()) return;
    FloorSets& sets = it->second;
    for (const Cell c : record.ground) sets.ground.erase(c);
    for (const Cell c : record.covering) sets.covering.erase(c);
    for (std::size_t i = 0; i + 2 < record.fog.size(); i += 3)
        sets.fog.erase(record.origin + Cell{record.fog[i], record.fog[i + 1]});
    for (std::size_t i = 0; i + 2 < record.weather.size(); i += 3)
        sets.weather.erase(record.origin + Cell{record.weather[i], record.weather[i + 1]});
}

void AtmosphereCells::_mark_changed_floors(const Record* old_record, const Record* new_record) {
    std::vector<int> changed;
    for (const Record* r : {old_record, new_record})
        if (r) {
            changed.push_back(r->z);
            _dirty_floors.insert(r->z);
        }
    const std::vector<Cell> none;
    const std::vector<Cell>& old_cover = old_record ? old_record->covering : none;
    const std::vector<Cell>& new_cover = new_record ? new_record->covering : none;
    // The same roof on another floor shelters different floors, so a move counts as a change even
    // when the cell lists are equal.
    const bool floor_moved = old_record && new_record && old_record->z != new_record->z;
    const bool coverage_changed =
        old_cover != new_cover || (floor_moved && (!old_cover.empty() || !new_cover.empty()));
    if (!coverage_changed) return;
    for (const int z : changed) {
        const auto it = _merged.find(z);
        // Floors without roofs get no entry, which keeps the search in _roofed short.
        if (it == _merged.end() || it->second.covering.empty()) _covering_by_floor.erase(z);
        else _covering_by_floor[z] = it->second.covering;
    }
    // On a move the higher of the two floors decides: a roof going from floor 2 to floor 5 marks
    // the known floors 0 to 4, since each may have gained or lost shelter.
    const int highest = *std::max_element(changed.begin(), changed.end());
    // Roofs above change a floor's cloud shadows, outdoor cells and shelter; floors below 0 have no sky.
    for (const auto& [z, sets] : _merged)
        if (z >= 0 && z < highest) _dirty_floors.insert(z);
}

const std::map<int, AtmosphereCells::FloorSets>& AtmosphereCells::_collect_floor_cells() {
    // The reference returned is to the live merged map, so later chunk changes show through it.
    std::erase_if(_merged, [](const auto& entry) { return entry.second.empty(); });
    return _merged;
}

bool AtmosphereCells::_roofed(Cell cell, int floor_z) const {
    // upper_bound starts strictly above floor_z: a covering on floor 2 shelters floor 1 but not
    // floor 2 itself.
    for (auto it = _covering_by_floor.upper_bound(floor_z); it != _covering_by_floor.end(); ++it)
        if (it->second.contains(cell)) return true;
    return false;
}

bool AtmosphereCells::is_outdoor_cell(Cell cell, int floor_z) const {
    return floor_z >= 0 && !_roofed(cell, floor_z);
}

AtmosphereCells::CellMap<float> AtmosphereCells::_weather_exterior_fade(int floor_z,
                                                                        const CellMap<int>& weather) const {
    static constexpr float EDGE = 0.45f, CORNER = 0.72f;
    CellMap<float> fades;
    for (const auto& [cell, kind] : weather) {
        float fade = 1.0f;
        bool counted = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Looks at the eight neighbours and not at the cell itself; whether that one is
                // roofed plays no part.
                if ((dx == 0 && dy == 0) || !_roofed(cell + Cell{dx, dy}, floor_z)) continue;
                // The strongest fade wins: a roof to the left and another at the upper left give
                // min(0.45, 0.72) = 0.45.
                fade = std::min(fade, dx == 0 || dy == 0 ? EDGE : CORNER);
                counted = true;
            }
        // Cells with no roofed neighbour get no entry, so a missing key means no fade.
        if (counted) fades[cell] = fade;
    }
    return fades;
}

AtmosphereCells::Mask AtmosphereCells::_paint_mask(int floor_z, Part part, bool cut_roofed) const {
    std::vector<const Block*> blocks;
    Rect2i area;
    for (const auto& [key, record] : _chunks) {
        if (record.z != floor_z) continue;
        const Blocks& b = _blocks.at(key);
        const Block& block = part == Part::GROUND ? b.ground : b.fog;
        if (block.empty()) continue;
        blocks.push_back(&block);
        area = area.merge(block.rect());
    }
    if (blocks.empty()) return {};
    // The padding must be at least 2, as the rectangle cut out at the end reaches two cells beyond
    // the used pixels and has to lie inside the picture.
    area = {area.position - Cell{MASK_PADDING, MASK_PADDING}, area.size + Cell{2 * MASK_PADDING, 2 * MASK_PADDING}};
    Image picture(area.size.x, area.size.y, Image::Format::LA8);
    for (const Block* block : blocks) paste(picture, area.position, *block);
    // Roofs are cut before the used rectangle is measured, so the mask covers just what remains
    // open.
    if (cut_roofed)
        for (const auto& [key, record] : _chunks) {
            if (record.z <= floor_z) continue;
            const Block& roof = _blocks.at(key).covering;
            if (!roof.empty() && roof.rect().intersection(area).has_area()) cut_out(picture, area.position, roof);
        }
    const Rect2i used = picture.get_used_rect();
    // With everything under roofs there is no pixel left and the mask is empty, as it is with no
    // blocks at all.
    if (!used.has_area()) return {};
    // A used area of 3 x 2 at (5, 5) is kept as 7 x 6 at (3, 3), leaving a dark border around the
    // shape.
    const Rect2i kept{used.position - Cell{2, 2}, used.size + Cell{4, 4}};
    // Adding the area's position turns picture pixels back into world cells.
    return {{kept.position + area.position, kept.size}, luminance_of(picture, kept)};
}

engine::Image AtmosphereCells::_paint_shelter(const Rect2i& bounds, int floor_z) const {
    // The result has exactly the size asked for, with 255 under a roof of a higher floor and 0
    // elsewhere.
    Image picture(bounds.size.x, bounds.size.y, Image::Format::LA8);
    for (const auto& [key, record] : _chunks) {
        if (record.z <= floor_z) continue;
        const Block& roof = _blocks.at(key).covering;
        if (!roof.empty() && roof.rect().intersection(bounds).has_area()) paste(picture, bounds.position, roof);
    }
    return luminance_of(picture, {{0, 0}, bounds.size});
}

Rect2i AtmosphereCells::_coverage_bounds(const std::vector<Cell>& cells) {
    const Rect2i box = bounding(cells);
    // The same two-cell border as in _paint_mask; cells must not be empty.
    return {box.position - Cell{2, 2}, box.size + Cell{4, 4}};
}

AtmosphereCells::Mask AtmosphereCells::make_coverage_mask(const CellMap<float>& cells) {
    if (cells.empty()) return {};
    std::vector<Cell> list;
    list.reserve(cells.size());
    for (const auto& [cell, value] : cells) list.push_back(cell);
    const Rect2i bounds = _coverage_bounds(list);
    Mask mask{bounds, Image(bounds.size.x, bounds.size.y, Image::Format::L8)};
    for (const auto& [cell, value] : cells)
        *mask.image.pixel_ptr(cell.x - bounds.position.x, cell.y - bounds.position.y) = _intensity_byte(value);
    return mask;
}

bool AtmosphereCells::_same_mask(const Mask& a, const Mask& b) {
    // Two empty masks are the same whatever their bounds; an empty and a painted one differ.
    if (a.empty() || b.empty()) return a.empty() == b.empty();
    // Bounds are compared first, so the bytes are read only for masks that cover the same cells.
    return a.bounds == b.bounds && a.image.get_data() == b.image.get_data();
}

}  // namespace game
