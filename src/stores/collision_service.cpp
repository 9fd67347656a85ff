/*
 * Answers whether a cell blocks movement from two independent sources: a bit set per chunk and a
 * set of chunks blocked whole. A cell is split into a chunk key and a local cell (x & 31, y & 31)
 * that picks the bit. The whole-chunk block takes precedence in has_collision, and neither source
 * is written when the other changes; clear_chunk and clear drop both.
 */
#include "src/stores/collision_service.h"

#include "engine/core/SceneTree.h"

namespace game {

namespace {

// Both arguments must be in 0..31, since a larger lx would run into the bits of ly. Cell (5, 2)
// gives 2 << 5 | 5 = 69, which is byte 8, bit 5.
constexpr int bit_index(int lx, int ly) { return (ly << 5) | lx; }

}  // namespace

CollisionService::CollisionService() : engine::Node(std::string(NODE_NAME)) {}

CollisionService* CollisionService::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<CollisionService*>(tree->get_autoload(NODE_NAME));
}

void CollisionService::mark(Bits& bits, int lx, int ly, bool blocked) {
    if (lx < 0 || lx >= CHUNK_SIZE || ly < 0 || ly >= CHUNK_SIZE) return;
    const int i = bit_index(lx, ly);
    const auto bit = static_cast<std::uint8_t>(1u << (i & 7));
    if (blocked) bits[i >> 3] |= bit;
    else bits[i >> 3] &= static_cast<std::uint8_t>(~bit);
}

bool CollisionService::is_marked(const Bits& bits, int lx, int ly) {
    if (lx < 0 || lx >= CHUNK_SIZE || ly < 0 || ly >= CHUNK_SIZE) return false;
    const int i = bit_index(lx, ly);
    return (bits[i >> 3] >> (i & 7)) & 1u;
}

// A chunk found in neither container has no collision, so cells of a chunk that was never filled
// read as free.
bool CollisionService::has_collision(int x, int y, int z) const {
    const ChunkCoord key = chunk_of(x, y, z);
    if (!_full.empty() && _full.contains(key)) return true;
    const auto it = _chunks.find(key);
    if (it == _chunks.end()) return false;
    return is_marked(it->second, x & 31, y & 31);
}

void CollisionService::set_blocked(int x, int y, int z) {
    Bits& bits = _chunks.try_emplace(chunk_of(x, y, z)).first->second;  // created all zero
    mark(bits, x & 31, y & 31, true);
}

// Creates no chunk entry, and a cell of a chunk blocked whole still collides afterwards.
void CollisionService::remove_blocked(int x, int y, int z) {
    const auto it = _chunks.find(chunk_of(x, y, z));
    if (it != _chunks.end()) mark(it->second, x & 31, y & 31, false);
}

void CollisionService::set_chunk_bits(int chunk_x, int chunk_y, int chunk_z, const Bits& bits) {
    _chunks[{chunk_x, chunk_y, chunk_z}] = bits;
}

void CollisionService::clear_chunk(int chunk_x, int chunk_y, int chunk_z) {
    _chunks.erase({chunk_x, chunk_y, chunk_z});
    _full.erase({chunk_x, chunk_y, chunk_z});
}

void CollisionService::block_chunk(int chunk_x, int chunk_y, int chunk_z) { _full.insert({chunk_x, chunk_y, chunk_z}); }

// Blocking left the chunk's bits untouched, so its single-cell marks count again from here on.
bool CollisionService::unblock_chunk(int chunk_x, int chunk_y, int chunk_z) {
    return _full.erase({chunk_x, chunk_y, chunk_z}) > 0;
}

void CollisionService::clear() {
    _chunks.clear();
    _full.clear();
}

const CollisionService::Bits* CollisionService::chunk_bits(int chunk_x, int chunk_y, int chunk_z) const {
    const auto it = _chunks.find({chunk_x, chunk_y, chunk_z});
    return it == _chunks.end() ? nullptr : &it->second;
}

bool CollisionService::is_chunk_blocked(int chunk_x, int chunk_y, int chunk_z) const {
    return _full.contains({chunk_x, chunk_y, chunk_z});
}

}  // namespace game
