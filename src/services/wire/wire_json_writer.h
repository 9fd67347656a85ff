#pragma once
// Writes outgoing messages in the JSON form: a one-element array holding the
// envelope {"type", "data"}.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "src/services/wire/wire_record_rules.h"
#include "src/services/wire/wire_tables.h"

namespace game::wire {

class WireJsonWriter {
public:
    explicit WireJsonWriter(const WireTables& tables) : _tables(tables) {}

    // The frame text; empty when a failure was recorded.
    [[nodiscard]] std::string message(const MessageDesc& message, const engine::Value& data, const WireContext& context);
    [[nodiscard]] const std::string& error() const { return _error; }

private:
    bool fail(std::string text) {
        if (_error.empty()) _error = std::move(text);
        return false;
    }
    bool write_record(std::int64_t type_id, const engine::Value& data, engine::Value& out, const WireContext& context,
                      int depth);
    bool write_value(const ValueDesc& desc, const engine::Value& value, engine::Value& out, const WireContext& context,
                     int depth);

    const WireTables& _tables;
    std::string _error;
};

}  // namespace game::wire
