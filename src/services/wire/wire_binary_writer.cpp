#include "src/services/wire/wire_binary_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "src/services/wire/wire_binary_reader.h"
#include "src/services/wire/wire_values.h"

namespace game::wire {

using engine::Value;

void WireBinaryWriter::put_uvarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

std::string WireBinaryWriter::message(const MessageDesc& message, const Value& data, const WireContext& context) {
    _out.clear();
    _error.clear();
    put_uvarint(_out, static_cast<std::uint64_t>(message.opcode));
    if (message.type != 0) {
        static const Value empty = Value::object();
        write_record(message.type, data.is_object() ? data : empty, context, 1);
    }
    if (!_error.empty()) return {};
    std::string frame;
    put_uvarint(frame, _out.size());
    frame += _out;
    return frame;
}

bool WireBinaryWriter::write_record(std::int64_t type_id, const Value& data, const WireContext& context, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    const RecordType* type = _tables.type(type_id);
    if (!type) return fail("no type " + std::to_string(type_id));
    report_unknown_keys(*type, data, context);

    std::uint64_t mask = 0;
    const std::size_t count = std::min(type->fields.size(), MAX_FIELDS);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldDesc& field = type->fields[i];
        if (field_present(field, _tables.value(field.value), field_entry(data, field))) mask |= std::uint64_t{1} << i;
    }
    put_uvarint(_out, mask);
    for (std::size_t i = 0; i < count; ++i) {
        if (((mask >> i) & 1U) == 0) continue;
        const FieldDesc& field = type->fields[i];
        if (field.plain_bool) continue;  // the mask bit is the value
        if (field.ptr == 2) put_uvarint(_out, 1);           // null values are absent, never flagged
        write_value(_tables.value(field.value), field_entry(data, field), context.child(field.name), depth + 1);
    }
    return _error.empty();
}

bool WireBinaryWriter::write_whole(const Value& value, bool unsigned_kind) {
    std::int64_t n = 0;
    switch (to_whole(value, unsigned_kind, n)) {
        case WholeResult::NOT_WHOLE: return fail(std::string("want an integer, got ") + type_name(value));
        case WholeResult::OUT_OF_RANGE: return fail(OUT_OF_RANGE);
        case WholeResult::OK: break;
    }
    if (!unsigned_kind) {
        put_uvarint(_out, zigzag_encode(n));
        return true;
    }
    if (value < 0) return fail("want a non-negative integer");
    put_uvarint(_out, static_cast<std::uint64_t>(n));
    return true;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void put_little_endian(std::string& out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void put_string(std::string& out, const std::string& text) {
    const std::string valid = utf8_repaired(text);
    WireBinaryWriter::put_uvarint(out, valid.size());
    out += valid;
}

bool as_real(const Value& value, double& out) {
    if (value.is_number()) {
        out = value.get<double>();
        return true;
    }
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1.0 : 0.0;
        return true;
    }
    return false;
}

}  // namespace

bool WireBinaryWriter::write_color(const Value& value) {
    const std::string text = as_text(value);
    bool ok = text.size() == 7 && text[0] == '#';
    for (std::size_t i = 1; ok && i < 7; ++i) ok = hex_digit(text[i]) >= 0;
    if (!ok) return fail(text + " is not a #rrggbb colour");
    for (std::size_t i = 1; i < 7; i += 2) _out += static_cast<char>(hex_digit(text[i]) * 16 + hex_digit(text[i + 1]));
    return true;
}

bool WireBinaryWriter::write_value(const ValueDesc& desc, const Value& value, const WireContext& context, int depth) {
    switch (desc.kind) {
        case KIND_BOOL: put_uvarint(_out, truthy(value) ? 1 : 0); return true;
        case KIND_INT: return write_whole(value, false);
        case KIND_UINT: return write_whole(value, true);
        case KIND_FLOAT32:
        case KIND_FLOAT64: {
            double d = 0;
            if (!as_real(value, d)) return fail("want a number");
            if (desc.kind == KIND_FLOAT64) {
                std::uint64_t bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                put_little_endian(_out, bits, 8);
            } else {
                const auto f = static_cast<float>(d);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, sizeof bits);
                put_little_endian(_out, bits, 4);
            }
            return true;
        }
        case KIND_STRING: put_string(_out, as_text(value)); return true;
        case KIND_DICT: {
            const std::string text = as_text(value);
            std::uint64_t index = 0;
            if (const Dictionary* dict = _tables.dict(desc.dict)) {
                auto it = dict->index.find(text);
                if (it != dict->index.end()) index = it->second;
            }
            put_uvarint(_out, index);
            if (index == 0) put_string(_out, text);
            return true;
        }
        case KIND_COLOR: return write_color(value);
        case KIND_STRUCT:
            if (!value.is_object()) return fail(context.text() + ": want an object");
            return write_record(desc.type, value, context, depth);
        case KIND_LIST: {
            if (depth > MAX_DEPTH) return fail(TOO_DEEP);
            if (!value.is_array()) return fail("want a list");
            put_uvarint(_out, value.size());
            const ValueDesc& elem = _tables.value(desc.elem);
            for (const Value& item : value) write_value(elem, item, context, depth + 1);
            return _error.empty();
        }
        case KIND_MAP: return write_map(desc, value, context, depth);
        default: return fail("a client cannot send kind " + std::to_string(desc.kind));
    }
}

namespace {

// Dictionaries are keyed by text: a key goes back to the value its kind
// decodes to, so a decoded map writes back the bytes it was read from.
Value map_key_value(const std::string& text, std::int64_t kind) {
    const char* end = text.data() + text.size();
    switch (kind) {
        case KIND_BOOL:
            if (text == "true") return true;
            if (text == "false") return false;
            break;
        case KIND_INT:
        case KIND_UINT: {
            std::int64_t n = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, n);
            if (ec == std::errc() && ptr == end) return n;
            break;
        }
        case KIND_FLOAT32:
        case KIND_FLOAT64: {
            Value number = Value::parse(text, nullptr, false);
            if (number.is_number()) return number;
            break;
        }
        default: break;
    }
    return text;
}

}  // namespace

bool WireBinaryWriter::write_map(const ValueDesc& desc, const Value& value, const WireContext& context, int depth) {
    if (depth > MAX_DEPTH) return fail(TOO_DEEP);
    if (!value.is_object()) return fail("want an object");
    const ValueDesc& key_desc = _tables.value(desc.key);

    struct Entry {
        Value key;
        const Value* value;
    };
    std::vector<Entry> entries;
    entries.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it) {
        entries.push_back({map_key_value(it.key(), key_desc.kind), &it.value()});
    }
    // Sorted keys: equal maps always give equal bytes.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    put_uvarint(_out, entries.size());
    const ValueDesc& elem = _tables.value(desc.elem);
    for (const Entry& entry : entries) {
        write_value(key_desc, entry.key, context, depth + 1);
        write_value(elem, *entry.value, context, depth + 1);
    }
    return _error.empty();
}

}  // namespace game::wire
