// The wire codec on its largest message: a world update with 50 players, 100
// monsters and 200 events, decoded in binary and JSON mode; and a
// hostile frame of about 50 KB whose empty records claim far more than its bytes.

#include <benchmark/benchmark.h>


#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "bench/wire_aoi_fixture.h"
#include "src/services/wire/wire_schema.h"

namespace {

using engine::Value;
using benchwire::aoi_hello;
using benchwire::representative_update;
using game::WireSchema;

struct Fixture {
    std::unique_ptr<WireSchema> binary = WireSchema::read_hello(aoi_hello("binary"), false);
    std::unique_ptr<WireSchema> json = WireSchema::read_hello(aoi_hello("json"), false);
    Value update = representative_update();
    std::string binary_frame = binary->encode("aoi_update", update);
    std::string json_frame = json->encode("aoi_update", update);
    std::string hostile_frame = hostile();

    // 50,000 empty 64-field records, one byte each: 3.2 million values claimed.
    static std::string hostile() {
        constexpr std::uint64_t COUNT = 50000;
        std::string body = {41, 0x01};
        game::wire::WireBinaryWriter::put_uvarint(body, COUNT);
        body.append(COUNT, '\0');
        std::string frame;
        game::wire::WireBinaryWriter::put_uvarint(frame, body.size());
        return frame + body;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void count(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations());  // messages per second
    state.counters["frame_bytes"] = static_cast<double>(bytes);
}

// How close an ordinary frame comes to its decode budget (64 per frame byte).
void count_built(benchmark::State& state, const WireSchema& schema, std::size_t bytes) {
    state.counters["bytes_per_frame_byte"] =
        static_cast<double>(schema.last_decode_stats().peak_bytes) / static_cast<double>(bytes);
}

void BM_WireDecodeAoiBinary(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.binary->decode_frame(f.binary_frame, true);
        benchmark::DoNotOptimize(messages);
    }
    count(state, f.binary_frame.size());
    count_built(state, *f.binary, f.binary_frame.size());
}
BENCHMARK(BM_WireDecodeAoiBinary);

void BM_WireDecodeAoiJson(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.json->decode_frame(f.json_frame, false);
        benchmark::DoNotOptimize(messages);
    }
    count(state, f.json_frame.size());
    count_built(state, *f.json, f.json_frame.size());
}
BENCHMARK(BM_WireDecodeAoiJson);

void BM_WireEncodeAoiBinary(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        std::string bytes = f.binary->encode("aoi_update", f.update);
        benchmark::DoNotOptimize(bytes);
    }
    count(state, f.binary_frame.size());
}
BENCHMARK(BM_WireEncodeAoiBinary);

// The budget holds: the message is refused once it has built 64 bytes per frame
// byte (plus 64 KiB), however many values its bytes claim.
void BM_WireDecodeHostile(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        auto messages = f.binary->decode_frame(f.hostile_frame, true);
        benchmark::DoNotOptimize(messages);
    }
    const game::wire::DecodeStats& stats = f.binary->last_decode_stats();
    count(state, f.hostile_frame.size());
    state.counters["values_built"] = static_cast<double>(stats.peak_values);
    state.counters["bytes_per_frame_byte"] =
        static_cast<double>(stats.peak_bytes) / static_cast<double>(f.hostile_frame.size());
    state.counters["values_claimed"] = 50000.0 * 65.0;
}
BENCHMARK(BM_WireDecodeHostile);


}  // namespace
