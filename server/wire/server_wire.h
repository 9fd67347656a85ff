#pragma once
// The local world's own view of the wire: a schema written as text
// shapes ("list<Position>", "map<int,str>", "dict:words"), the hello built from
// it, and an encoder and decoder written apart from the client's codec, so
// the two check each other. Names, not ids, link the pieces until the hello
// is emitted.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace lwwire {

using engine::Value;

struct Shape {
    int kind = 0;         // the hello's kind numbers, 1 (bool) to 12 (union)
    std::string ref;      // record, dictionary or union name
    std::shared_ptr<Shape> elem;
    std::shared_ptr<Shape> key;
    // "bool" "int" "uint" "f32" "f64" "str" "color" "dict:NAME" "union:NAME"
    // "list<S>" "map<K,S>" or a record name.
    static Shape parse(std::string_view text);
};

// Names looked up by a view of the name too: no string is made to find one.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct Member {
    std::string name;
    Shape shape;
    bool omit = true;
    int ptr = 0;
    // A flag that is its mask bit alone (no bytes of its own; false leaves the bit clear).
    [[nodiscard]] bool plain_bool() const { return ptr == 0 && shape.kind == 1; }
};

struct Record {
    std::string name;
    std::vector<Member> members;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> member_at;  // member index by name
};

struct MessageEntry {
    std::string name;
    int dir = 1;  // 1 to the client, 2 from it
    int opcode = 0;
    std::string record;  // empty: no body
};

class ServerSchema {
public:
    // Members as "name:shape" words; "name!:shape" is sent even when empty,
    // "name?:shape" travels with a null flag.
    void record(const std::string& name, std::string_view members);
    // A message with its own record named after it (no record when `members` is "-").
    void to_client(const std::string& name, std::string_view members);
    void from_client(const std::string& name, std::string_view members);
    // A message whose body is an existing record.
    void message(const std::string& name, int dir, const std::string& record_name);
    void union_of(const std::string& name, std::vector<std::string> records);
    void dictionary(const std::string& name, std::vector<std::string> values);

    [[nodiscard]] const Record* find_record(std::string_view name) const;
    [[nodiscard]] const MessageEntry* find_message(std::string_view name, int dir) const;
    [[nodiscard]] const MessageEntry* find_opcode(std::uint64_t opcode, int dir) const;
    [[nodiscard]] const std::vector<MessageEntry>& messages() const { return _messages; }
    [[nodiscard]] int record_id(std::string_view name) const;
    [[nodiscard]] int union_id(std::string_view name) const;
    [[nodiscard]] int dict_id(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>* dict_values(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>* union_members(std::string_view name) const;

    // The hello's data dictionary, in the JSON form.
    [[nodiscard]] Value hello_data(const std::string& format) const;

private:
    std::vector<Record> _records;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> _record_index;
    std::vector<MessageEntry> _messages;
    std::vector<std::pair<std::string, std::vector<std::string>>> _unions;
    std::vector<std::pair<std::string, std::vector<std::string>>> _dicts;
    int _next_opcode = 1;
};

// Frames of one connection in one format.
class ServerWire {
public:
    ServerWire(const ServerSchema& schema, bool binary) : _schema(schema), _binary(binary) {}

    [[nodiscard]] bool binary() const { return _binary; }
    // The first frame: a binary message of opcode 0, or the text envelope "hello".
    [[nodiscard]] std::string hello(bool as_binary_frame) const;
    // One frame holding the given messages to the client, in order.
    [[nodiscard]] std::string frame(const std::vector<std::pair<std::string, Value>>& messages) const;
    // One record in the binary form, whatever this connection's format: a binary value holding
    // these bytes stands for the record in later binary frames (and one holding a count and as
    // many records' bytes stands for a list of them).
    [[nodiscard]] std::string record_bytes(std::string_view record, const Value& data) const;
    // The messages of one frame from the client; a message that cannot be read
    // ends the list with the pair ("<unreadable>", {"error": text}).
    [[nodiscard]] std::vector<std::pair<std::string, Value>> read(const std::string& frame, bool binary_frame) const;

private:
    const ServerSchema& _schema;
    bool _binary;
};

// The schema of the local world: every message the client's connection,
// dispatch and requests name, with the fields they name.
[[nodiscard]] const ServerSchema& game_schema();

}  // namespace lwwire
