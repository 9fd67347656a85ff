#pragma once
// Writes outgoing messages in the binary form. The first failure text is kept;
// writing may go on after it, but the caller then discards the bytes.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "src/services/wire/wire_record_rules.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

class WireBinaryWriter {
public:
    explicit WireBinaryWriter(const WireTables& tables) : _tables(tables) {}

    // One length-prefixed message; empty when a failure was recorded.
    [[nodiscard]] std::string message(const MessageDesc& message, const engine::Value& data, const WireContext& context);
    [[nodiscard]] const std::string& error() const { return _error; }

    static void put_uvarint(std::string& out, std::uint64_t value);

private:
    bool fail(std::string text) {
        if (_error.empty()) _error = std::move(text);
        return false;
    }
    bool write_record(std::int64_t type_id, const engine::Value& data, const WireContext& context, int depth);
    bool write_value(const ValueDesc& desc, const engine::Value& value, const WireContext& context, int depth);
    bool write_whole(const engine::Value& value, bool unsigned_kind);
    bool write_color(const engine::Value& value);
    bool write_map(const ValueDesc& desc, const engine::Value& value, const WireContext& context, int depth);

    const WireTables& _tables;
    std::string _out;
    std::string _error;
};

}  // namespace game::wire
