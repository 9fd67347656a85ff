// The client's hot JSON paths, nlohmann-json beside simdjson's on-demand reader, alternated
// in one run so both meet the same machine state:
// - a chunk's location-zones text (the packaged record with the longest one) read into
//   named cells: the map's own reader (on demand) against the SAX reader it used before;
// - the JSON wire mode's decode of the largest world update: the codec's own decode (a
//   parsed tree, then records) against an on-demand walk that builds the same ordered
//   values with no schema checks at all (so the least a decode through it could cost).
// `simdjson_speedup` is the nlohmann time over the on-demand one (1.25: simdjson 25 % faster).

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

// ---- location zones: the SAX reader of nlohmann-json the map used before ----

// One entry's fields as the record gives them (null: the key is absent).
struct EntryFields {
    const Value* name = nullptr;
    const Value* description = nullptr;
    const Value* x = nullptr;
    const Value* y = nullptr;
};

void add_entry(CellMap& cells, const EntryFields& f, engine::Vector2i origin, int floor_z) {
    if (!f.name || !f.x || !f.y) return;
    std::string name = trimmed(as_text(*f.name));
    int x = 0;
    int y = 0;
    if (name.empty() || !as_int(*f.x, x) || !as_int(*f.y, y)) return;
    if (x < 0 || x >= game::LocationZones::CHUNK_SIZE || y < 0 || y >= game::LocationZones::CHUNK_SIZE) return;
    std::string description = f.description ? trimmed(as_text(*f.description)) : std::string();
    cells[{origin.x + x, origin.y + y, floor_z}] =
        game::LocationZones::LocationInfo{std::move(name), std::move(description)};
}

// Reads the list of named cells straight from the text, without building the whole record:
// the text holds one object per cell. Anything nested deeper than the entries stops the
// reader, and the caller parses the whole record instead, so both ways agree exactly.
class ZoneTextReader : public nlohmann::json_sax<Value> {
public:
    ZoneTextReader(CellMap& cells, engine::Vector2i origin, int floor_z)
        : _cells(cells), _origin(origin), _floor_z(floor_z) {}

    bool nested = false;

    bool null() override { return scalar(Value()); }
    bool boolean(bool v) override { return scalar(Value(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Value(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Value(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Value(v)); }
    bool string(string_t& v) override { return scalar(Value(std::move(v))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (!open()) return false;
        if (_depth == 1) return false;  // not a list: no cells, whatever follows
        _in_entry = true;
        _fields = {};
        return true;
    }
    bool key(string_t& k) override {
        static constexpr std::string_view NAMES[] = {"name", "description", "x", "y"};
        _slot = -1;
        for (int i = 0; i < 4; ++i)
            if (k == NAMES[i]) _slot = i;
        return true;
    }
    bool end_object() override {
        EntryFields f;
        Value* const slots[] = {&_fields[0], &_fields[1], &_fields[2], &_fields[3]};
        const Value** targets[] = {&f.name, &f.description, &f.x, &f.y};
        for (int i = 0; i < 4; ++i)
            if (_present[i]) *targets[i] = slots[i];
        add_entry(_cells, f, _origin, _floor_z);
        _present = {};
        _in_entry = false;
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open() {
        ++_depth;
        if (_depth <= 2) return true;
        nested = true;
        return false;
    }
    bool scalar(Value v) {
        if (_in_entry && _slot >= 0) {
            _fields[static_cast<std::size_t>(_slot)] = std::move(v);
            _present[static_cast<std::size_t>(_slot)] = true;  // a repeated key: the last one counts
        }
        _slot = -1;
        return true;
    }

    CellMap& _cells;
    engine::Vector2i _origin;
    int _floor_z;
    int _depth = 0;
    bool _in_entry = false;
    int _slot = -1;
    std::array<Value, 4> _fields;
    std::array<bool, 4> _present{};
};

// The map's reading as it was, for a text with nothing nested in its entries (the packaged
// ones): the SAX pass alone.
CellMap cells_by_sax(std::string_view text, engine::Vector2i origin, int floor_z) {
    CellMap cells;
    ZoneTextReader reader(cells, origin, floor_z);
    if (!Value::sax_parse(text.begin(), text.end(), &reader)) return {};
    return cells;
}

void BM_ZonesTextSideBySide(benchmark::State& state) {
    const auto chunk = game::MapChunk::decode(benchzones::largest_zones_record());
    if (!chunk || !chunk->location_zones_text) return state.SkipWithError("the record has no zones");
    const std::shared_ptr<const std::string> text = chunk->location_zones_text;
    Clock::duration by_sax{}, on_demand{};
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
            const CellMap cells = cells_by_sax(*text, {0, 0}, 0);
            cells_seen = cells.size();
            benchmark::DoNotOptimize(cells.find({0, 0, 0}));
        }
        by_sax += Clock::now() - between;
        on_demand += between - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nlohmann_us"] = std::chrono::duration<double, std::micro>(by_sax).count() / n;
    state.counters["simdjson_us"] = std::chrono::duration<double, std::micro>(on_demand).count() / n;
    state.counters["simdjson_speedup"] =
        on_demand.count() > 0 ? std::chrono::duration<double>(by_sax) / std::chrono::duration<double>(on_demand) : 0.0;
    state.counters["cells"] = static_cast<double>(cells_seen);
    state.counters["zones_bytes"] = static_cast<double>(text->size());
}
BENCHMARK(BM_ZonesTextSideBySide)->Unit(benchmark::kMicrosecond);

// ---- the JSON wire mode ----

// One scalar as an ordered value; false on malformed input.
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
    state.counters["nlohmann_us"] = std::chrono::duration<double, std::micro>(client).count() / n;
    state.counters["nlohmann_parse_us"] = std::chrono::duration<double, std::micro>(parse_only).count() / n;
    state.counters["simdjson_us"] = std::chrono::duration<double, std::micro>(on_demand).count() / n;
    state.counters["simdjson_speedup"] =
        on_demand.count() > 0 ? std::chrono::duration<double>(client) / std::chrono::duration<double>(on_demand) : 0.0;
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_WireJsonSideBySide)->Unit(benchmark::kMicrosecond);

}  // namespace
