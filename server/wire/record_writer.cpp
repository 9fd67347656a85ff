/*
 * Builds one record's wire bytes from setter calls. A setter appends its member's bytes, if it has
 * any, to one shared buffer between begin() and end(), which note where they lie and set the
 * member's bit in the mask. A setter that does not suit the member's shape hands over to value(),
 * which goes through the general encoder. append_to() then writes the mask and copies the spans
 * out in member order, so the order of the calls does not show. Bytes of a member set again or
 * unset stay in the buffer, unreferenced, until clear().
 */
#include "server/wire/record_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "server/wire/wire_bytes.h"

namespace lwwire {

namespace {

// Appends through the wire's byte helpers without a copy.
struct Append {
    std::string& out;
    Bytes b;
    // While an Append lives, the target string is empty and b.out holds its bytes; the destructor
    // swaps them back. The target's size can be read only once the Append is gone, which is why
    // the setters close a block before they call end().
    explicit Append(std::string& to) : out(to) { b.out.swap(out); }
    ~Append() { b.out.swap(out); }
    Append(const Append&) = delete;
    Append& operator=(const Append&) = delete;
};

}  // namespace

RecordWriter::RecordWriter(const ServerSchema& schema, std::string_view record) : _schema(schema), _record(schema.find_record(record)) {
    if (!_record) throw std::invalid_argument("the local world has no record " + std::string(record));
    for (const Member& m : _record->members) {
        // Stays empty unless the member is a kind 9 record whose x, y and z are all of kind 2;
        // cell() then goes through value().
        std::optional<std::array<std::size_t, 3>> xyz;
        if (const Record* inner = m.shape.kind == 9 ? schema.find_record(m.shape.ref) : nullptr) {
            const auto x = inner->member_at.find("x"), y = inner->member_at.find("y"), z = inner->member_at.find("z");
            const auto is_int = [&](auto it) { return it != inner->member_at.end() && inner->members[it->second].shape.kind == 2; };
            if (is_int(x) && is_int(y) && is_int(z)) xyz = std::array<std::size_t, 3>{x->second, y->second, z->second};
        }
        _cells.push_back(xyz);
        _words.push_back(m.shape.kind == 7 ? schema.dict_values(m.shape.ref) : nullptr);
    }
}

std::optional<std::size_t> RecordWriter::member(std::string_view name) const {
    const auto it = _record->member_at.find(name);
    if (it == _record->member_at.end() || it->second >= MAX_MEMBERS) return std::nullopt;
    return it->second;
}

void RecordWriter::clear() {
    // The spans can stay as they are, since append_to() skips one whose bit is off.
    _set = 0;
    _bytes.clear();
}

void RecordWriter::unset(std::size_t member) {
    if (member < MAX_MEMBERS) _set &= ~(std::uint64_t{1} << member);
}

bool RecordWriter::begin(std::size_t member) {
    if (member >= MAX_MEMBERS || member >= _record->members.size()) return false;
    _spans[member].from = static_cast<std::uint32_t>(_bytes.size());
    // The span starts before this flag, so the flag is copied out with the value. The temporary
    // ends with the statement, which puts the bytes back before the caller appends more.
    if (_record->members[member].ptr == 2) Append(_bytes).b.var(1);
    return true;
}

void RecordWriter::end(std::size_t member) {
    _spans[member].size = static_cast<std::uint32_t>(_bytes.size() - _spans[member].from);
    _set |= std::uint64_t{1} << member;
}

void RecordWriter::number(std::size_t member, std::int64_t n) {
    if (member >= _record->members.size()) return;
    const Member& m = _record->members[member];
    if (m.shape.kind != 2 && m.shape.kind != 3) return value(member, Value(n));
    if (!begin(member)) return;
    {
        Append a(_bytes);
        if (m.shape.kind == 2) a.b.signed_var(n);
        else a.b.var(static_cast<std::uint64_t>(n));
    }
    end(member);
}

void RecordWriter::flag(std::size_t member, bool b) {
    if (member >= _record->members.size()) return;
    if (!_record->members[member].plain_bool()) return value(member, Value(b));
    if (!b) return unset(member);
    if (begin(member)) end(member);  // a plain flag is its bit alone
}

void RecordWriter::text(std::size_t member, std::string_view t) {
    if (member >= _record->members.size()) return;
    const Member& m = _record->members[member];
    if (m.shape.kind != 6 && m.shape.kind != 7) return value(member, Value(std::string(t)));
    if (!begin(member)) return;
    {
        Append a(_bytes);
        if (m.shape.kind == 6) {
            a.b.text(t);
        } else {
            // A dictionary's word goes as its place; one it lacks, as text after a zero.
            const std::vector<std::string>* words = _words[member];
            // With the words a and b, the text b gives 2, and c gives 0 followed by its text. The
            // empty iterator is never compared, because words is tested first.
            const auto it = words ? std::find(words->begin(), words->end(), t) : std::vector<std::string>::const_iterator();
            const std::uint64_t index = words && it != words->end() ? static_cast<std::uint64_t>(it - words->begin()) + 1 : 0;
            a.b.var(index);
            if (!index) a.b.text(t);
        }
    }
    end(member);
}

void RecordWriter::cell(std::size_t member, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (member >= _cells.size()) return;
    if (!_cells[member]) return value(member, Value{{"x", x}, {"y", y}, {"z", z}});
    if (!begin(member)) return;
    {
        const std::array<std::size_t, 3>& at = *_cells[member];
        std::array<std::pair<std::size_t, std::int64_t>, 3> parts{{{at[0], x}, {at[1], y}, {at[2], z}}};
        // The numbers must follow the order of the mask's bits. With x at 2, y at 0 and z at 1,
        // the mask is 7 and the numbers go out as y, z, x.
        std::sort(parts.begin(), parts.end());
        Append a(_bytes);
        a.b.var((std::uint64_t{1} << at[0]) | (std::uint64_t{1} << at[1]) | (std::uint64_t{1} << at[2]));
        for (const auto& [index, n] : parts) a.b.signed_var(n);
    }
    end(member);
}

void RecordWriter::empty_list(std::size_t member) {
    if (member >= _record->members.size()) return;
    if (_record->members[member].shape.kind != 10) return value(member, Value::array());
    if (!begin(member)) return;
    Append(_bytes).b.var(0);
    end(member);
}

void RecordWriter::value(std::size_t member, const Value& v) {
    if (member >= _record->members.size()) return;
    const Member& m = _record->members[member];
    if (v.is_null()) return unset(member);
    // flag() and value() do not call each other in a circle: flag() passes on only members that
    // are not plain bools, and value() only those that are.
    if (m.plain_bool()) return flag(member, v.get<bool>());
    if (!begin(member)) return;
    encode_value(_schema, m.shape, v, _bytes);
    end(member);
}

void RecordWriter::append_to(std::string& out) const {
    Append a(out);
    a.b.var(_set);
    for (std::size_t i = 0; i < MAX_MEMBERS; ++i)
        if (_set >> i & 1) a.b.out.append(_bytes, _spans[i].from, _spans[i].size);
}

}  // namespace lwwire
