/*
 * Decodes a binary message into a tree of Value objects, guided by type tables that say which
 * fields, lists, maps and unions to expect. A record starts with a presence mask; its fields
 * follow in declared order and go through read_into, which recurses into nested values. All reads
 * share one cursor, _pos, so the order of calls has to match the byte order exactly. A false
 * result is passed straight up, with neither the cursor nor a partly built output rolled back.
 * Depth checks and spend calls bound how far a small message can grow in memory.
 */
#include "src/services/wire/wire_binary_reader.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

// Object entries are stored under text names, so a key of another kind is turned into text first;
// read_map judges equality on that text.
std::string map_key_text(const Value& key) {
    if (key.is_string()) return key.get<std::string>();
    return as_text(key);
}

// Each byte carries seven bits, lowest group first, and its high bit says that another byte
// follows. AC 02 gives 0x2C + (2 << 7) = 300. The output is written only on success.
bool WireBinaryReader::read_long_uvarint(std::uint64_t& out) {
    std::uint64_t result = 0;
    for (int shift = 0;; shift += 7) {
        if (_pos >= _end) return fail("truncated");
        const auto byte = static_cast<unsigned char>(_data[_pos++]);
        result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;  // bits past the 64th are lost
        if ((byte & 0x80) == 0) break;
        // Shift 63 belongs to the tenth byte. Another round would shift a 64-bit number by 70,
        // which is undefined, so a tenth byte that still asks for more is refused.
        if (shift == 63) return fail("varint too long");
    }
    out = result;
    return true;
}

// The count is written even when the bound check fails, so callers have to stop on false before
// using it.
bool WireBinaryReader::read_count(std::uint64_t& count) {
    if (!read_uvarint(count)) return false;
    // Every element takes at least one byte: bound before sizing anything.
    if (count > left()) return fail("count " + std::to_string(count) + " past the message end");
    return true;
}

bool WireBinaryReader::begin_record(std::int64_t type_id, int depth, const RecordType*& type, std::uint64_t& mask) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    type = _tables.type(type_id);
    if (!type) return fail("no type " + std::to_string(type_id));
    if (!read_uvarint(mask)) return false;
    const std::size_t count = type->fields.size();
    // With three fields, mask 0b1010 leaves 1 after the shift and is refused. The size test comes
    // first because shifting by 64 is undefined, and with 64 fields no mask bit is spare anyway.
    if (count < 64 && (mask >> count) != 0)
        return fail(type->name + ": presence mask names fields it does not have");
    return true;
}

// The output is replaced by an empty object only once the header is accepted; a failure further on
// leaves the fields read so far in it.
bool WireBinaryReader::read_record(std::int64_t type_id, Value& out, int depth) {
    const RecordType* type = nullptr;
    std::uint64_t mask = 0;
    if (!begin_record(type_id, depth, type, mask)) return false;
    out = Value(Value::value_t::object);
    return read_fields(*type, mask, out, depth);
}

// Appends entries without looking for an existing key, which is correct only for unique field
// names and an output object that starts empty. Other types take the by-name path.
bool WireBinaryReader::read_fields(const RecordType& type, std::uint64_t mask, Value& out, int depth) {
    if (!type.unique_names) return read_fields_by_name(type, mask, out, depth);
    auto& object = out.get_ref<Value::object_t&>();
    object.reserve(static_cast<std::size_t>(std::popcount(mask | type.kept_mask)));
    const std::size_t count = type.fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        const FieldDesc& field = type.fields[i];
        const bool present = ((mask >> i) & 1U) != 0;
        // An absent field either disappears from the result or stays as a false or null entry,
        // depending on omit.
        if (!present && field.omit) continue;
        if (!spend_entry(field.name)) return false;
        if (!present) {
            if (field.plain_bool) {
                object.emplace_back(field.name, false);
            } else {
                object.emplace_back(field.name, nullptr);
            }
            continue;
        }
        // For these fields the presence bit is the value itself. No bytes follow, so reading any
        // here would shift everything after it.
        if (field.plain_bool) {
            object.emplace_back(field.name, true);
            continue;
        }
        // These fields carry an extra flag after the presence bit: zero means the field is present
        // but null, and anything else means the value follows.
        if (field.ptr == 2) {
            std::uint64_t flag = 0;
            if (!read_uvarint(flag)) return false;
            if (flag == 0) {
                object.emplace_back(field.name, nullptr);
                continue;
            }
        }
        // Returns a reference to the stored entry so that nested records, lists and maps are
        // filled in place rather than built apart and moved.
        const auto put = [&object, &field](auto&& v) -> Value& {
            return object.emplace_back(field.name, std::forward<decltype(v)>(v)).second;
        };
        if (!read_into(_tables.value(field.value), put, depth + 1)) return false;
    }
    return true;
}

