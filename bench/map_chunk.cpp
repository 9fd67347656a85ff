// Decoding one full chunk record (four tile layers, objects, collision) against zlib's own
// inflation of the same sections, the same for the packaged record with the largest
// location-zones section (its text read into named cells as part of the decode, which runs
// on the map's reading threads; that read is also measured apart),
// and indexing a map of 100 region files.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include <zlib.h>

#include "bench/zones_record.h"
#include "src/map/location_zones.h"
#include "src/world/le_bytes.h"
#include "src/world/map_chunk.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tools/content/world/quelmark_world.h"
#include "tools/content/world/sample_maps.h"

namespace {

using content::TileCell;
using benchzones::largest_zones_record;
using benchzones::zones_bytes;
using game::MapChunk;

std::vector<std::uint8_t> full_record() {
    content::ChunkRecordWriter w;
    const char* names[] = {"Ground", "GroundOverlay", "GroundOverlay2", "GroundOverlay3"};
    for (int layer = 0; layer < 4; ++layer) {
        std::vector<TileCell> cells;
        std::vector<std::int32_t> sort_lines;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (layer > 0 && (x * 7 + y * 3 + layer) % (layer + 1) != 0) continue;
                cells.push_back({x, y, layer % 2, (x * 5 + y) % 8, (y + layer) % 8, 0});
                if (layer == 1 && x % 4 == 0) sort_lines.insert(sort_lines.end(), {x, y, 16});
            }
        w.layer(names[layer], cells, sort_lines);
    }
    std::vector<std::uint8_t> collision(128);
    for (std::size_t i = 0; i < collision.size(); ++i) collision[i] = static_cast<std::uint8_t>(i * 37);
    w.section(MapChunk::COLLISION, collision);
    std::vector<std::int32_t> objects;
    for (int i = 0; i < 60; ++i) objects.insert(objects.end(), {1 + i % 12, (i * 7) % 32, (i * 11) % 32});
    w.ints(MapChunk::OBJECTS, objects);
    return w.build();
}

game::OpaqueTileSet opaque_set() {
    game::OpaqueTileSet set;
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; r += 2) set.insert(MapChunk::tile_key(0, c, r));
    return set;
}

struct Section {
    std::uint8_t packing = 0;
    std::uint32_t raw = 0;
    std::span<const std::uint8_t> stored;
};

std::vector<Section> sections_of(const std::vector<std::uint8_t>& record) {
    std::vector<Section> out;
    game::LeReader in(record);
    std::uint16_t count = 0;
    std::uint16_t version = 0;
    (void)in.magic("QMCH");
    (void)in.u16(version);
    (void)in.u16(count);
    for (int i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        Section s;
        std::uint32_t stored = 0;
        (void)in.u8(kind);
        (void)in.u8(s.packing);
        (void)in.u32(s.raw);
        (void)in.u32(stored);
        (void)in.take(stored, s.stored);
        out.push_back(s);
    }
    return out;
}


std::int64_t raw_bytes(const std::vector<std::uint8_t>& record) {
    std::int64_t total = 0;
    for (const Section& s : sections_of(record)) total += s.raw;
    return total;
}

