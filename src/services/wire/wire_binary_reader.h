#pragma once
// Reads the binary form: uvarints, ZigZag integers and record bodies, bounded
// by the end of the current message. The first failure text is kept and every
// later read gives up.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "src/services/wire/wire_budget.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

class WireBinaryReader {
public:
    WireBinaryReader(const WireTables& tables, std::string_view frame)
        : _tables(tables), _data(frame), _end(frame.size()) {}

    [[nodiscard]] std::size_t position() const { return _pos; }
    [[nodiscard]] std::size_t end() const { return _end; }
    [[nodiscard]] std::size_t left() const { return _end - _pos; }
    [[nodiscard]] std::size_t frame_size() const { return _data.size(); }
    // Starts a message [from, to) of the frame with a clear error.
    void begin(std::size_t from, std::size_t to) {
        _pos = from;
        _end = to;
        _error.clear();
    }
    [[nodiscard]] const std::string& error() const { return _error; }
    // Every value built from here on is booked against `budget` (none: unbounded).
    void set_budget(DecodeBudget* budget) { _budget = budget; }
    bool fail(std::string text) {
        if (_error.empty()) _error = std::move(text);
        return false;
    }

    bool read_uvarint(std::uint64_t& out) {
        // Most numbers on the wire fit one byte.
        if (_pos < _end) {
            const auto byte = static_cast<unsigned char>(_data[_pos]);
            if (byte < 0x80) {
                ++_pos;
                out = byte;
                return true;
            }
        }
        return read_long_uvarint(out);
    }
    bool read_record(std::int64_t type_id, engine::Value& out, int depth);
    bool read_value(const ValueDesc& desc, engine::Value& out, int depth);

private:
    // Values are built in their final place (a record's entry, a list's
    // element): `put` constructs the slot from its argument and returns it.
    template <class Put>
    bool read_into(const ValueDesc& desc, Put&& put, int depth);
    bool read_long_uvarint(std::uint64_t& out);
    bool begin_record(std::int64_t type_id, int depth, const RecordType*& type, std::uint64_t& mask);
    bool read_fields(const RecordType& type, std::uint64_t mask, engine::Value& out, int depth);
    bool read_fields_by_name(const RecordType& type, std::uint64_t mask, engine::Value& out, int depth);
    bool read_text(std::string& out);
    bool read_float32(double& out);
    bool read_float64(double& out);
    bool read_color(std::string& out);
    bool read_list_items(const ValueDesc& desc, std::uint64_t count, engine::Value& out, int depth);
    bool read_map(const ValueDesc& desc, engine::Value& out, int depth);
    bool read_count(std::uint64_t& count);
    bool spend(std::uint64_t values, std::uint64_t bytes) {
        if (!_budget || _budget->spend(values, bytes)) return true;
        return fail(PAST_BUDGET);
    }
    bool spend_entry(const std::string& key) { return spend(1, ENTRY_SLOT_BYTES + text_heap_bytes(key.size())); }

    const WireTables& _tables;
    std::string_view _data;
    std::size_t _pos = 0;
    std::size_t _end;
    std::string _error;
    DecodeBudget* _budget = nullptr;
};

[[nodiscard]] inline std::int64_t zigzag_decode(std::uint64_t u) {
    return static_cast<std::int64_t>((u >> 1) ^ (0 - (u & 1)));
}
[[nodiscard]] inline std::uint64_t zigzag_encode(std::int64_t n) {
    return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}

// The text form of a decoded map key (dictionaries are keyed by text).
[[nodiscard]] std::string map_key_text(const engine::Value& key);

}  // namespace game::wire