// A type that names one field twice keeps the last one's value in the first
// one's place, as assigning by key does.
bool WireBinaryReader::read_fields_by_name(const RecordType& type, std::uint64_t mask, Value& out, int depth) {
    const std::size_t count = type.fields.size();
    for (std::size_t i = 0; i < count; ++i) {
        const FieldDesc& field = type.fields[i];
        const bool present = ((mask >> i) & 1U) != 0;
        if (!present && field.omit) continue;
        if (!spend_entry(field.name)) return false;
        Value& slot = out[field.name];
        // The slot may already hold the value of an earlier field with the same name. Resetting it
        // keeps that value from surviving when this field is null.
        slot = nullptr;
        if (!present) {
            if (field.plain_bool) slot = false;
            continue;
        }
        if (field.plain_bool) {
            slot = true;
            continue;
        }
        if (field.ptr == 2) {
            std::uint64_t flag = 0;
            if (!read_uvarint(flag)) return false;
            if (flag == 0) continue;
        }
        if (!read_value(_tables.value(field.value), slot, depth + 1)) return false;
    }
    return true;
}

// Overwrites a single Value instead of appending to a container. A read that fails before anything
// is put leaves the old content alone.
bool WireBinaryReader::read_value(const ValueDesc& desc, Value& out, int depth) {
    const auto put = [&out](auto&& v) -> Value& {
        out = Value(std::forward<decltype(v)>(v));
        return out;
    };
    return read_into(desc, put, depth);
}

// The put callback stores what it is given and returns a reference to the stored Value. Scalars
// are put after they are fully read; containers are put empty and then filled through that
// reference, so a failure can leave one half filled.
template <class Put>
bool WireBinaryReader::read_into(const ValueDesc& desc, Put&& put, int depth) {
    std::uint64_t u = 0;
    switch (desc.kind) {
        case KIND_BOOL:
            if (!read_uvarint(u)) return false;
            put(u != 0);
            return true;
        case KIND_INT:
            if (!read_uvarint(u)) return false;
            put(zigzag_decode(u));
            return true;
        case KIND_UINT:
            if (!read_uvarint(u)) return false;
            put(static_cast<std::int64_t>(u));
            return true;
        case KIND_FLOAT32:
        case KIND_FLOAT64: {
            double d = 0;
            if (!(desc.kind == KIND_FLOAT32 ? read_float32(d) : read_float64(d))) return false;
            put(d);
            return true;
        }
        case KIND_STRING: {
            std::string text;
            if (!read_text(text)) return false;
            put(std::move(text));
            return true;
        }
        case KIND_DICT: {
            if (!read_uvarint(u)) return false;
            // Zero announces literal text; other numbers are one-based, so 3 picks values[2]. A
            // missing dictionary has size 0 and thus accepts only literals.
            if (u == 0) {
                std::string text;
                if (!read_text(text)) return false;
                put(std::move(text));
                return true;
            }
            const Dictionary* dict = _tables.dict(desc.dict);
            const std::size_t size = dict ? dict->values.size() : 0;
            if (u > size) return fail("index " + std::to_string(u) + " past a dictionary");
            const std::string& entry = dict->values[static_cast<std::size_t>(u - 1)];
            // A tiny index can copy a long entry again and again, so the copy is charged although
            // the message holds none of its bytes.
            if (!spend(0, text_heap_bytes(entry.size()))) return false;
            put(entry);
            return true;
        }
        case KIND_COLOR: {
            std::string text;
            if (!read_color(text)) return false;
            put(std::move(text));
            return true;
        }
        case KIND_STRUCT: {
            const RecordType* type = nullptr;
            if (!begin_record(desc.type, depth, type, u)) return false;
            return read_fields(*type, u, put(Value::value_t::object), depth);
        }
        case KIND_LIST: {
            if (depth > MAX_DEPTH) return fail(TOO_DEEP);
            if (!read_count(u)) return false;
            return read_list_items(desc, u, put(Value::value_t::array), depth);
        }
        // Null is a placeholder; read_map turns it into an object once depth and count are
        // accepted.
        case KIND_MAP: return read_map(desc, put(nullptr), depth);
        case KIND_UNION: {
            std::uint64_t member = 0;
            if (!read_uvarint(member)) return false;
            const UnionDesc* un = _tables.union_desc(desc.union_id);
            const std::size_t count = un ? un->members.size() : 0;
            // Members are one-based, so 2 picks members[1], and 0 is an error rather than null.
            // The resulting object holds just the member's fields, not which member was chosen.
            if (member == 0 || member > count) return fail(std::to_string(member) + " is not a union member");
            const RecordType* type = nullptr;
            if (!begin_record(un->members[static_cast<std::size_t>(member - 1)], depth, type, u)) return false;
            return read_fields(*type, u, put(Value::value_t::object), depth);
        }
        default: return fail("unknown kind " + std::to_string(desc.kind));
    }
}

