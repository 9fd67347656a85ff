#include "src/services/wire/wire_json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include <simdjson.h>

#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

namespace {

// Frame, envelope, then at most MAX_DEPTH levels of record values.
constexpr int MAX_TEXT_DEPTH = MAX_DEPTH + 2;

// What the parsed tree of a text would cost, counted by a pass that builds nothing; it stops
// the moment the budget is passed.
struct TreeCost {
    DecodeBudget* budget;
    bool over = false;

    bool spend(std::uint64_t bytes) {
        over = over || !budget->spend(1, bytes);
        return !over;
    }
    bool null() { return spend(VALUE_SLOT_BYTES); }
    bool boolean(bool) { return spend(VALUE_SLOT_BYTES); }
    bool number_integer(JsonTree::number_integer_t) { return spend(VALUE_SLOT_BYTES); }
    bool number_unsigned(JsonTree::number_unsigned_t) { return spend(VALUE_SLOT_BYTES); }
    bool number_float(JsonTree::number_float_t, const JsonTree::string_t&) { return spend(VALUE_SLOT_BYTES); }
    bool string(JsonTree::string_t& text) { return spend(VALUE_SLOT_BYTES + text_heap_bytes(text.size())); }
    bool binary(JsonTree::binary_t& bytes) { return spend(VALUE_SLOT_BYTES + bytes.size()); }
    bool start_object(std::size_t) { return spend(TREE_OBJECT_BYTES); }
    bool key(JsonTree::string_t& text) { return spend(ENTRY_SLOT_BYTES + text_heap_bytes(text.size())); }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return spend(TREE_ARRAY_BYTES); }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// The same cost, counted over a text the fast reader has already parsed.
bool cost_within(simdjson::dom::element e, TreeCost& cost) {
    using Type = simdjson::dom::element_type;
    switch (e.type()) {
        case Type::ARRAY:
            if (!cost.spend(TREE_ARRAY_BYTES)) return false;
            for (simdjson::dom::element item : simdjson::dom::array(e))
                if (!cost_within(item, cost)) return false;
            return true;
        case Type::OBJECT:
            if (!cost.spend(TREE_OBJECT_BYTES)) return false;
            for (simdjson::dom::key_value_pair field : simdjson::dom::object(e))
                if (!cost.spend(ENTRY_SLOT_BYTES + text_heap_bytes(field.key.size())) || !cost_within(field.value, cost))
                    return false;
            return true;
        case Type::STRING: return cost.spend(VALUE_SLOT_BYTES + text_heap_bytes(std::string_view(e).size()));
        default: return cost.spend(VALUE_SLOT_BYTES);
    }
}

// The tree the general parser makes of the text: non-negative integers unsigned, negative
// ones signed, a repeated key's last value kept.
JsonTree tree_of(simdjson::dom::element e) {
    using Type = simdjson::dom::element_type;
    switch (e.type()) {
        case Type::ARRAY: {
            JsonTree out = JsonTree::array();
            auto& items = out.get_ref<JsonTree::array_t&>();
            const simdjson::dom::array array(e);
            items.reserve(array.size());
            for (simdjson::dom::element item : array) items.push_back(tree_of(item));
            return out;
        }
        case Type::OBJECT: {
            JsonTree out = JsonTree::object();
            auto& fields = out.get_ref<JsonTree::object_t&>();
            for (simdjson::dom::key_value_pair field : simdjson::dom::object(e))
                fields.insert_or_assign(std::string(field.key), tree_of(field.value));
            return out;
        }
        case Type::INT64: {
            const std::int64_t n = e.get_int64().value_unsafe();
            return n < 0 ? JsonTree(n) : JsonTree(static_cast<std::uint64_t>(n));
        }
        case Type::UINT64: return JsonTree(e.get_uint64().value_unsafe());
        case Type::DOUBLE: return JsonTree(e.get_double().value_unsafe());
        case Type::STRING: return JsonTree(std::string(std::string_view(e)));
        case Type::BOOL: return JsonTree(e.get_bool().value_unsafe());
        default: return JsonTree(nullptr);
    }
}

// The tree of the text, or a discarded one (and `over_budget`) when it would pass the budget.
// The fast reader parses first; a text it refuses (not JSON, or numbers past its range) is
// left to the general parser, so the tree and every refusal are the general parser's own.
JsonTree parse_booked(std::string_view text, DecodeBudget* budget, bool& over_budget) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (!parser.parse(text.data(), text.size(), true).get(root)) {
        if (budget) {
            TreeCost cost{budget};
            if (!cost_within(root, cost)) {
                over_budget = true;
                return JsonTree(JsonTree::value_t::discarded);
            }
        }
        return tree_of(root);
    }
    if (budget) {
        TreeCost cost{budget};
        JsonTree::sax_parse(text.begin(), text.end(), &cost, nlohmann::detail::input_format_t::json, false);
        if (cost.over) {
            over_budget = true;
            return JsonTree(JsonTree::value_t::discarded);
        }
    }
    return JsonTree::parse(text.begin(), text.end(), nullptr, false);
}

