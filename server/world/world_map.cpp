/*
 * Reads a packaged map into per-chunk bitsets and sparse tables, then answers questions about
 * single cells from them. Loading catalogues the object kinds first, then folds ground, terrain
 * collision, object footprints and painted collision into one walkable bitset per chunk, later
 * collision sources overriding earlier ones. Ground, terrain and paint are also kept apart, so a
 * cell can be judged again when its objects change. A lookup turns a world cell into a chunk
 * coordinate and the local index y * SIZE + x; where no chunk is stored it answers false, zero or
 * empty.
 */
#include "server/world/world_map.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <cstdlib>

#include "src/world/map_chunk.h"
#include "src/world/sprite_object_db.h"

namespace lw {

namespace {

// The bitsets hold 16 * 64 = 1024 bits, one per cell of a 32 by 32 chunk, so they and the local
// index only fit while this is 32.
constexpr int SIZE = game::ChunkCoord::CHUNK_SIZE;

// The index must lie in 0..1023, as nothing checks it here. Index 70 is bit 6 of word 1.
bool bit(const std::array<std::uint64_t, 16>& words, int index) {
    return (words[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1u;
}

void set_bit(std::array<std::uint64_t, 16>& words, int index, bool on) {
    const std::uint64_t mask = std::uint64_t{1} << (index % 64);
    auto& word = words[static_cast<std::size_t>(index / 64)];
    word = on ? (word | mask) : (word & ~mask);
}

}  // namespace

// Returns nothing on success and an error text otherwise. The old chunks are dropped before the
// folder is looked up, so a failed load leaves no walkable cell behind.
std::optional<std::string> WorldMap::load(const std::filesystem::path& maps_root, const std::string& name,
                                          const std::filesystem::path& objects_dir) {
    _name = name;
    _chunks.clear();
    _ground.clear();
    _terrain.clear();
    _painted.clear();
    _transitions.clear();
    _objects.clear();
    _kinds.clear();
    _footprint_reach = 0;
    const std::string folder = game::MapChunk::map_folder(maps_root.string(), name);
    if (folder.empty()) return "no map named \"" + name + "\" under " + maps_root.string();
    game::SpriteObjectDB objects;
    // Set before start(), so what the catalog reports while reading goes to this empty sink.
    objects.set_log_sink([](auto, std::string_view, const engine::Value&) {});
    objects.start(objects_dir.string());
    for (const std::int32_t id : objects.ids()) {
        ObjectKind kind;
        // A fresh ObjectKind already covers its anchor. Without the clear, that cell would be
        // added to the catalog's own; set_object_kind() puts it back when the catalog lists none.
        kind.footprint.clear();
        for (const game::OccupancyCell& cell : objects.occupancy(id))
            kind.footprint.push_back({cell.offset.x, cell.offset.y, cell.blocks});
        kind.move_range = std::max(0, objects.move_range(id));
        set_object_kind(id, std::move(kind));
    }
    for (const auto& [coord, ref] : game::MapChunk::map_index(folder)) {
        const std::optional<game::DecodedChunk> record = game::MapChunk::read(ref);
        // One unreadable chunk is only left out; the load fails when no chunk at all remains.
        if (!record) continue;
        Bits ground{};
        // A tile on any of the ground layers is enough, so their filled cells are joined with OR.
        for (const game::DecodedLayer& layer : record->layers) {
            if (layer.name != "Ground" && !layer.name.starts_with("Ground_Z")) continue;
            const Bits filled = game::MapChunk::filled_cells(layer.data);
            for (std::size_t i = 0; i < ground.size(); ++i) ground[i] |= filled[i];
        }
        Bits blocked{};
        // 128 bytes are 1024 bits, low bit first: cell 19 is bit 3 of byte 2. A record of another
        // size counts as no terrain collision.
        if (record->collision && record->collision->size() == 128) {
            for (int i = 0; i < SIZE * SIZE; ++i)
                set_bit(blocked, i, ((*record->collision)[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1u);
        }
        // Stored before objects and paint alter `blocked`, so terrain_blocks() keeps answering for
        // the terrain alone.
        _ground[coord] = ground;
        _terrain[coord] = blocked;
        // On an object's cells the objects decide, as they do in the client.
        if (record->objects) {
            const auto& placed = *record->objects;
            std::unordered_map<int, bool> decided;
            // Flat triples of id, x, y; an incomplete triple at the end is ignored.
            for (std::size_t i = 0; i + 2 < placed.size(); i += 3) {
                // An anchor outside the chunk is not listed, yet the cells of its footprint that
                // fall inside still count below.
                if (placed[i + 1] >= 0 && placed[i + 1] < SIZE && placed[i + 2] >= 0 && placed[i + 2] < SIZE)
                    _objects[coord][placed[i + 2] * SIZE + placed[i + 1]].push_back(placed[i]);
                for (const game::OccupancyCell& cell : objects.occupancy(placed[i])) {
                    const int x = placed[i + 1] + cell.offset.x;
                    const int y = placed[i + 2] + cell.offset.y;
                    // Footprint cells that spill over the chunk's edge are dropped, so a chunk is
                    // decided by its own record only.
                    if (x < 0 || x >= SIZE || y < 0 || y >= SIZE) continue;
                    // A new entry starts as false, and one blocking object is enough whatever the
                    // order of the objects.
                    bool& blocks = decided[y * SIZE + x];
                    blocks = blocks || cell.blocks;
                }
            }
            // This works both ways: a cell covered only by objects that do not block opens even
            // where the terrain blocked it.
            for (const auto& [index, blocks] : decided) set_bit(blocked, index, blocks);
        }
        // Triples of x, y, flag, applied last so that paint beats terrain and objects. A flag of 1
        // blocks and any other value opens the cell.
        if (record->manual_collision) {
            const auto& painted = *record->manual_collision;
            for (std::size_t i = 0; i + 2 < painted.size(); i += 3) {
                if (painted[i] < 0 || painted[i] >= SIZE || painted[i + 1] < 0 || painted[i + 1] >= SIZE) continue;
                set_bit(blocked, painted[i + 1] * SIZE + painted[i], painted[i + 2] == 1);
                _painted[coord][painted[i + 1] * SIZE + painted[i]] = painted[i + 2] == 1;
            }
        }
        Bits walkable{};
        // Paint or an object can lift a block but cannot make ground: a cell without a ground tile
        // stays closed.
        for (std::size_t i = 0; i < walkable.size(); ++i) walkable[i] = ground[i] & ~blocked[i];
        _chunks[coord] = walkable;
        if (record->floor_transitions) {
            const auto& ways = *record->floor_transitions;
            for (std::size_t i = 0; i + 2 < ways.size(); i += 3) {
                // A direction of 0 means no way, so it is not stored.
                if (ways[i] < 0 || ways[i] >= SIZE || ways[i + 1] < 0 || ways[i + 1] >= SIZE || ways[i + 2] == 0) continue;
                _transitions[coord][ways[i + 1] * SIZE + ways[i]] = ways[i + 2];
            }
        }
        if (const auto zones = record->location_zones(); zones && zones->is_array())
            for (const engine::Value& zone : *zones) {
                // A missing coordinate reads as -1 and is refused by the range check below.
                const std::int64_t x = engine::val::get_int(zone, "x", -1), y = engine::val::get_int(zone, "y", -1);
                const std::string zone_name = engine::val::get_string(zone, "name");
                if (x < 0 || x >= SIZE || y < 0 || y >= SIZE || zone_name.empty()) continue;
                // Zones are recorded by world cell: local x 5 in chunk -1 is -1 * 32 + 5 = -27.
                set_zone({static_cast<int>(coord.x * SIZE + x), static_cast<int>(coord.y * SIZE + y), coord.z}, zone_name);
            }
    }
    if (_chunks.empty()) return "the map \"" + name + "\" has no readable chunk";
    return std::nullopt;
}

bool WorldMap::walkable(Cell cell) const {
    const auto it = _chunks.find(game::ChunkCoord::of_cell(cell.x, cell.y, cell.z));
    if (it == _chunks.end()) return false;
    // Flooring keeps the local part in 0..31 for negative cells too: x = -1 lies in chunk -1 at
    // local 31.
    const int lx = cell.x - game::ChunkCoord::floor_div(cell.x, SIZE) * SIZE;
    const int ly = cell.y - game::ChunkCoord::floor_div(cell.y, SIZE) * SIZE;
    return bit(it->second, ly * SIZE + lx);
}

// Creates the chunk when there is none, with its other cells closed; it then counts in
// chunk_count() and centre().
void WorldMap::set_walkable(Cell cell, bool walkable) {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    const int index = (cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE);
    set_bit(_chunks[coord], index, walkable);
    // Ground that the terrain blocks or not, so a moved object's cells are judged the same way.
    set_bit(_ground[coord], index, true);
    set_bit(_terrain[coord], index, !walkable);
}

namespace {

// Serves bitsets and sparse tables alike. `index` is set even when the chunk is missing and the
// result is null; otherwise the pointer leads into the map itself.
template <typename Map>
const typename Map::mapped_type* chunk_of(const Map& map, Cell cell, int& index) {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    index = (cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE);
    const auto it = map.find(coord);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

bool WorldMap::has_ground(Cell cell) const {
    int index = 0;
    const Bits* bits = chunk_of(_ground, cell, index);
    return bits && bit(*bits, index);
}

bool WorldMap::terrain_blocks(Cell cell) const {
    int index = 0;
    const Bits* bits = chunk_of(_terrain, cell, index);
    return bits && bit(*bits, index);
}

// Three answers: no paint, painted shut, painted open. Test that there is a value before reading
// it, since a painted false still overrides the objects.
std::optional<bool> WorldMap::painted_blocks(Cell cell) const {
    int index = 0;
    const auto* painted = chunk_of(_painted, cell, index);
    if (!painted) return std::nullopt;
    const auto it = painted->find(index);
    return it == painted->end() ? std::nullopt : std::optional<bool>(it->second);
}

// Hands out a reference, hence the static fallback for unknown ids. Replacing a kind changes what
// an earlier reference shows.
const WorldMap::ObjectKind& WorldMap::object_kind(std::int32_t object_id) const {
    static const ObjectKind unknown;
    const auto it = _kinds.find(object_id);
    return it == _kinds.end() ? unknown : it->second;
}

void WorldMap::set_object_kind(std::int32_t object_id, ObjectKind kind) {
    if (kind.footprint.empty()) kind.footprint.push_back({});  // an object always covers its anchor
    // Offsets (2, 0) and (-3, 1) give a reach of 3. Replacing a kind by a smaller one does not
    // lower it; only load() resets it.
    for (const Footprint& f : kind.footprint) _footprint_reach = std::max({_footprint_reach, std::abs(f.dx), std::abs(f.dy)});
    _kinds[object_id] = std::move(kind);
}

int WorldMap::transition_at(Cell cell) const {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    const auto chunk = _transitions.find(coord);
    if (chunk == _transitions.end()) return 0;
    const auto way = chunk->second.find((cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE));
    return way == chunk->second.end() ? 0 : way->second;
}

// Direction 0 erases the entry, in keeping with transition_at(), which reads a missing entry as 0.
void WorldMap::set_transition(Cell cell, int direction) {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    const int index = (cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE);
    if (direction == 0) _transitions[coord].erase(index);
    else _transitions[coord][index] = direction;
}

std::vector<std::int32_t> WorldMap::objects_at(Cell cell) const {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    const auto chunk = _objects.find(coord);
    if (chunk == _objects.end()) return {};
    const auto here = chunk->second.find((cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE));
    return here == chunk->second.end() ? std::vector<std::int32_t>{} : here->second;
}

void WorldMap::add_object(Cell cell, std::int32_t object_id) {
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    _objects[coord][(cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE)].push_back(object_id);
    // Its blocking cells of this chunk close, as a map's record would have them.
    for (const Footprint& f : object_kind(object_id).footprint) {
        const Cell covered{cell.x + f.dx, cell.y + f.dy, cell.z};
        // Cells in a neighbouring chunk are skipped, as in load(). An unknown id blocks nothing,
        // so the kind has to be set first.
        if (!f.blocks || !(game::ChunkCoord::of_cell(covered.x, covered.y, covered.z) == coord)) continue;
        set_bit(_chunks[coord], (covered.y - coord.y * SIZE) * SIZE + (covered.x - coord.x * SIZE), false);
    }
}

// The reference points into _zone_names, so do not hold it across a set_zone() that may add a
// name.
const std::string& WorldMap::zone_at(Cell cell) const {
    static const std::string none;
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    const auto chunk = _zones.find(coord);
    if (chunk == _zones.end()) return none;
    const auto here = chunk->second.find((cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE));
    return here == chunk->second.end() ? none : _zone_names[here->second];
}

// The limit counts walkable cells only and is applied before the sort.
std::vector<Cell> WorldMap::zone_cells(const std::string& name, std::size_t limit) const {
    std::vector<Cell> cells;
    const auto known = std::find(_zone_names.begin(), _zone_names.end(), name);
    if (known == _zone_names.end()) return cells;
    const auto index = static_cast<std::uint16_t>(known - _zone_names.begin());
    for (const auto& [coord, zones] : _zones)
        for (const auto& [local, zone] : zones) {
            if (zone != index || cells.size() >= limit) continue;
            // Undoes the local index: 67 is x = 67 % 32 = 3, y = 67 / 32 = 2.
            const Cell c{coord.x * SIZE + local % SIZE, coord.y * SIZE + local / SIZE, coord.z};
            if (walkable(c)) cells.push_back(c);
        }
    // Chunks come in hash order: sorted, a seeded pick is the same on every run.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return std::tie(a.z, a.y, a.x) < std::tie(b.z, b.y, b.x);
    });
    return cells;
}

// A known name reuses its index, and a cell set twice keeps the later name. The cap keeps every
// index within 16 bits.
void WorldMap::set_zone(Cell cell, const std::string& name) {
    auto known = std::find(_zone_names.begin(), _zone_names.end(), name);
    if (known == _zone_names.end()) {
        if (_zone_names.size() >= 0xFFFF) return;  // more places than a map has
        // Takes the iterator insert() returns, because growing the vector can invalidate the old
        // one.
        known = _zone_names.insert(_zone_names.end(), name);
    }
    const game::ChunkCoord coord = game::ChunkCoord::of_cell(cell.x, cell.y, cell.z);
    _zones[coord][(cell.y - coord.y * SIZE) * SIZE + (cell.x - coord.x * SIZE)] =
        static_cast<std::uint16_t>(known - _zone_names.begin());
}

// Searches square rings outward, so the first hit is nearest when a diagonal counts as one step.
// Within a ring the smallest y wins, then the smallest x. A radius of 0 tries only the cell
// itself.
std::optional<Cell> WorldMap::nearest_walkable(Cell near, int max_radius) const {
    if (walkable(near)) return near;
    for (int r = 1; r <= max_radius; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::abs(dx) != r && std::abs(dy) != r) continue;  // the ring only
                const Cell cell{near.x + dx, near.y + dy, near.z};
                if (walkable(cell)) return cell;
            }
        }
    }
    return std::nullopt;
}

Cell WorldMap::centre(int floor) const {
    int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
    for (const auto& [coord, bits] : _chunks) {
        if (coord.z != floor) continue;
        min_x = std::min(min_x, coord.x);
        min_y = std::min(min_y, coord.y);
        max_x = std::max(max_x, coord.x);
        max_y = std::max(max_y, coord.y);
    }
    // No chunk on this floor: the origin stands in for a middle.
    if (min_x == INT_MAX) return {0, 0, floor};
    // The + 1 takes in the far edge of the last chunk: chunks 0 to 2 give 3 * 32 / 2 = 48, the
    // middle of 96 cells. That cell need not be walkable.
    return {(min_x + max_x + 1) * SIZE / 2, (min_y + max_y + 1) * SIZE / 2, floor};
}

}  // namespace lw