// The length is checked against the remaining bytes before anything is charged or copied. The
// cursor moves by the length on the wire, whatever length the repaired text has.
bool WireBinaryReader::read_text(std::string& out) {
    std::uint64_t size = 0;
    if (!read_uvarint(size)) return false;
    if (size > left()) return fail("truncated");
    if (!spend(0, text_heap_bytes(static_cast<std::size_t>(size)))) return false;
    out = utf8_repaired(_data.substr(_pos, static_cast<std::size_t>(size)));
    _pos += static_cast<std::size_t>(size);
    return true;
}

namespace {
// The caller has to make sure enough bytes remain. Copying bytewise also avoids any alignment
// demand on the source. On other byte orders the loop starts at the last byte: 01 02 00 00 becomes
// 0x00000201.
template <class Bits>
Bits little_endian(const char* bytes) {
    Bits v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, bytes, sizeof v);
    } else {
        for (std::size_t i = sizeof v; i-- > 0;) v = static_cast<Bits>((v << 8) | static_cast<unsigned char>(bytes[i]));
    }
    return v;
}
}  // namespace

bool WireBinaryReader::read_float32(double& out) {
    if (left() < 4) return fail("truncated");
    const auto bits = little_endian<std::uint32_t>(_data.data() + _pos);
    _pos += 4;
    const auto f = std::bit_cast<float>(bits);
    // NaN and infinity are refused because JSON numbers cannot express them.
    if (!std::isfinite(f)) return fail(NOT_FINITE);
    out = static_cast<double>(f);
    return true;
}

bool WireBinaryReader::read_float64(double& out) {
    if (left() < 8) return fail("truncated");
    const auto bits = little_endian<std::uint64_t>(_data.data() + _pos);
    _pos += 8;
    const auto d = std::bit_cast<double>(bits);
    if (!std::isfinite(d)) return fail(NOT_FINITE);
    out = d;
    return true;
}

bool WireBinaryReader::read_color(std::string& out) {
    if (left() < 3) return fail("truncated");
    static constexpr char HEX[] = "0123456789abcdef";
    // Sets the length and the leading mark at once; the loop overwrites the other six characters.
    // Bytes FF 80 0A give "#ff800a".
    out.assign(7, '#');
    for (std::size_t i = 0; i < 3; ++i) {
        const auto byte = static_cast<unsigned char>(_data[_pos++]);
        out[1 + 2 * i] = HEX[byte >> 4];
        out[2 + 2 * i] = HEX[byte & 0xF];
    }
    return true;
}

// Reserves the whole count up front, so the count has to come from read_count, which bounds it by
// the bytes left.
bool WireBinaryReader::read_list_items(const ValueDesc& desc, std::uint64_t count, Value& out, int depth) {
    auto& array = out.get_ref<Value::array_t&>();
    array.reserve(static_cast<std::size_t>(count));
    const ValueDesc& elem = _tables.value(desc.elem);
    const auto put = [&array](auto&& v) -> Value& { return array.emplace_back(std::forward<decltype(v)>(v)); };
    // Each slot is charged before its element is read, since an element of one byte still takes a
    // full Value in memory. Nested content is finished before the next append, which keeps the
    // reference from put valid.
    for (std::uint64_t i = 0; i < count; ++i)
        if (!spend(1, VALUE_SLOT_BYTES) || !read_into(elem, put, depth + 1)) return false;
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
        // The key comes first on the wire but may need converting to text, so both halves are read
        // into temporaries before an entry is placed.
        Value key;
        Value value;
        if (!read_value(key_desc, key, depth + 1)) return false;
        if (!read_value(elem, value, depth + 1)) return false;
        std::string text = map_key_text(key);
        if (!spend_entry(text)) return false;
        // The index remembered is the one a new entry would get. For keys a, b, a the third finds
        // position 0 and replaces that value, leaving two entries in the order a, b. The text is
        // copied into the index here, so moving it afterwards is fine.
        auto [it, fresh] = positions.try_emplace(text, object.size());
        if (fresh) {
            object.emplace_back(std::move(text), std::move(value));
        } else {
            (object.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);  // a later equal key replaces the earlier
        }
    }
    return true;
}

}  // namespace game::wire
