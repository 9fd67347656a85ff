// Fuzz target of the wire codec: hellos and frames from the fuzzer.
//
// The first byte picks what the rest is:
//   0: a binary hello, 1: a text hello (each then also decoded as a later frame);
//   2: a binary frame, 3: a text frame, both read with a fixed schema that uses
//      every kind, and each decoded message written back out.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "src/services/wire/wire_schema.h"

namespace {

using engine::Value;
using game::WireSchema;

Value kind(int k) { return {{"kind", k}}; }
// Builds one field entry; the defaults describe a plain field that is neither omitted nor behind a
// pointer.
Value field(const char* name, Value value, bool omit = false, int ptr = 0) {
    return {{"name", name}, {"value", std::move(value)}, {"omit", omit}, {"ptr", ptr}};
}

// Both formats share this description and differ only in the "format" entry. Types are referred to
// by their place in the list, counted from 1: All, Small, Other. A type added in the middle would
// shift the numbers used by fields, messages and the union. The field "self" points back to All,
// so nested values are covered.
std::string fixed_hello(const char* format) {
    const Value list_int = {{"kind", 10}, {"elem", kind(2)}};
    const Value map = {{"kind", 11}, {"key", kind(2)}, {"elem", {{"kind", 9}, {"type", 2}}}};
    Value types = Value::array();
    types.push_back({{"name", "All"},
                     {"fields",
                      {field("b", kind(1)), field("bp", kind(1), true, 2), field("i", kind(2), true),
                       field("u", kind(3)), field("f", kind(4)), field("d", kind(5), true), field("s", kind(6)),
                       field("k", {{"kind", 7}, {"dict", 1}}), field("c", kind(8), true),
                       field("st", {{"kind", 9}, {"type", 2}}, false, 1), field("l", list_int),
                       field("m", map, true), field("un", {{"kind", 12}, {"union", 1}}, true),
                       field("self", {{"kind", 9}, {"type", 1}}, true, 2)}}});
    types.push_back({{"name", "Small"}, {"fields", {field("x", kind(2)), field("y", kind(6), true)}}});
    types.push_back({{"name", "Other"}, {"fields", {field("z", {{"kind", 10}, {"elem", kind(8)}})}}});
    Value messages = Value::array();
    messages.push_back({{"name", "all"}, {"dir", 1}, {"opcode", 1}, {"type", 1}});
    messages.push_back({{"name", "small"}, {"dir", 1}, {"opcode", 2}, {"type", 2}});
    // Has no "type" entry, which covers a message without a body description.
    messages.push_back({{"name", "bare"}, {"dir", 1}, {"opcode", 3}});
    messages.push_back({{"name", "all"}, {"dir", 2}, {"opcode", 1}, {"type", 1}});
    messages.push_back({{"name", "small"}, {"dir", 2}, {"opcode", 2}, {"type", 2}});
    Value hello = {{"format", format},
                   {"types", types},
                   {"messages", messages},
                   {"unions", {{{"name", "Either"}, {"types", {2, 3}}}}},
                   {"dicts", {{{"name", "words"}, {"values", {"alpha", "beta", "alpha"}}}}}};
    Value frame = Value::array();
    frame.push_back({{"type", "hello"}, {"data", hello}});
    return frame.dump();
}

WireSchema& fixed_schema(bool binary) {
    // Both schemas are built from text hellos on the first call and kept, so later inputs reuse
    // the same objects. They rely on fixed_hello staying one that read_hello accepts.
    static std::unique_ptr<WireSchema> binary_schema = WireSchema::read_hello(fixed_hello("binary"), false);
    static std::unique_ptr<WireSchema> json_schema = WireSchema::read_hello(fixed_hello("json"), false);
    return binary ? *binary_schema : *json_schema;
}

void decode_and_write_back(WireSchema& schema, std::string_view frame, bool binary_frame) {
    // Whatever the decoder lets through goes to the encoder, so it also meets values that came
    // from odd input.
    for (const game::WireMessage& message : schema.decode_frame(frame, binary_frame)) {
        const std::string bytes = schema.encode(message.type, message.data);
        (void)bytes;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte to read, and size - 1 would wrap around below.
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // Only the low two bits count, so a first byte of 6 selects case 2 just as 2 does.
    switch (data[0] & 3) {
        case 0:
        case 1: {
            const bool binary_frame = (data[0] & 3) == 0;
            if (auto schema = WireSchema::read_hello(rest, binary_frame)) {
                // The same bytes are read again as a frame, now in the format the hello asked for,
                // which may differ from the one it arrived in.
                decode_and_write_back(*schema, rest, schema->binary);
                (void)schema->has_outgoing("all");
            }
            break;
        }
        case 2: decode_and_write_back(fixed_schema(true), rest, true); break;
        default: decode_and_write_back(fixed_schema(false), rest, false); break;
    }
    return 0;
}
