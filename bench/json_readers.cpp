// The client's hot JSON paths beside simdjson's on-demand reader, alternated in one run so
// both meet the same machine state:
// - a chunk's location-zones text (the packaged record with the longest one) read into
//   named cells: the map's own reader against an on-demand reader keeping the same rules;
// - the JSON wire mode's decode of the largest world update: the codec's own decode
//   against an on-demand walk that builds the same ordered values with no schema checks
//   at all (so the least a decode through that reader could cost).
// `simdjson_speedup` is the client's time over the on-demand one (1.25: simdjson 25 % faster).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include <simdjson.h>

#include "bench/wire_aoi_fixture.h"
#include "bench/zones_record.h"
#include "engine/core/Value.h"
#include "src/map/location_zones.h"
#include "src/services/wire/wire_json_reader.h"
#include "src/services/wire/wire_schema.h"
#include "src/world/chunk_coord.h"

namespace {

using engine::Value;
namespace od = simdjson::ondemand;
using Clock = std::chrono::steady_clock;

// ---- location zones: the same rules as the map's reader ----

using CellMap = std::unordered_map<game::ChunkCoord, game::LocationZones::LocationInfo>;

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string as_text(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

bool as_int(const Value& value, int& out) {
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        if (v < -1'000'000 || v > 1'000'000) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (v != static_cast<double>(static_cast<long long>(v)) || v < -1e6 || v > 1e6) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

enum class Outcome { CELLS, NONE, NESTED };

// One scalar as the map's reader keeps it; false on malformed input.
bool scalar_of(od::value& v, od::json_type type, Value& out) {
    switch (type) {
        case od::json_type::string: {
            std::string_view s;
            if (v.get_string().get(s)) return false;
            out = std::string(s);
            return true;
        }
        case od::json_type::number: {
            od::number_type kind;
            if (v.get_number_type().get(kind)) return false;
            if (kind == od::number_type::signed_integer) {
                std::int64_t n;
                if (v.get_int64().get(n)) return false;
                out = n;
            } else if (kind == od::number_type::unsigned_integer) {
                std::uint64_t n;
                if (v.get_uint64().get(n)) return false;
                out = n;
            } else {
                double d;
                if (v.get_double().get(d)) return false;
                out = d;
            }
            return true;
        }
        case od::json_type::boolean: {
            bool b;
            if (v.get_bool().get(b)) return false;
            out = b;
            return true;
        }
        case od::json_type::null: {
            bool is_null = false;
            if (v.is_null().get(is_null) || !is_null) return false;
            out = nullptr;
            return true;
        }
        default: return false;
    }
}

// Nothing follows the top value (the reader leaves trailing text unread otherwise).
bool at_end(od::document& doc) { return doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

Outcome read_entry(od::object entry, CellMap& cells, engine::Vector2i origin, int floor_z) {
    static constexpr std::string_view NAMES[] = {"name", "description", "x", "y"};
    std::array<Value, 4> fields;
    std::array<bool, 4> present{};
    for (auto field : entry) {
        std::string_view key;
        od::value value;
        od::json_type type;
        if (field.unescaped_key().get(key) || field.value().get(value) || value.type().get(type)) return Outcome::NONE;
        if (type == od::json_type::object || type == od::json_type::array) return Outcome::NESTED;
        Value v;
        if (!scalar_of(value, type, v)) return Outcome::NONE;
        for (std::size_t i = 0; i < 4; ++i)
            if (key == NAMES[i]) {
                fields[i] = std::move(v);
                present[i] = true;
            }
    }
    if (!present[0] || !present[2] || !present[3]) return Outcome::CELLS;
    std::string name = trimmed(as_text(fields[0]));
    int x = 0, y = 0;
    if (name.empty() || !as_int(fields[2], x) || !as_int(fields[3], y)) return Outcome::CELLS;
    if (x < 0 || x >= game::LocationZones::CHUNK_SIZE || y < 0 || y >= game::LocationZones::CHUNK_SIZE)
        return Outcome::CELLS;
    std::string description = present[1] ? trimmed(as_text(fields[1])) : std::string();
    cells[{origin.x + x, origin.y + y, floor_z}] = {std::move(name), std::move(description)};
    return Outcome::CELLS;
}

Outcome zones_on_demand(od::parser& parser, const simdjson::padded_string& text, CellMap& cells,
                        engine::Vector2i origin, int floor_z) {
    od::document doc;
    od::json_type top;
    if (parser.iterate(text).get(doc) || doc.type().get(top) || top != od::json_type::array) return Outcome::NONE;
    od::array list;
    if (doc.get_array().get(list)) return Outcome::NONE;
    for (auto element : list) {
        od::value item;
        od::json_type type;
        if (element.get(item) || item.type().get(type)) return Outcome::NONE;
        if (type == od::json_type::object) {
            od::object entry;
            if (item.get_object().get(entry)) return Outcome::NONE;
            const Outcome o = read_entry(entry, cells, origin, floor_z);
            if (o != Outcome::CELLS) return o;
        } else if (type == od::json_type::array) {
            od::array inner;
            if (item.get_array().get(inner)) return Outcome::NONE;
            for (auto deeper : inner) {
                od::value v;
                od::json_type t;
                if (deeper.get(v) || v.type().get(t)) return Outcome::NONE;
                if (t == od::json_type::object || t == od::json_type::array) return Outcome::NESTED;
                Value ignored;
                if (!scalar_of(v, t, ignored)) return Outcome::NONE;
            }
        } else {
            Value ignored;
            if (!scalar_of(item, type, ignored)) return Outcome::NONE;
        }
    }
    return at_end(doc) ? Outcome::CELLS : Outcome::NONE;
}

void BM_ZonesTextSideBySide(benchmark::State& state) {
    const auto chunk = game::MapChunk::decode(benchzones::largest_zones_record());
    if (!chunk || !chunk->location_zones_text) return state.SkipWithError("the record has no zones");
    const std::shared_ptr<const std::string> text = chunk->location_zones_text;
    od::parser parser;
    Clock::duration client{}, on_demand{};
    std::size_t cells_seen = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            game::LocationZones zones;  // the map's path: the text set, then read on the first ask
            zones.set_chunk_text("0,0,0", text, {0, 0}, 0);
            benchmark::DoNotOptimize(zones.location_at({0, 0}, 0));
        }
        const auto between = Clock::now();
        {
            // Padding is part of the reader's cost: the chunk's text comes unpadded.
            const simdjson::padded_string padded(*text);
            CellMap cells;
            if (zones_on_demand(parser, padded, cells, {0, 0}, 0) != Outcome::CELLS) {
                state.SkipWithError("the on-demand reader refused the text");
                break;
            }
            cells_seen = cells.size();
            benchmark::DoNotOptimize(cells.find({0, 0, 0}));
        }
        on_demand += Clock::now() - between;
        client += between - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["client_us"] = std::chrono::duration<double, std::micro>(client).count() / n;
    state.counters["simdjson_us"] = std::chrono::duration<double, std::micro>(on_demand).count() / n;
    state.counters["simdjson_speedup"] =
        on_demand.count() > 0 ? std::chrono::duration<double>(client) / std::chrono::duration<double>(on_demand) : 0.0;
    state.counters["cells"] = static_cast<double>(cells_seen);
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
        default: return scalar_of(v, type, out);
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
    return at_end(doc);
}

void BM_WireJsonSideBySide(benchmark::State& state) {
    const auto schema = game::WireSchema::read_hello(benchwire::aoi_hello("json"), false);
    const std::string frame = schema->encode("aoi_update", benchwire::representative_update());
    od::parser parser;
    Clock::duration client{}, parse_only{}, on_demand{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto messages = schema->decode_frame(frame, false);
        benchmark::DoNotOptimize(messages);
        const auto decoded = Clock::now();
        {
            auto text = game::wire::parse_frame_text(frame);  // the codec's first pass alone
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
        on_demand += Clock::now() - parsed;
        parse_only += parsed - decoded;
        client += decoded - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["client_us"] = std::chrono::duration<double, std::micro>(client).count() / n;
    state.counters["client_parse_us"] = std::chrono::duration<double, std::micro>(parse_only).count() / n;
    state.counters["simdjson_us"] = std::chrono::duration<double, std::micro>(on_demand).count() / n;
    state.counters["simdjson_speedup"] =
        on_demand.count() > 0 ? std::chrono::duration<double>(client) / std::chrono::duration<double>(on_demand) : 0.0;
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_WireJsonSideBySide)->Unit(benchmark::kMicrosecond);

}  // namespace
