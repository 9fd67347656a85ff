#pragma once
// One record of the binary wire written from its members set one at a time, in any order (a
// member set again replaces what it held), never made as a value first: the same bytes
// ServerWire::record_bytes makes of a value holding those fields. A value the schema cannot
// carry throws, as it does there. One writer serves many records: its room is kept.
//
//   lwwire::RecordWriter w(lwwire::game_schema(), "PlayerDelta");
//   const std::size_t hp = *w.member("hp");
//   w.clear();
//   w.number(hp, 40);
//   w.append_to(out);

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/wire/server_wire.h"

namespace lwwire {

// A value in the shape's binary form, appended to `out` (throws what the encoder throws).
void encode_value(const ServerSchema& schema, const Shape& shape, const Value& v, std::string& out);

class RecordWriter {
public:
    // Throws std::invalid_argument for a record the schema does not have.
    RecordWriter(const ServerSchema& schema, std::string_view record);

    // The member's index; none for a name the record does not have (its fields are ignored).
    [[nodiscard]] std::optional<std::size_t> member(std::string_view name) const;
    void clear();
    void number(std::size_t member, std::int64_t n);
    void flag(std::size_t member, bool b);
    void text(std::size_t member, std::string_view t);
    // A record member of x, y and z.
    void cell(std::size_t member, std::int32_t x, std::int32_t y, std::int32_t z);
    void empty_list(std::size_t member);
    // Any value; null leaves the member out.
    void value(std::size_t member, const Value& v);
    void unset(std::size_t member);
    void append_to(std::string& out) const;

private:
    static constexpr std::size_t MAX_MEMBERS = 64;  // the mask's bits, as the encoder has them
    struct Span {
        std::uint32_t from = 0, size = 0;
    };
    // Starts the member's bytes (its null flag first, when it has one); false past the mask.
    bool begin(std::size_t member);
    void end(std::size_t member);

    const ServerSchema& _schema;
    const Record* _record;
    std::array<Span, MAX_MEMBERS> _spans{};
    std::uint64_t _set = 0;
    std::string _bytes;
    // By member: a record member's x, y and z members in its own order (none when it has not all).
    std::vector<std::optional<std::array<std::size_t, 3>>> _cells;
    std::vector<const std::vector<std::string>*> _words;  // by member: its dictionary's words, when it has one
};

}  // namespace lwwire
