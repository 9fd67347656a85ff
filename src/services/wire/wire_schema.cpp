/*
 * Builds a schema from the server's hello and then uses it to decode incoming frames and encode
 * outgoing messages. read_hello reads the first frame with a small built-in meta schema, and load
 * turns the result into _tables and the message maps, which the decoders and writers look things
 * up in. The `binary` flag set by load picks the form for both directions. Errors are kept apart
 * per message: one that cannot be read is reported and dropped while the rest of the frame goes
 * on.
 */
#include "src/services/wire/wire_schema.h"

#include <malloc.h>

#include "src/services/wire/wire_binary_reader.h"
#include "src/services/wire/wire_hello_caps.h"
#include "src/services/wire/wire_json_reader.h"
#include "src/services/wire/wire_values.h"

namespace game {

using engine::Value;
namespace val = engine::val;
using namespace wire;

namespace {

// A refused frame's tree was freed, but the allocator keeps the pages unless asked.
void give_memory_back() { ::malloc_trim(0); }

// The id of the hello record in the meta tables; both the binary and the JSON path start reading
// from it.
constexpr std::int64_t META_HELLO = 1;

// A missing list and one of the wrong type both read as empty, so a hello without "dicts", for
// example, still loads. The fallback is static because a reference is returned.
const Value& list_or_empty(const Value& hello, std::string_view key) {
    static const Value empty = Value::array();
    const Value& v = val::get(hello, key);
    return v.is_array() ? v : empty;
}
}  // namespace

// The JSON writer keeps a reference to _tables, so it sees what load fills in later, and the
// schema has to stay at one address for as long as it is used.
WireSchema::WireSchema() : _binary_writer(_tables), _json_writer(_tables) {}
WireSchema::~WireSchema() = default;

std::unique_ptr<WireSchema> WireSchema::read_hello(std::string_view frame, bool binary_frame) {
    // The meta schema lives only as long as the hello is being read.
    const WireTables meta = make_meta_tables();
    Value hello;
    std::string error;
    DecodeBudget budget = DecodeBudget::for_frame(frame.size());
    if (binary_frame) {
        WireBinaryReader reader(meta, frame);
        reader.set_budget(&budget);
        std::uint64_t length = 0;
        std::uint64_t opcode = 0;
        // The length must cover exactly what is left. In a frame of 10 bytes whose length takes 1
        // byte, it has to be 9; a second message behind the hello is refused.
        if (!reader.read_uvarint(length) || length != reader.left()) {
            error = "hello frame holds more or less than one message";
        } else if (!reader.read_uvarint(opcode) || opcode != static_cast<std::uint64_t>(HELLO_OPCODE)) {
            error = "first message is not hello";
        } else if (!reader.read_record(META_HELLO, hello, 1)) {
            error = reader.error();
        }
    } else {
        FrameText text = parse_frame_text(frame);
        const bool too_deep = text.too_deep();
        JsonTree& tree = text.tree;
        // The order of these tests matters: each index or key is used only once the test before it
        // has shown that it exists. Text that is not JSON gives a discarded tree, which already
        // fails is_array.
        const bool is_hello = tree.is_array() && tree.size() == 1 && tree[0].is_object() && tree[0].contains("type") &&
                              tree[0]["type"] == "hello";
        // Depth is asked first, so a hello with parts left unbuilt is refused as too deep and
        // never reaches the reader.
        if (too_deep) {
            error = TOO_DEEP;
        } else if (!is_hello) {
            error = "first message is not hello";
        } else {
            WireJsonReader reader(meta);
            reader.set_budget(&budget);
            if (!reader.read_record(META_HELLO, tree[0]["data"], hello, 1)) error = reader.error();
        }
    }
    // Both forms meet here. hello_cap_error runs only on an object that was read without error,
    // and the first error found is the one logged.
    if (error.empty() && !hello.is_object()) error = "Hello: want an object";
    if (error.empty()) error = hello_cap_error(hello);
    if (!error.empty()) {
        warn("wire_hello_unreadable", Value{{"error", error}});
        return nullptr;
    }
    // When load fails halfway, the partly filled schema is destroyed on return, so the caller gets
    // a fully loaded one or null.
    std::unique_ptr<WireSchema> schema(new WireSchema());
    if (!schema->load(hello)) return nullptr;
    return schema;
}

bool WireSchema::load(const Value& hello) {
    const Value& format = val::get(hello, "format");
    if (format != "binary" && format != "json") {
        warn("wire_unknown_format", Value{{"format", format}});
        return false;
    }
    binary = format == "binary";
    if (!load_types(list_or_empty(hello, "types"))) return false;
    load_messages(list_or_empty(hello, "messages"));
    load_unions_and_dicts(list_or_empty(hello, "unions"), list_or_empty(hello, "dicts"));
    return true;
}

bool WireSchema::load_types(const Value& types) {
    for (const Value& type_desc : types) {
        RecordType type;
        type.name = as_text(val::get(type_desc, "name"));
        const Value& fields = list_or_empty(type_desc, "fields");
        if (fields.size() > MAX_FIELDS) {
            // The presence mask is one 64-bit number.
            warn("wire_hello_unreadable", Value{{"error", type.name + " declares more than 64 fields"}});
            return false;
        }
        for (const Value& field_desc : fields) {
            FieldDesc field;
            field.name = as_text(val::get(field_desc, "name"));
            field.omit = val::get(field_desc, "omit") == true;
            field.ptr = val::get_int(field_desc, "ptr", 0);
            if (!compile_value(val::get(field_desc, "value"), 1, field.value)) {
                warn("wire_hello_unreadable", Value{{"error", TOO_DEEP}});
                return false;
            }
            type.fields.push_back(std::move(field));
        }
        // This call has to come after the last field is added and before the move below, which
        // takes the contents out of `type`.
        _tables.finish_type(type);
        _tables.types.push_back(std::move(type));
    }
    return true;
}

// Works from the inside out: elem and key are compiled first, so their indexes are known when the
// value holding them is added. For a list of integers, the integer is added first and its index
// goes into the list's elem. Descriptions added before a failure stay in _tables, which does no
// harm because load then gives up on the whole schema.
bool WireSchema::compile_value(const Value& desc, int depth, std::int32_t& out) {
    if (depth > MAX_DEPTH) return false;
    ValueDesc compiled;
    // A description that is not an object is no failure: it is added with the defaults of
    // ValueDesc.
    if (desc.is_object()) {
        compiled.kind = val::get_int(desc, "kind", 0);
        compiled.type = val::get_int(desc, "type", 0);
        compiled.dict = val::get_int(desc, "dict", 0);
        compiled.union_id = val::get_int(desc, "union", 0);
        const Value& elem = val::get(desc, "elem");
        const Value& key = val::get(desc, "key");
        if (elem.is_object() && !compile_value(elem, depth + 1, compiled.elem)) return false;
        if (key.is_object() && !compile_value(key, depth + 1, compiled.key)) return false;
    }
    out = _tables.add_value(compiled);
    return true;
}

void WireSchema::load_messages(const Value& messages) {
    for (const Value& m : messages) {
        MessageDesc desc{.name = as_text(val::get(m, "name")),
                         .opcode = val::get_int(m, "opcode", 0),
                         .type = val::get_int(m, "type", 0)};
        // Incoming messages are stored twice, because binary frames name them by opcode and JSON
        // frames by name. If a name or opcode is declared again, the later declaration replaces
        // the earlier one.
        if (val::get_int(m, "dir", 0) == DIR_SERVER) {
            _incoming_by_opcode[desc.opcode] = desc;
            _incoming_by_name[desc.name] = desc;
        } else {
            _outgoing[desc.name] = desc;
        }
    }
}

void WireSchema::load_unions_and_dicts(const Value& unions, const Value& dicts) {
    for (const Value& u : unions) {
        UnionDesc desc{.name = as_text(val::get(u, "name")), .members = {}};
        // A member that is not an integer becomes 0 and is not skipped, so the others keep their
        // positions: 5, "x", 7 is stored as 5, 0, 7.
        for (const Value& member : list_or_empty(u, "types"))
            desc.members.push_back(member.is_number_integer() ? member.get<std::int64_t>() : 0);
        _tables.unions.push_back(std::move(desc));
    }
    for (const Value& d : dicts) {
        Dictionary dict;
        dict.name = as_text(val::get(d, "name"));
        for (const Value& entry : list_or_empty(d, "values")) {
            dict.values.push_back(as_text(entry));
            // The size is taken after the push, so places count from 1. For red, blue, red the
            // index holds blue at 2 and red at 3.
            dict.index[dict.values.back()] = dict.values.size();  // a value listed twice maps to its later place
        }
        _tables.dicts.push_back(std::move(dict));
    }
}

std::vector<WireMessage> WireSchema::decode_frame(std::string_view frame, bool binary_frame) {
    if (binary_frame != binary) {
        warn_once("wire_frame_type", "wire_wrong_frame_type", Value{{"binary", binary_frame}});
        return {};
    }
    return binary ? decode_binary(frame) : decode_json(frame);
}

// Both decoders call this after their message loop, so the figures cover one whole frame and
// replace those of the frame before.
void WireSchema::note_stats(const DecodeBudget& budget) {
    _stats = {.values_built = budget.values_built,
              .bytes_built = budget.bytes_built,
              .peak_values = budget.peak_values,
              .peak_bytes = budget.peak_bytes,
              .limit = budget.limit};
}

// _error takes each failure, while the log takes one line per message type, so a type that keeps
// failing does not flood it.
void WireSchema::report_unreadable(const std::string& type, const std::string& error) {
    _error = error;
    warn_once("wire_bad_" + type, "wire_message_unreadable", Value{{"type", type}, {"error", error}});
}

// Walks messages laid end to end, each a length, an opcode and a body. With at = 0 and a length of
// 5 stored in 1 byte, start is 1, end is 6 and the next round begins at 6.
std::vector<WireMessage> WireSchema::decode_binary(std::string_view frame) {
    std::vector<WireMessage> out;
    WireBinaryReader reader(_tables, frame);
    DecodeBudget budget = DecodeBudget::for_frame(frame.size());
    reader.set_budget(&budget);
    std::size_t at = 0;
    while (at < frame.size()) {
        _error.clear();
        reader.begin(at, frame.size());
        std::uint64_t length = 0;
        // Without a usable length the start of the next message is unknown, so the walk stops and
        // what was decoded so far is returned. The bound also keeps the sum for `end` within the
        // frame.
        if (!reader.read_uvarint(length) || length > reader.left()) {
            warn_once("wire_bad_length", "wire_bad_message_length", Value{{"at", at}});
            break;
        }
        const std::size_t start = reader.position();
        const std::size_t end = start + static_cast<std::size_t>(length);
        at = end;  // the next message starts here whatever happens to this one
        // Narrowing the reader to this message keeps a bad body from reading into the next one.
        reader.begin(start, end);
        std::uint64_t opcode = 0;
        if (!reader.read_uvarint(opcode) || opcode == static_cast<std::uint64_t>(HELLO_OPCODE)) continue;
        auto it = _incoming_by_opcode.find(static_cast<std::int64_t>(opcode));
        if (it == _incoming_by_opcode.end()) {
            warn_once("wire_op_" + std::to_string(opcode), "wire_unknown_opcode", Value{{"opcode", opcode}});
            continue;
        }
        const MessageDesc& desc = it->second;
        Value data;
        if (desc.type != 0) {
            // These marks let a failed message hand back what it booked, since its values are
            // thrown away and the messages after it draw on the same budget.
            const std::uint64_t values_before = budget.values_built;
            const std::uint64_t bytes_before = budget.bytes_built;
            bool ok = reader.read_record(desc.type, data, 1);
            // A body must be used up exactly. If end is 6 and the reader stopped at 4, the message
            // fails with 2 bytes left over.
            if (ok && reader.position() < end)
                ok = reader.fail(std::to_string(end - reader.position()) + " bytes left over");
            if (!ok) {
                budget.give_back_since(values_before, bytes_before);
                report_unreadable(desc.name, reader.error());
                continue;
            }
        }
        out.push_back({desc.name, std::move(data)});
    }
    note_stats(budget);
    return out;
}

std::vector<WireMessage> WireSchema::decode_json(std::string_view frame) {
    std::vector<WireMessage> out;
    // Size is checked before parsing, so an oversized frame costs no tree at all.
    if (frame.size() > MAX_JSON_FRAME_BYTES) {
        warn_once("wire_json_frame_large", "wire_json_frame_too_large", Value{{"bytes", frame.size()}});
        return out;
    }
    // Two budgets apply in turn: this one bounds the parsed tree, and the one made further down
    // bounds the values that all messages of the frame build from it.
    DecodeBudget tree_budget = DecodeBudget::for_json_tree(frame.size());
    FrameText text = parse_frame_text(frame, &tree_budget);
    if (text.over_budget) {
        warn_once("wire_json_frame_budget", "wire_json_frame_past_budget", Value{{"bytes", frame.size()}});
        give_memory_back();
        return out;
    }
    JsonTree& tree = text.tree;
    // Text that is not JSON ends here too, because a discarded tree is not an array.
    if (!tree.is_array()) {
        warn_once("wire_json_frame", "wire_json_frame_unreadable", Value::object());
        return out;
    }
    WireJsonReader reader(_tables);
    DecodeBudget budget = DecodeBudget::for_frame(frame.size());
    reader.set_budget(&budget);
    // Counted by index because envelope_too_deep asks for the envelope's place in the frame.
    for (std::size_t index = 0; index < tree.size(); ++index) {
        JsonTree& envelope = tree[index];
        if (!envelope.is_object()) continue;
        auto type_it = envelope.find("type");
        std::string type;
        // A type that is not a string is turned into its JSON text, so 7 is looked up and reported
        // as "7". The replace handler keeps dump from throwing on broken UTF-8.
        if (type_it != envelope.end()) {
            type = type_it->is_string() ? type_it->get<std::string>()
                                        : type_it->dump(-1, ' ', false, JsonTree::error_handler_t::replace);
        }
        if (type == "hello") continue;
        auto it = _incoming_by_name.find(type);
        if (it == _incoming_by_name.end()) {
            warn_once("wire_json_unknown_" + type, "wire_unknown_message", Value{{"type", type}});
            continue;
        }
        const MessageDesc& desc = it->second;
        _error.clear();
        // The reader keeps only the first failure text, so without this a later message would be
        // reported with the error of an earlier one.
        reader.clear();
        Value data;
        // With type 0 any "data" sent along is ignored and the result stays null. Otherwise a
        // missing "data" is added to the envelope as null by the lookup, and the reader gets that.
        if (desc.type != 0) {
            const std::uint64_t values_before = budget.values_built;
            const std::uint64_t bytes_before = budget.bytes_built;
            // Its deep part was never built: the message cannot be read as sent.
            const bool ok = text.envelope_too_deep(index) ? reader.fail(TOO_DEEP)
                                                          : reader.read_record(desc.type, envelope["data"], data, 1);
            if (!ok) {
                budget.give_back_since(values_before, bytes_before);
                report_unreadable(desc.name, reader.error());
                continue;
            }
        }
        out.push_back({desc.name, std::move(data)});
    }
    note_stats(budget);
    return out;
}

// Returns an empty string on failure. A message that could not be written also leaves its reason
// in _error, while an unknown type is only logged.
std::string WireSchema::encode(std::string_view type, const Value& data) {
    _error.clear();
    auto it = _outgoing.find(type);
    if (it == _outgoing.end()) {
        warn_once("wire_no_msg_" + std::string(type), "wire_unknown_outgoing", Value{{"type", type}});
        return {};
    }
    // The context only views the name held in _outgoing, so that entry must stay in place until
    // the writer is done.
    const WireContext context{nullptr, it->second.name};
    std::string bytes = binary ? _binary_writer.message(it->second, data, context)
                               : _json_writer.message(it->second, data, context);
    const std::string& error = binary ? _binary_writer.error() : _json_writer.error();
    if (!error.empty()) {
        _error = error;
        warn_once("wire_enc_" + std::string(type), "wire_message_unwritable", Value{{"type", type}, {"error", error}});
        return {};
    }
    return bytes;
}

// Lets a caller test for a message without the warning that encode logs for an unknown one.
bool WireSchema::has_outgoing(std::string_view type) const { return _outgoing.find(type) != _outgoing.end(); }

}  // namespace game