bool depth_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool json_truthy(const JsonTree& v) {
    switch (v.type()) {
        case JsonTree::value_t::boolean: return v.get<bool>();
        case JsonTree::value_t::number_integer: return v.get<std::int64_t>() != 0;
        case JsonTree::value_t::number_unsigned: return v.get<std::uint64_t>() != 0;
        case JsonTree::value_t::number_float: return v.get<double>() != 0.0;
        case JsonTree::value_t::string: return !v.get_ref<const std::string&>().empty();
        case JsonTree::value_t::array:
        case JsonTree::value_t::object: return !v.empty();
        default: return false;
    }
}

std::string json_text(JsonTree& v) {
    if (v.is_string()) return std::move(v.get_ref<std::string&>());
    if (v.is_null()) return "";
    return v.dump(-1, ' ', false, JsonTree::error_handler_t::replace);
}

Value json_number(const JsonTree& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return v.get<double>();
}

// Integer-keyed maps name their keys by the integer's decimal form.
std::string integer_key(std::string key) {
    std::int64_t n = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, n);
    if (ec == std::errc() && ptr == end) return std::to_string(n);
    return key;
}

}  // namespace

bool FrameText::envelope_too_deep(std::size_t index) const {
    return std::binary_search(deep_envelopes.begin(), deep_envelopes.end(), index);
}

FrameText parse_frame_text(std::string_view text, DecodeBudget* tree_budget) {
    FrameText out;
    if (depth_within(text, MAX_TEXT_DEPTH)) {
        out.tree = parse_booked(text, tree_budget, out.over_budget);
        return out;
    }
    // Rare: every container past the limit becomes a 0 before parsing (one pass, so a
    // hostile text costs no more than its length), and the envelope that held it is noted.
    std::string kept;
    kept.reserve(text.size());
    int depth = 0;
    int skipping = 0;  // the depth whose container is being left out, 0 when none
    bool in_string = false;
    bool escaped = false;
    std::size_t envelope = 0;
    for (const char c : text) {
        if (in_string) {
            if (!skipping) kept += c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_TEXT_DEPTH && !skipping) {
                skipping = depth;
                kept += '0';
                if (out.deep_envelopes.empty() || out.deep_envelopes.back() != envelope)
                    out.deep_envelopes.push_back(envelope);
                continue;
            }
        } else if (c == ']' || c == '}') {
            const bool ends_skip = skipping != 0 && skipping == depth;
            --depth;
            if (ends_skip) {
                skipping = 0;
                continue;
            }
        } else if (c == ',' && depth == 1 && !skipping) {
            ++envelope;
        }
        if (!skipping) kept += c;
    }
    out.tree = parse_booked(kept, tree_budget, out.over_budget);
    return out;
}

