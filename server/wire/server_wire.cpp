/*
 * Builds a wire schema out of short text declarations and describes it as one value for the hello.
 * Records, unions and dictionaries are appended to lists, and a position counted from 1 is the id
 * the hello uses, while messages take opcodes from one counter shared by both directions. Shapes
 * and messages keep the names they refer to until hello_data turns them into ids, so a record may
 * be named before it is declared, but the hello has to be built after the last declaration.
 */
#include "server/wire/server_wire.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace lwwire {

namespace {

// The transparent comparator lets parse look up a view without making a string. These numbers
// reach the hello unchanged as a shape's kind; 7 and 9 to 12 are set by parse itself.
const std::map<std::string, int, std::less<>>& scalar_kinds() {
    static const std::map<std::string, int, std::less<>> kinds = {
        {"bool", 1}, {"int", 2}, {"uint", 3}, {"f32", 4}, {"f64", 5}, {"str", 6}, {"color", 8}};
    return kinds;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Splits "K,S" at the comma that is not inside angle brackets.
std::pair<std::string_view, std::string_view> split_pair(std::string_view s) {
    // Depth keeps a nested map whole: "str,map<int,str>" splits at index 3 into "str" and
    // "map<int,str>", since the second comma sits at depth 1.
    int depth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') ++depth;
        if (s[i] == '>') --depth;
        if (s[i] == ',' && depth == 0) return {s.substr(0, i), s.substr(i + 1)};
    }
    throw std::invalid_argument("map shape without a comma");
}

}  // namespace

// Recurses into list and map shapes until it reaches a scalar or a name. Text that matches no
// other form is taken as a record name and is not checked against any schema here.
Shape Shape::parse(std::string_view text) {
    text = trim(text);
    Shape shape;
    if (auto it = scalar_kinds().find(text); it != scalar_kinds().end()) {
        shape.kind = it->second;
    } else if (text.starts_with("dict:")) {
        shape.kind = 7;
        shape.ref = std::string(text.substr(5));
    } else if (text.starts_with("union:")) {
        shape.kind = 12;
        shape.ref = std::string(text.substr(6));
    } else if (text.starts_with("list<") && text.ends_with(">")) {
        shape.kind = 10;
        // Drops the five characters of "list<" and the closing bracket: "list<int>" has 9, so 3
        // are left, "int".
        shape.elem = std::make_shared<Shape>(parse(text.substr(5, text.size() - 6)));
    } else if (text.starts_with("map<") && text.ends_with(">")) {
        shape.kind = 11;
        auto [key, elem] = split_pair(text.substr(4, text.size() - 5));
        shape.key = std::make_shared<Shape>(parse(key));
        shape.elem = std::make_shared<Shape>(parse(elem));
    } else {
        shape.kind = 9;
        shape.ref = std::string(text);
    }
    return shape;
}

void ServerSchema::record(const std::string& name, std::string_view members) {
    Record record{name, {}, {}};
    std::size_t at = 0;
    while (at < members.size()) {
        // A space right after a comma belongs to the shape, so the search moves on to the next
        // one: in "a:map<int, b> c:int" the space at 10 is passed over and the word ends at 13.
        std::size_t end = members.find(' ', at);
        // Shapes hold no spaces except after the comma of a map.
        while (end != std::string_view::npos && end > 0 && members[end - 1] == ',') end = members.find(' ', end + 1);
        const std::string_view word = members.substr(at, end == std::string_view::npos ? members.size() - at : end - at);
        at = end == std::string_view::npos ? members.size() : end + 1;
        if (trim(word).empty()) continue;
        // Only the first colon separates name from shape, so "kind:dict:words" gives the name
        // "kind" and the shape "dict:words".
        const std::size_t colon = word.find(':');
        Member member;
        std::string_view member_name = word.substr(0, colon);
        if (member_name.ends_with("!")) {
            member.omit = false;
            member_name.remove_suffix(1);
        } else if (member_name.ends_with("?")) {
            member.ptr = 2;
            member_name.remove_suffix(1);
        }
        member.name = std::string(member_name);
        member.shape = Shape::parse(word.substr(colon + 1));
        // Must come before the push_back: the size is still the index this member will take, and
        // its name has not been moved away yet.
        record.member_at.emplace(member.name, record.members.size());
        record.members.push_back(std::move(member));
    }
    // Stores an index and not a pointer, because _records may reallocate as it grows. For the same
    // reason a pointer from find_record holds only until the next record is declared.
    _record_index[record.name] = _records.size();
    _records.push_back(std::move(record));
}

void ServerSchema::to_client(const std::string& name, std::string_view members) {
    if (members != "-") record(name, members);
    _messages.push_back({name, 1, _next_opcode++, members == "-" ? "" : name});
}