void BM_ChunkDecode(benchmark::State& state) {
    const auto record = full_record();
    const auto opaque = opaque_set();
    for (auto _ : state) {
        auto chunk = MapChunk::decode(record, opaque);
        benchmark::DoNotOptimize(chunk);
    }
    state.SetBytesProcessed(state.iterations() * raw_bytes(record));
    state.counters["record_bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_ChunkDecode);

// The sections the reader inflates.
std::vector<Section> packed_sections(const std::vector<std::uint8_t>& record) {
    std::vector<Section> packed;
    for (const Section& s : sections_of(record))
        if (s.packing == MapChunk::PACKING_ZLIB) packed.push_back(s);
    return packed;
}

// zlib alone on those sections, through the calls the reader makes: one inflate state per
// record, reset between sections, each section inflated at once into a buffer of its size.
bool inflate_sections(const std::vector<Section>& packed, std::vector<std::uint8_t>& out) {
    z_stream zs{};
    bool ok = inflateInit(&zs) == Z_OK;
    for (const Section& s : packed) {
        if (out.size() < s.raw) out.resize(s.raw);
        ok = ok && inflateReset(&zs) == Z_OK;
        zs.next_in = const_cast<Bytef*>(s.stored.data());
        zs.avail_in = static_cast<uInt>(s.stored.size());
        zs.next_out = out.data();
        zs.avail_out = s.raw;
        ok = ok && inflate(&zs, Z_FINISH) == Z_STREAM_END && zs.total_out == s.raw;
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&zs);
    return ok;
}

void BM_ChunkInflateOnly(benchmark::State& state) {
    const auto record = full_record();
    const auto packed = packed_sections(record);
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        if (!inflate_sections(packed, out)) {
            state.SkipWithError("a section did not inflate");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * raw_bytes(record));
}
BENCHMARK(BM_ChunkInflateOnly);

// Both in one run, alternated so they meet the same machine state: `decode_over_inflate` is
// the full decode's time over zlib's alone (1.3 = decoding adds 30 %).
//   argument 0: the full record above; 1: the record with the largest zones section.
void BM_ChunkDecodeOverInflate(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto record = state.range(0) == 0 ? full_record() : largest_zones_record();
    const auto opaque = opaque_set();
    const auto packed = packed_sections(record);
    std::vector<std::uint8_t> out;
    Clock::duration decoding{}, inflating{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto chunk = MapChunk::decode(record, opaque);
        benchmark::DoNotOptimize(chunk);
        const auto decoded = Clock::now();
        if (!inflate_sections(packed, out)) {
            state.SkipWithError("a section did not inflate");
            break;
        }
        inflating += Clock::now() - decoded;
        decoding += decoded - start;
    }
    if (inflating.count() > 0)
        state.counters["decode_over_inflate"] =
            std::chrono::duration<double>(decoding) / std::chrono::duration<double>(inflating);
    state.counters["zones_bytes"] = static_cast<double>(zones_bytes(record));
    state.counters["record_bytes"] = static_cast<double>(record.size());
}
BENCHMARK(BM_ChunkDecodeOverInflate)->Arg(0)->Arg(1)->ArgNames({"largest_zones"});

// That chunk's zones text read into named cells, and the one cell looked up: the reading
// threads' share of the decode (the main thread only files the cells), and what a record
// given as text alone costs on its first ask.
void BM_ZonesFirstLookup(benchmark::State& state) {
    const auto chunk = MapChunk::decode(largest_zones_record());
    if (!chunk || !chunk->location_zones_text) {
        state.SkipWithError("the record has no zones");
        return;
    }
    for (auto _ : state) {
        game::LocationZones zones;
        zones.set_chunk_text("0,0,0", chunk->location_zones_text, {0, 0}, 0);
        benchmark::DoNotOptimize(zones.location_at({0, 0}, 0));
    }
    state.counters["zones_bytes"] = static_cast<double>(chunk->location_zones_text->size());
}
BENCHMARK(BM_ZonesFirstLookup)->Unit(benchmark::kMicrosecond);

void BM_MapIndex100Regions(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "bench_map_index_100";
    std::filesystem::remove_all(dir);
    const auto record = full_record();
    for (int r = 0; r < 100; ++r) {
        content::RegionFileWriter region;
        for (int c = 0; c < 16; ++c) region.add({r * 4 + c % 4, c / 4, r % 3}, record);
        content::write_file((dir / ("region_" + std::to_string(r) + ".qmap")).string(), region.build());
    }
    std::size_t chunks = 0;
    for (auto _ : state) {
        const auto index = MapChunk::map_index(dir.string());
        chunks = index.size();
        benchmark::DoNotOptimize(index);
    }
    state.counters["chunks"] = static_cast<double>(chunks);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MapIndex100Regions)->Unit(benchmark::kMicrosecond);

}  // namespace
