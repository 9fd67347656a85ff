#pragma once
// Reading JSON text with simdjson's on-demand reader into the client's values: scalars as
// the general parser would make them, and the check that nothing follows the top value.
// Includes the reader's large header: for the few source files that read this way, never
// for a widely included header.

#include <cstdint>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "engine/core/Value.h"

namespace game::on_demand {

namespace od = simdjson::ondemand;

// One scalar of `type` as the value the general parser makes of it; false on malformed text
// or a number the reader refuses (past 64 bits or a double's range), which callers leave to
// the general parser.
inline bool scalar(od::value& v, od::json_type type, engine::Value& out) {
    switch (type) {
        case od::json_type::string: {
            std::string_view text;
            if (v.get_string().get(text)) return false;
            out = std::string(text);
            return true;
        }
        case od::json_type::number: {
            od::number_type kind;
            if (v.get_number_type().get(kind)) return false;
            if (kind == od::number_type::signed_integer) {
                std::int64_t n;
                if (v.get_int64().get(n)) return false;
                // The general parser makes a non-negative whole number unsigned.
                if (n >= 0) out = static_cast<std::uint64_t>(n);
                else out = n;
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
            bool null = false;
            if (v.is_null().get(null) || !null) return false;
            out = nullptr;
            return true;
        }
        default: return false;
    }
}

// Nothing follows the top value (the reader leaves trailing text unread otherwise).
inline bool at_end(od::document& doc) { return doc.current_location().error() == simdjson::OUT_OF_BOUNDS; }

}  // namespace game::on_demand
