#include "src/services/wire/wire_binary_reader.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

std::string map_key_text(const Value& key) {
    if (key.is_string()) return key.get<std::string>();
    return as_text(key);
}

bool WireBinaryReader::read_uvarint(std::uint64_t& out) {
    std::uint64_t result = 0;
    for (int shift = 0;; shift += 7) {
        if (_pos >= _end) return fail("truncated");
        const auto byte = static_cast<unsigned char>(_data[_pos++]);
        result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;  // bits past the 64th are lost
        if ((byte & 0x80) == 0) break;
        if (shift == 63) return fail("varint too long");
    }
    out = result;
    return true;
}

bool WireBinaryReader::read_count(std::uint64_t& count) {
    if (!read_uvarint(count)) return false;
    // Every element takes at least one byte: bound before sizing anything.
    if (count > left()) return fail("count " + std::to_string(count) + " past the message end");
    return true;
}

bool WireBinaryReader::read_record(std::int64_t type_id, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    const RecordType* type = _tables.type(type_id);
    if (!type) return fail("no type " + std::to_string(type_id));
    std::uint64_t mask = 0;
    if (!read_uvarint(mask)) return false;
    const std::size_t count = type->fields.size();
    if (count < 64 && (mask >> count) != 0)
        return fail(type->name + ": presence mask names fields it does not have");

    out = Value::object();
    auto& object = out.get_ref<Value::object_t&>();
    if (type->unique_names) object.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldDesc& field = type->fields[i];
        const bool present = ((mask >> i) & 1U) != 0;
        if (!present && field.omit) continue;
        Value* slot = nullptr;
        if (type->unique_names) {
            slot = &object.emplace_back(field.name, nullptr).second;
        } else {
            slot = &out[field.name];
            *slot = nullptr;
        }
        if (!present) {
            if (field.plain_bool) *slot = false;
            continue;
        }
        if (field.plain_bool) {
            *slot = true;
            continue;
        }
        if (field.ptr == 2) {
            std::uint64_t flag = 0;
            if (!read_uvarint(flag)) return false;
            if (flag == 0) continue;
        }
        if (!read_value(_tables.value(field.value), *slot, depth + 1)) return false;
    }
    return true;
}

bool WireBinaryReader::read_value(const ValueDesc& desc, Value& out, int depth) {
    std::uint64_t u = 0;
    switch (desc.kind) {
        case KIND_BOOL:
            if (!read_uvarint(u)) return false;
            out = u != 0;
            return true;
        case KIND_INT:
            if (!read_uvarint(u)) return false;
            out = zigzag_decode(u);
            return true;
        case KIND_UINT:
            if (!read_uvarint(u)) return false;
            out = static_cast<std::int64_t>(u);
            return true;
        case KIND_FLOAT32: return read_float32(out);
        case KIND_FLOAT64: return read_float64(out);
        case KIND_STRING: return read_string(out);
        case KIND_DICT: return read_dict(desc, out);
        case KIND_COLOR: return read_color(out);
        case KIND_STRUCT: return read_record(desc.type, out, depth);
        case KIND_LIST: return read_list(desc, out, depth);
        case KIND_MAP: return read_map(desc, out, depth);
        case KIND_UNION: return read_union(desc, out, depth);
        default: return fail("unknown kind " + std::to_string(desc.kind));
    }
}

bool WireBinaryReader::read_string(Value& out) {
    std::uint64_t size = 0;
    if (!read_uvarint(size)) return false;
    if (size > left()) return fail("truncated");
    out = utf8_repaired(_data.substr(_pos, static_cast<std::size_t>(size)));
    _pos += static_cast<std::size_t>(size);
    return true;
}

namespace {
std::uint64_t little_endian(std::string_view bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
    return v;
}
}  // namespace

bool WireBinaryReader::read_float32(Value& out) {
    if (left() < 4) return fail("truncated");
    const auto bits = static_cast<std::uint32_t>(little_endian(_data.substr(_pos, 4)));
    _pos += 4;
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) return fail(NOT_FINITE);
    out = static_cast<double>(f);
    return true;
}

bool WireBinaryReader::read_float64(Value& out) {
    if (left() < 8) return fail("truncated");
    const std::uint64_t bits = little_endian(_data.substr(_pos, 8));
    _pos += 8;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) return fail(NOT_FINITE);
    out = d;
    return true;
}

bool WireBinaryReader::read_color(Value& out) {
    if (left() < 3) return fail("truncated");
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text = "#";
    for (int i = 0; i < 3; ++i) {
        const auto byte = static_cast<unsigned char>(_data[_pos++]);
        text += HEX[byte >> 4];
        text += HEX[byte & 0xF];
    }
    out = std::move(text);
    return true;
}

bool WireBinaryReader::read_dict(const ValueDesc& desc, Value& out) {
    std::uint64_t index = 0;
    if (!read_uvarint(index)) return false;
    if (index == 0) return read_string(out);
    const Dictionary* dict = _tables.dict(desc.dict);
    const std::size_t size = dict ? dict->values.size() : 0;
    if (index > size) return fail("index " + std::to_string(index) + " past a dictionary");
    out = dict->values[static_cast<std::size_t>(index - 1)];
    return true;
}

bool WireBinaryReader::read_list(const ValueDesc& desc, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    std::uint64_t count = 0;
    if (!read_count(count)) return false;
    out = Value::array();
    auto& array = out.get_ref<Value::array_t&>();
    array.reserve(static_cast<std::size_t>(count));
    const ValueDesc& elem = _tables.value(desc.elem);
    for (std::uint64_t i = 0; i < count; ++i) {
        array.emplace_back();
        if (!read_value(elem, array.back(), depth + 1)) return false;
    }
    return true;
}

bool WireBinaryReader::read_map(const ValueDesc& desc, Value& out, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    std::uint64_t count = 0;
    if (!read_count(count)) return false;
    out = Value::object();
    auto& object = out.get_ref<Value::object_t&>();
    object.reserve(static_cast<std::size_t>(count));
    // The ordered dictionary finds keys by a linear scan; index them here so a
    // large map stays linear to read.
    std::unordered_map<std::string, std::size_t> positions;
    const ValueDesc& key_desc = _tables.value(desc.key);
    const ValueDesc& elem = _tables.value(desc.elem);
    for (std::uint64_t i = 0; i < count; ++i) {
        Value key;
        Value value;
        if (!read_value(key_desc, key, depth + 1)) return false;
        if (!read_value(elem, value, depth + 1)) return false;
        std::string text = map_key_text(key);
        auto [it, fresh] = positions.try_emplace(text, object.size());
        if (fresh) {
            object.emplace_back(std::move(text), std::move(value));
        } else {
            (object.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);  // a later equal key replaces the earlier
        }
    }
    return true;
}

bool WireBinaryReader::read_union(const ValueDesc& desc, Value& out, int depth) {
    std::uint64_t member = 0;
    if (!read_uvarint(member)) return false;
    const UnionDesc* u = _tables.union_desc(desc.union_id);
    const std::size_t count = u ? u->members.size() : 0;
    if (member == 0 || member > count) return fail(std::to_string(member) + " is not a union member");
    return read_record(u->members[static_cast<std::size_t>(member - 1)], out, depth);
}

}  // namespace game::wire
