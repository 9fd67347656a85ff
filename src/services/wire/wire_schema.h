#pragma once
// The codec of one game connection, built from the server's first frame (the
// hello), which describes the whole message set: record types, messages with
// direction, opcode and record type, unions and string dictionaries. Frames
// come in as bytes and leave as (message name, dictionary) pairs, and back.
// Main thread only: an instance keeps its read and write state in fields.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"
#include "src/services/wire/wire_binary_writer.h"
#include "src/services/wire/wire_budget.h"
#include "src/services/wire/wire_json_writer.h"
#include "src/services/wire/wire_tables.h"

namespace game {

// One decoded message: its type and its data (a dictionary, or null without body).
struct WireMessage {
    std::string type;
    engine::Value data;
};

class WireSchema {
public:
    static constexpr std::int64_t KIND_BOOL = wire::KIND_BOOL;
    static constexpr std::int64_t KIND_INT = wire::KIND_INT;
    static constexpr std::int64_t KIND_UINT = wire::KIND_UINT;
    static constexpr std::int64_t KIND_FLOAT32 = wire::KIND_FLOAT32;
    static constexpr std::int64_t KIND_FLOAT64 = wire::KIND_FLOAT64;
    static constexpr std::int64_t KIND_STRING = wire::KIND_STRING;
    static constexpr std::int64_t KIND_DICT = wire::KIND_DICT;
    static constexpr std::int64_t KIND_COLOR = wire::KIND_COLOR;
    static constexpr std::int64_t KIND_STRUCT = wire::KIND_STRUCT;
    static constexpr std::int64_t KIND_LIST = wire::KIND_LIST;
    static constexpr std::int64_t KIND_MAP = wire::KIND_MAP;
    static constexpr std::int64_t KIND_UNION = wire::KIND_UNION;
    static constexpr std::int64_t DIR_SERVER = wire::DIR_SERVER;
    static constexpr std::int64_t DIR_CLIENT = wire::DIR_CLIENT;
    static constexpr std::int64_t HELLO_OPCODE = wire::HELLO_OPCODE;

    WireSchema(const WireSchema&) = delete;
    WireSchema& operator=(const WireSchema&) = delete;
    ~WireSchema();

    // A ready codec from the first frame of a connection, or nullptr when the
    // frame is not a readable hello. `binary_frame` says how the hello itself is
    // read; the hello's `format` decides every later frame.
    [[nodiscard]] static std::unique_ptr<WireSchema> read_hello(std::string_view frame, bool binary_frame);

    // The frame's messages in order; unreadable ones are left out and logged.
    [[nodiscard]] std::vector<WireMessage> decode_frame(std::string_view frame, bool binary_frame);
    // The bytes of one outgoing frame, or empty when it cannot be written.
    [[nodiscard]] std::string encode(std::string_view type, const engine::Value& data = nullptr);
    [[nodiscard]] bool has_outgoing(std::string_view type) const;

    // Binary mode (binary frames) or JSON mode (text frames).
    bool binary = false;

    // The first failure text of the last message read or written ("" when it went well).
    [[nodiscard]] const std::string& last_error() const { return _error; }
    // What the last decode_frame built against its budget.
    [[nodiscard]] const wire::DecodeStats& last_decode_stats() const { return _stats; }

private:
    WireSchema();
    bool load(const engine::Value& hello);
    bool load_types(const engine::Value& types);
    bool compile_value(const engine::Value& desc, int depth, std::int32_t& out);
    void load_messages(const engine::Value& messages);
    void load_unions_and_dicts(const engine::Value& unions, const engine::Value& dicts);
    std::vector<WireMessage> decode_binary(std::string_view frame);
    std::vector<WireMessage> decode_json(std::string_view frame);
    void report_unreadable(const std::string& type, const std::string& error);
    void note_stats(const wire::DecodeBudget& budget);

    wire::WireTables _tables;
    std::unordered_map<std::int64_t, wire::MessageDesc> _incoming_by_opcode;
    std::map<std::string, wire::MessageDesc, std::less<>> _incoming_by_name;
    std::map<std::string, wire::MessageDesc, std::less<>> _outgoing;
    wire::WireBinaryWriter _binary_writer;
    wire::WireJsonWriter _json_writer;
    std::string _error;
    wire::DecodeStats _stats;
};

}  // namespace game