bool WireJsonReader::read_record(std::int64_t type_id, JsonTree& in, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    const RecordType* type = _tables.type(type_id);
    if (!type) return fail("no type " + std::to_string(type_id));
    if (!in.is_object()) return fail(type->name + ": want an object");

    out = Value::object();
    auto& object = out.get_ref<Value::object_t&>();
    if (type->unique_names) object.reserve(type->fields.size());
    for (const FieldDesc& field : type->fields) {
        auto it = in.find(field.name);
        Value value;
        if (it == in.end() && field.omit) continue;
        if (!spend_entry(field.name)) return false;
        if (it == in.end()) {
            if (field.plain_bool) value = false;
        } else if (!it->is_null()) {
            if (!read_value(_tables.value(field.value), *it, value, depth + 1)) return false;
        }
        if (type->unique_names) {
            object.emplace_back(field.name, std::move(value));
        } else {
            out[field.name] = std::move(value);
        }
    }
    return true;
}

bool WireJsonReader::read_value(const ValueDesc& desc, JsonTree& in, Value& out, int depth) {
    switch (desc.kind) {
        case KIND_BOOL: out = json_truthy(in); return true;
        case KIND_INT:
        case KIND_UINT: {
            if (!in.is_number()) return fail("want a number");
            std::int64_t n = 0;
            if (integer_part(json_number(in), desc.kind == KIND_UINT, n) != WholeResult::OK) return fail(OUT_OF_RANGE);
            out = n;
            return true;
        }
        case KIND_FLOAT32:
        case KIND_FLOAT64: {
            if (!in.is_number()) return fail("want a number");
            const double d = in.get<double>();
            if (!std::isfinite(d)) return fail(NOT_FINITE);
            out = d;
            return true;
        }
        case KIND_STRING:
        case KIND_DICT:
        case KIND_COLOR: out = json_text(in); return true;
        case KIND_STRUCT: return read_record(desc.type, in, out, depth);
        case KIND_LIST: return read_list(desc, in, out, depth);
        case KIND_MAP: return read_map(desc, in, out, depth);
        case KIND_UNION: return read_union(desc, in, out, depth);
        default: return fail("unknown kind " + std::to_string(desc.kind));
    }
}

bool WireJsonReader::read_list(const ValueDesc& desc, JsonTree& in, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    if (!in.is_array()) return fail("want a list");
    const ValueDesc& elem = _tables.value(desc.elem);
    out = Value::array();
    auto& array = out.get_ref<Value::array_t&>();
    array.reserve(in.size());
    for (JsonTree& item : in) {
        if (!spend(1, VALUE_SLOT_BYTES)) return false;
        array.emplace_back();
        if (item.is_null()) continue;
        if (!read_value(elem, item, array.back(), depth + 1)) return false;
    }
    return true;
}

bool WireJsonReader::read_map(const ValueDesc& desc, JsonTree& in, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    if (!in.is_object()) return fail("want an object");
    const std::int64_t key_kind = _tables.value(desc.key).kind;
    const bool integer_keys = key_kind == KIND_INT || key_kind == KIND_UINT;
    const ValueDesc& elem = _tables.value(desc.elem);
    out = Value::object();
    auto& object = out.get_ref<Value::object_t&>();
    object.reserve(in.size());
    std::unordered_map<std::string, std::size_t> positions;  // keeps a large map linear to build
    for (auto& [key, item] : in.get_ref<JsonTree::object_t&>()) {
        Value value;
        if (!spend_entry(key)) return false;
        if (!item.is_null() && !read_value(elem, item, value, depth + 1)) return false;
        std::string text = integer_keys ? integer_key(key) : key;
        auto [it, fresh] = positions.try_emplace(text, object.size());
        if (fresh) {
            object.emplace_back(std::move(text), std::move(value));
        } else {
            (object.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);
        }
    }
    return true;
}

bool WireJsonReader::read_union(const ValueDesc& desc, JsonTree& in, Value& out, int depth) {
    if (!in.is_object()) return fail("want an object");
    std::string name;
    auto tag = in.find("@type");
    if (tag != in.end() && tag->is_string()) name = tag->get<std::string>();
    if (const UnionDesc* u = _tables.union_desc(desc.union_id)) {
        for (std::int64_t member : u->members) {
            const RecordType* type = _tables.type(member);
            if (type && type->name == name) return read_record(member, in, out, depth);
        }
    }
    return fail(name + " is not a union member");
}

}  // namespace game::wire