void ServerSchema::from_client(const std::string& name, std::string_view members) {
    // The prefix keeps the client's record apart from the one to_client makes for a message of the
    // same name.
    const std::string record_name = "c_" + name;
    if (members != "-") record(record_name, members);
    _messages.push_back({name, 2, _next_opcode++, members == "-" ? "" : record_name});
}

void ServerSchema::message(const std::string& name, int dir, const std::string& record_name) {
    _messages.push_back({name, dir, _next_opcode++, record_name});
}

void ServerSchema::union_of(const std::string& name, std::vector<std::string> records) {
    _unions.emplace_back(name, std::move(records));
}

void ServerSchema::dictionary(const std::string& name, std::vector<std::string> values) {
    _dicts.emplace_back(name, std::move(values));
}

const Record* ServerSchema::find_record(std::string_view name) const {
    // Looked up for every nested record of every message the world sends: an index, not a scan.
    const auto it = _record_index.find(name);
    return it == _record_index.end() ? nullptr : &_records[it->second];
}

const MessageEntry* ServerSchema::find_message(std::string_view name, int dir) const {
    for (const MessageEntry& m : _messages)
        if (m.name == name && m.dir == dir) return &m;
    return nullptr;
}

const MessageEntry* ServerSchema::find_opcode(std::uint64_t opcode, int dir) const {
    // Compared at 64 bits, so an opcode too large for an int cannot be cut down to match a small
    // one. Opcode 0 finds nothing here, as the counter starts at 1.
    for (const MessageEntry& m : _messages)
        if (static_cast<std::uint64_t>(m.opcode) == opcode && m.dir == dir) return &m;
    return nullptr;
}

// Gives the record's place in the hello's "types" list, counted from 1; 0 means no such record.
int ServerSchema::record_id(std::string_view name) const {
    for (std::size_t i = 0; i < _records.size(); ++i)
        if (_records[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

namespace {
template <class List>
int position_of(const List& list, std::string_view name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == name) return static_cast<int>(i) + 1;
    return 0;
}
}  // namespace

int ServerSchema::union_id(std::string_view name) const { return position_of(_unions, name); }
int ServerSchema::dict_id(std::string_view name) const { return position_of(_dicts, name); }

const std::vector<std::string>* ServerSchema::dict_values(std::string_view name) const {
    const int id = dict_id(name);
    return id ? &_dicts[static_cast<std::size_t>(id - 1)].second : nullptr;
}

const std::vector<std::string>* ServerSchema::union_members(std::string_view name) const {
    const int id = union_id(name);
    return id ? &_unions[static_cast<std::size_t>(id - 1)].second : nullptr;
}

namespace {

// Describes a shape and its inner shapes by recursion: "list<map<int,str>>" becomes kind 10 whose
// elem is kind 11, with key kind 2 and elem kind 6.
Value shape_desc(const ServerSchema& schema, const Shape& shape) {
    Value desc = {{"kind", shape.kind}};
    if (shape.kind == 9) desc["type"] = schema.record_id(shape.ref);
    if (shape.kind == 7) desc["dict"] = schema.dict_id(shape.ref);
    if (shape.kind == 12) desc["union"] = schema.union_id(shape.ref);
    if (shape.elem) desc["elem"] = shape_desc(schema, *shape.elem);
    if (shape.key) desc["key"] = shape_desc(schema, *shape.key);
    return desc;
}

}  // namespace

Value ServerSchema::hello_data(const std::string& format) const {
    Value types = Value::array();
    for (const Record& r : _records) {
        Value fields = Value::array();
        for (const Member& m : r.members) {
            Value f = {{"name", m.name}, {"value", shape_desc(*this, m.shape)}};
            // The flags are written only when set, so a member declared with "!" has no "omit" key
            // at all.
            if (m.omit) f["omit"] = true;
            if (m.ptr) f["ptr"] = m.ptr;
            fields.push_back(std::move(f));
        }
        types.push_back({{"name", r.name}, {"fields", std::move(fields)}});
    }
    Value messages = Value::array();
    for (const MessageEntry& m : _messages) {
        Value entry = {{"name", m.name}, {"dir", m.dir}, {"opcode", m.opcode}};
        if (!m.record.empty()) entry["type"] = record_id(m.record);
        messages.push_back(std::move(entry));
    }
    Value unions = Value::array();
    for (const auto& [name, members] : _unions) {
        Value ids = Value::array();
        for (const std::string& member : members) ids.push_back(record_id(member));
        unions.push_back({{"name", name}, {"types", std::move(ids)}});
    }
    Value dicts = Value::array();
    for (const auto& [name, values] : _dicts) dicts.push_back({{"name", name}, {"values", values}});
    return {{"format", format}, {"types", types}, {"messages", messages}, {"unions", unions}, {"dicts", dicts}};
}

}  // namespace lwwire
