// The client's hot JSON paths, nlohmann-json beside simdjson, alternated
// in one run so both meet the same machine state:
// - a chunk's location-zones text (the packaged record with the longest one) read into
//   named cells: the map's own reader (on demand) against the same text parsed whole by
//   nlohmann-json and read (the map's general path, kept for nested texts);
// - the JSON wire mode's largest world update: the frame's tree made by the general parser
//   against the codec's (built from simdjson's parse), beside the codec's whole decode and
//   an on-demand walk that builds the same ordered values with no schema checks at all (so
//   the least a decode reading on demand could cost).
// `simdjson_speedup` is the nlohmann time over the simdjson one (1.25: simdjson 25 % faster).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/wire_aoi_fixture.h"
#include "bench/zones_record.h"
#include "engine/core/Value.h"
#include "src/core/on_demand_json.h"
#include "src/map/location_zones.h"
#include "src/services/wire/wire_json_reader.h"
#include "src/services/wire/wire_schema.h"

namespace {

using engine::Value;
namespace od = simdjson::ondemand;
using Clock = std::chrono::steady_clock;

// ---- location zones ----

void BM_ZonesTextSideBySide(benchmark::State& state) {
    const auto chunk = game::MapChunk::decode(benchzones::largest_zones_record());
    if (!chunk || !chunk->location_zones_text) return state.SkipWithError("the record has no zones");
    const std::shared_ptr<const std::string> text = chunk->location_zones_text;
    Clock::duration by_tree{}, on_demand{};
    int cells_seen = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            game::LocationZones zones;  // the map's path: the text set, then read on the first ask
            zones.set_chunk_text("0,0,0", text, {0, 0}, 0);
            benchmark::DoNotOptimize(zones.location_at({0, 0}, 0));
        }
        const auto between = Clock::now();
        {
            game::LocationZones zones;  // the general parser's path: the record parsed whole, then read
            zones.set_chunk("0,0,0", engine::val::parse(*text), {0, 0}, 0);
            cells_seen = zones.location_at({0, 0}, 0) ? 1 : 0;
        }
        by_tree += Clock::now() - between;
        on_demand += between - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nlohmann_us"] = std::chrono::duration<double, std::micro>(by_tree).count() / n;
    state.counters["simdjson_us"] = std::chrono::duration<double, std::micro>(on_demand).count() / n;
    state.counters["simdjson_speedup"] =
        on_demand.count() > 0 ? std::chrono::duration<double>(by_tree) / std::chrono::duration<double>(on_demand) : 0.0;
    state.counters["first_cell_named"] = cells_seen;
    state.counters["zones_bytes"] = static_cast<double>(text->size());
}
BENCHMARK(BM_ZonesTextSideBySide)->Unit(benchmark::kMicrosecond);

// ---- the JSON wire mode ----

bool build(od::value v, Value& out, int depth);

bool build_object(od::object object, Value& out, int depth) {
    out = Value::object();
    auto& fields = out.get_ref<Value::object_t&>();
    for (auto field : object) {
        std::string_view key;
        od::value value;
        if (field.unescaped_key().get(key) || field.value().get(value)) return false;
        fields.emplace_back(std::string(key), Value());
        if (!build(value, fields.back().second, depth + 1)) return false;
    }
    return true;
}

bool build(od::value v, Value& out, int depth) {
    if (depth > engine::val::MAX_PARSE_DEPTH) return false;
    od::json_type type;
    if (v.type().get(type)) return false;
    switch (type) {
        case od::json_type::object: {
            od::object object;
            return !v.get_object().get(object) && build_object(object, out, depth);
        }
        case od::json_type::array: {
            od::array array;
            if (v.get_array().get(array)) return false;
            out = Value::array();
            auto& items = out.get_ref<Value::array_t&>();
            for (auto element : array) {
                od::value item;
                if (element.get(item)) return false;
                items.emplace_back();
                if (!build(item, items.back(), depth + 1)) return false;
            }
            return true;
        }
        default: return game::on_demand::scalar(v, type, out);
    }
}

bool frame_on_demand(od::parser& parser, const simdjson::padded_string& text, Value& out) {
    od::document doc;
    od::array envelopes;
    if (parser.iterate(text).get(doc) || doc.get_array().get(envelopes)) return false;
    out = Value::array();
    for (auto element : envelopes) {
        od::value envelope;
        if (element.get(envelope)) return false;
        out.push_back(Value());
        if (!build(envelope, out.back(), 1)) return false;
    }
    return game::on_demand::at_end(doc);
}

void BM_WireJsonSideBySide(benchmark::State& state) {
    const auto schema = game::WireSchema::read_hello(benchwire::aoi_hello("json"), false);
    const std::string frame = schema->encode("aoi_update", benchwire::representative_update());
    od::parser parser;
    Clock::duration decode{}, by_nlohmann{}, by_simdjson{}, walk{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto messages = schema->decode_frame(frame, false);
        benchmark::DoNotOptimize(messages);
        const auto decoded = Clock::now();
        {
            auto tree = game::wire::JsonTree::parse(frame, nullptr, false);  // the general parser's tree
            benchmark::DoNotOptimize(tree);
        }
        const auto parsed_general = Clock::now();
        {
            auto text = game::wire::parse_frame_text(frame);  // the codec's tree, from simdjson's parse
            benchmark::DoNotOptimize(text.tree);
        }
        const auto parsed = Clock::now();
        {
            const simdjson::padded_string padded(frame);
            Value out;
            if (!frame_on_demand(parser, padded, out)) {
                state.SkipWithError("the on-demand reader refused the frame");
                break;
            }
            benchmark::DoNotOptimize(out);
        }
        walk += Clock::now() - parsed;
        by_simdjson += parsed - parsed_general;
        by_nlohmann += parsed_general - decoded;
        decode += decoded - start;
    }
    const double n = static_cast<double>(state.iterations());
    const auto us = [n](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
    state.counters["decode_us"] = us(decode);
    state.counters["nlohmann_us"] = us(by_nlohmann);
    state.counters["simdjson_us"] = us(by_simdjson);
    state.counters["simdjson_speedup"] = by_simdjson.count() > 0 ? us(by_nlohmann) / us(by_simdjson) : 0.0;
    state.counters["on_demand_walk_us"] = us(walk);
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_WireJsonSideBySide)->Unit(benchmark::kMicrosecond);

}  // namespace
