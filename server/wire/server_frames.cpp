// The local world's byte work: the hello written field by field in the
// meta layout, messages to the client, and the client's messages read back.

#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "server/wire/record_writer.h"
#include "server/wire/server_wire.h"
#include "server/wire/wire_bytes.h"

namespace lwwire {

namespace {

std::string framed(const std::string& body) {
    // The length counts the body alone, not the bytes of the length itself; read() measures
    // messages the same way.
    Bytes b;
    b.var(body.size());
    return b.out + body;
}

// --- the hello in the meta layout, written out by hand ---

std::int64_t num(const Value& record, const char* key) {
    // A missing key and a stored 0 give the same result, and the callers below use that to leave a
    // number out.
    auto it = record.find(key);
    return it == record.end() ? 0 : it->get<std::int64_t>();
}

void value_desc(Bytes& b, const Value& d) {
    // The mask goes first and says which parts follow, in the order of its bits. A list of kind 2
    // items, {kind 10, elem {kind 2}}, gives mask 17 and the number 10, then the element's own
    // description: mask 1 and the number 2. Kind is written even when it is 0.
    std::uint64_t mask = 1;  // kind
    if (num(d, "type")) mask |= 2;
    if (num(d, "dict")) mask |= 4;
    if (num(d, "union")) mask |= 8;
    if (d.contains("elem")) mask |= 16;
    if (d.contains("key")) mask |= 32;
    b.var(mask);
    b.signed_var(num(d, "kind"));
    if (mask & 2) b.signed_var(num(d, "type"));
    if (mask & 4) b.signed_var(num(d, "dict"));
    if (mask & 8) b.signed_var(num(d, "union"));
    if (mask & 16) value_desc(b, d["elem"]);
    if (mask & 32) value_desc(b, d["key"]);
}

// The hello must hold all five keys read here, because operator[] on a const object cannot add a
// missing one. Each list goes out as its count and then its entries, and each entry opens with a
// mask of the parts it carries.
std::string binary_hello(const Value& hello) {
    Bytes b;
    b.var(0);     // opcode of the hello
    b.var(0x1F);  // format, types, messages, unions, dicts
    b.text(hello["format"].get<std::string>());
    b.var(hello["types"].size());
    for (const Value& t : hello["types"]) {
        b.var(0x03);
        b.text(t["name"].get<std::string>());
        b.var(t["fields"].size());
        for (const Value& f : t["fields"]) {
            const bool omit = f.value("omit", false);
            const std::int64_t ptr = num(f, "ptr");
            // Name and value are present for every field. The omit bit is the whole of that
            // property and no bytes follow for it, while a nonzero ptr sets its bit and is also
            // written after the name. A field with both has the mask 0x0F.
            b.var(0x01 | (omit ? 0x02 : 0) | (ptr ? 0x04 : 0) | 0x08);
            b.text(f["name"].get<std::string>());
            if (ptr) b.signed_var(ptr);
            value_desc(b, f["value"]);
        }
    }
    b.var(hello["messages"].size());
    for (const Value& m : hello["messages"]) {
        const std::int64_t type = num(m, "type");
        b.var(0x07 | (type ? 0x08 : 0));
        b.text(m["name"].get<std::string>());
        b.signed_var(num(m, "dir"));
        b.signed_var(num(m, "opcode"));
        if (type) b.signed_var(type);
    }
    b.var(hello["unions"].size());
    for (const Value& u : hello["unions"]) {
        b.var(0x03);
        b.text(u["name"].get<std::string>());
        b.var(u["types"].size());
        for (const Value& id : u["types"]) b.signed_var(id.get<std::int64_t>());
    }
    b.var(hello["dicts"].size());
    for (const Value& d : hello["dicts"]) {
        b.var(0x03);
        b.text(d["name"].get<std::string>());
        b.var(d["values"].size());
        for (const Value& v : d["values"]) b.text(v.get<std::string>());
    }
    return framed(b.out);
}

// --- messages to the client ---

class Writer {
public:
    explicit Writer(const ServerSchema& schema) : _schema(schema) {}
    Bytes b;

    // Writes a mask of the members present, then their values in member order. The mask comes
    // first on the wire, so one pass settles it and a second writes the values. Keys in the data
    // that the record does not know are skipped, and data that is not an object gives a mask of 0.
    void record(const Record& r, const Value& data) {
        // Each field of the data found once by its name: searching the data for every member
        // of a wide record cost more than the rest of the encoding.
        std::array<const Value*, 64> field{};
        if (data.is_object())
            for (auto it = data.begin(); it != data.end(); ++it)
                if (const auto at = r.member_at.find(it.key()); at != r.member_at.end() && at->second < field.size())
                    field[at->second] = &it.value();
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < r.members.size() && i < field.size(); ++i) {
            const Member& m = r.members[i];
            if (!field[i] || field[i]->is_null()) continue;
            // A false plain bool is left out like a missing one, and a true one is its bit with no
            // bytes after it. For the members flag and hp, {flag: true, hp: 40} gives mask 3 and
            // then only the number 40.
            if (m.plain_bool() && !field[i]->get<bool>()) continue;
            mask |= std::uint64_t{1} << i;
        }
        b.var(mask);
        for (std::size_t i = 0; i < r.members.size() && i < field.size(); ++i) {
            if (!(mask >> i & 1)) continue;
            const Member& m = r.members[i];
            if (m.plain_bool()) continue;
            // The byte 1 says that a value follows. A null never gets this far, as its bit is off,
            // though Reader::record also takes a 0 here for null.
            if (m.ptr == 2) b.var(1);
            value(m.shape, *field[i]);
        }
    }

    static int hex_digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The value's text, not copied; one that is not text throws as reading it as text does.
    static const std::string& text_of(const Value& v) {
        // The get is there for its exception: on a value that is not a string it throws, so the
        // reference below is taken only from a string.
        if (!v.is_string()) (void)v.get<std::string>();
        return v.get_ref<const std::string&>();
    }

    void value(const Shape& s, const Value& v) {
        switch (s.kind) {
            case 1: b.var(v.get<bool>() ? 1 : 0); break;
            case 2: b.signed_var(v.get<std::int64_t>()); break;
            case 3: b.var(v.get<std::uint64_t>()); break;
            case 4: {
                const float f = v.get<float>();
                std::uint32_t bits;
                // Copying the bits is the defined way to see a float as an integer; le() then
                // writes them in a fixed byte order, whatever the host's own.
                std::memcpy(&bits, &f, 4);
                b.le(bits, 4);
                break;
            }
            case 5: {
                const double d = v.get<double>();
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                b.le(bits, 8);
                break;
            }
            case 6: b.text(text_of(v)); break;
            case 7: {
                const std::vector<std::string>* values = _schema.dict_values(s.ref);
                const std::string& word = text_of(v);
                std::uint64_t index = 0;
                // The loop stops at the first match, so a word listed twice goes by its lower
                // place. Places count from 1, which leaves 0 to announce a word sent as text.
                for (std::size_t i = 0; values && i < values->size() && !index; ++i)
                    if ((*values)[i] == word) index = i + 1;
                b.var(index);
                if (!index) b.text(word);
                break;
            }
            case 8: {
                const std::string& hex = text_of(v);
                // Starts at 1 to pass over the leading character, then takes three pairs: #ff8000
                // gives the bytes 255, 128 and 0. The bounds tests put a space where the text has
                // ended, which sends that pair to stoi. So #12345 ends in the byte 5, while a text
                // too short to have a third pair throws.
                for (std::size_t i = 1; i < 7; i += 2) {
                    const int high = hex_digit(i < hex.size() ? hex[i] : ' '), low = hex_digit(i + 1 < hex.size() ? hex[i + 1] : ' ');
                    // Two plain digits are the byte; anything else is read as it always was.
                    b.out.push_back(static_cast<char>(high >= 0 && low >= 0 ? high * 16 + low : std::stoi(hex.substr(i, 2), nullptr, 16)));
                }
                break;
            }
            case 9:
                // A record encoded once for many frames goes in as its bytes.
                if (v.is_binary()) b.out.append(v.get_binary().begin(), v.get_binary().end());
                else record(*_schema.find_record(s.ref), v);
                break;
            case 10:
                // A list encoded ahead (its count, then its items) goes in as its bytes.
                if (v.is_binary()) {
                    b.out.append(v.get_binary().begin(), v.get_binary().end());
                    break;
                }
                b.var(v.size());
                for (const Value& item : v) value(*s.elem, item);
                break;
            case 11:
                b.var(v.size());
                for (auto it = v.begin(); it != v.end(); ++it) {
                    // Object keys are text in a Value, so a numeric key is parsed back to a number
                    // before it is encoded; one that does not start as a number makes stoll throw.
                    if (s.key->kind == 2 || s.key->kind == 3) {
                        value(*s.key, Value(std::stoll(it.key())));
                    } else {
                        value(*s.key, Value(it.key()));
                    }
                    value(*s.elem, it.value());
                }
                break;
            case 12: {
                // A union value names its record in @type. It goes out as that name's place in the
                // union, counted from 1, and then the record itself. Its @type key is passed over
                // by record() unless the record has a member of that name.
                const std::vector<std::string>& members = *_schema.union_members(s.ref);
                const std::string tag = v.at("@type").get<std::string>();
                for (std::size_t i = 0; i < members.size(); ++i) {
                    if (members[i] != tag) continue;
                    b.var(i + 1);
                    record(*_schema.find_record(tag), v);
                    return;
                }
                throw std::invalid_argument("no union member " + tag);
            }
            default: throw std::invalid_argument("unknown shape kind");
        }
    }

private:
    const ServerSchema& _schema;
};

}  // namespace

void encode_value(const ServerSchema& schema, const Shape& shape, const Value& v, std::string& out) {
    Writer w(schema);
    // The writer works on the caller's own string, so both ways out must swap it back. After a
    // throw, the caller's string holds its earlier bytes and also whatever was written before the
    // failure.
    w.b.out.swap(out);  // appended in place
    try {
        w.value(shape, v);
    } catch (...) {
        w.b.out.swap(out);
        throw;
    }
    w.b.out.swap(out);
}

namespace {

// --- the client's messages ---

class Reader {
public:
    // Reads the bytes from `from` up to, but not including, `to`. The string is held by reference
    // and must outlive the reader.
    Reader(const ServerSchema& schema, const std::string& bytes, std::size_t from, std::size_t to)
        : _schema(schema), _s(bytes), _at(from), _end(to) {}

    std::uint64_t var() {
        std::uint64_t v = 0;
        // Seven bits a byte, lowest first, with the top bit set while more follow: 0xAC 0x02 is 44
        // + (2 << 7) = 300. At most ten bytes are read; if the tenth still has its top bit set,
        // the number is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (_at >= _end) throw std::runtime_error("truncated");
            const auto byte = static_cast<unsigned char>(_s[_at++]);
            v |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return v;
        }
        throw std::runtime_error("varint too long");
    }
    [[nodiscard]] std::size_t at() const { return _at; }

    Value record(const Record& r) {
        const std::uint64_t mask = var();
        Value out = Value::object();
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            if (!(mask >> i & 1)) continue;
            const Member& m = r.members[i];
            // A plain bool has no bytes of its own, so nothing may be read for it here. When its
            // bit is off the key is missing from the result, not false.
            if (m.ptr == 0 && m.shape.kind == 1) {
                out[m.name] = true;
                continue;
            }
            // The flag is read only for a member with ptr 2, as the left test stops the call to
            // var() for others; reading it elsewhere would eat the first byte of the value.
            if (m.ptr == 2 && var() == 0) {
                out[m.name] = nullptr;
                continue;
            }
            out[m.name] = value(m.shape);
        }
        return out;
    }

private:
    std::string take(std::size_t n) {
        // Compares with what is left instead of adding n to the position, since a huge n from the
        // client could wrap the sum round.
        if (_end - _at < n) throw std::runtime_error("truncated");
        std::string out = _s.substr(_at, n);
        _at += n;
        return out;
    }
    std::uint64_t little(int n) {
        const std::string raw = take(static_cast<std::size_t>(n));
        std::uint64_t bits = 0;
        // Goes from the last byte to the first, so the first ends lowest. The bytes 00 00 80 3F
        // give 0x3F800000, which as a float is 1.0.
        for (int i = n - 1; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(raw[static_cast<std::size_t>(i)]);
        return bits;
    }

    Value value(const Shape& s) {
        switch (s.kind) {
            case 1: return var() != 0;
            case 2: {
                const std::uint64_t u = var();
                // The lowest bit carries the sign, so small negative numbers stay short: 4 gives
                // 2, 1 gives -1, and 3 gives 1 ^ -1 = -2.
                return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
            }
            case 3: return var();
            case 4: {
                const auto bits = static_cast<std::uint32_t>(little(4));
                float f;
                std::memcpy(&f, &bits, 4);
                return static_cast<double>(f);
            }
            case 5: {
                const std::uint64_t bits = little(8);
                double d;
                std::memcpy(&d, &bits, 8);
                return d;
            }
            case 6: return take(var());
            case 7: {
                const std::uint64_t index = var();
                if (index == 0) return take(var());
                // The place counts from 1, and at() throws for one past the dictionary's end,
                // which read() reports as an unreadable frame.
                return _schema.dict_values(s.ref)->at(index - 1);
            }
            case 8: {
                const std::string raw = take(3);
                char text[8];
                // The casts keep a byte of 0x80 or more from being widened as a negative number,
                // which would print more than two digits. The buffer fits the seven characters and
                // the closing zero exactly.
                std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned char>(raw[0]),
                              static_cast<unsigned char>(raw[1]), static_cast<unsigned char>(raw[2]));
                return std::string(text);
            }
            case 9: return record(*_schema.find_record(s.ref));
            case 10: {
                Value out = Value::array();
                for (std::uint64_t n = var(); n > 0; --n) out.push_back(value(*s.elem));
                return out;
            }
            case 11: {
                Value out = Value::object();
                for (std::uint64_t n = var(); n > 0; --n) {
                    // The key is read in a statement of its own because it comes before its value
                    // on the wire. A numeric key becomes text through dump(), so 12 becomes "12";
                    // a string goes round dump(), which would add quotes. A key sent twice keeps
                    // its last value.
                    const Value key = value(*s.key);
                    out[key.is_string() ? key.get<std::string>() : key.dump()] = value(*s.elem);
                }
                return out;
            }
            default: throw std::runtime_error("the client sent a kind it cannot send");
        }
    }

    const ServerSchema& _schema;
    const std::string& _s;
    std::size_t _at;
    std::size_t _end;
};

}  // namespace

std::string ServerWire::hello(bool as_binary_frame) const {
    // Two separate choices: _binary decides which format the hello announces, and as_binary_frame
    // only how the hello itself is written. A JSON hello can therefore announce the binary format.
    const Value data = _schema.hello_data(_binary ? "binary" : "json");
    if (as_binary_frame) return binary_hello(data);
    Value frame = Value::array();
    frame.push_back({{"type", "hello"}, {"data", data}});
    return frame.dump();
}

std::string ServerWire::frame(const std::vector<std::pair<std::string, Value>>& messages) const {
    if (!_binary) {
        Value frame = Value::array();
        for (const auto& [name, data] : messages) {
            Value envelope = {{"type", name}};
            // Null data leaves the key out altogether; read() turns a missing key back into null.
            if (!data.is_null()) envelope["data"] = data;
            frame.push_back(std::move(envelope));
        }
        return frame.dump();
    }
    std::string out;
    // Each message is written on a buffer the thread keeps, so a large one does not grow afresh.
    thread_local std::string body;
    for (const auto& [name, data] : messages) {
        const MessageEntry* entry = _schema.find_message(name, 1);
        if (!entry) throw std::invalid_argument("the local world has no message " + name);
        Writer w(_schema);
        body.clear();
        w.b.out.swap(body);
        // Hands the buffer back at the end of each turn, also when the encoding throws, so its
        // room is kept for the next message. It is declared after w and so destroyed before it,
        // while w.b still exists.
        struct GiveBack {
            Writer& w;
            ~GiveBack() { w.b.out.swap(body); }
        } give_back{w};
        w.b.var(static_cast<std::uint64_t>(entry->opcode));
        // Bound, not copied: a world update is large.
        static const Value NO_FIELDS = Value::object();
        // A message without a record is its opcode alone. One with a record but null data still
        // needs a mask, so it is written from an empty object, which gives 0.
        if (!entry->record.empty()) w.record(*_schema.find_record(entry->record), data.is_null() ? NO_FIELDS : data);
        // The length can only be written once the body is finished, so it is made apart and put in
        // front.
        Bytes length;
        length.var(w.b.out.size());
        out.reserve(out.size() + length.out.size() + w.b.out.size());
        out += length.out;
        out += w.b.out;
    }
    return out;
}

std::string ServerWire::record_bytes(std::string_view record, const Value& data) const {
    const Record* r = _schema.find_record(record);
    if (!r) throw std::invalid_argument("the local world has no record " + std::string(record));
    Writer w(_schema);
    w.record(*r, data);
    return w.b.out;
}

// Gives the messages in the order they came. A failure that throws a std::exception does not leave
// this method: it ends the reading and adds one last entry named <unreadable> with the reason,
// after the messages already read. Callers must look for that name.
std::vector<std::pair<std::string, Value>> ServerWire::read(const std::string& frame, bool binary_frame) const {
    std::vector<std::pair<std::string, Value>> out;
    try {
        if (!binary_frame) {
            for (const Value& envelope : Value::parse(frame))
                out.emplace_back(envelope.at("type").get<std::string>(), envelope.value("data", Value()));
            return out;
        }
        std::size_t at = 0;
        while (at < frame.size()) {
            Reader length(_schema, frame, at, frame.size());
            const std::uint64_t size = length.var();
            const std::size_t start = length.at();
            // Tested against the bytes left before the size is added to start, so the sum below
            // cannot pass the frame's end or wrap.
            if (size > frame.size() - start) throw std::runtime_error("length past the frame");
            at = start + static_cast<std::size_t>(size);
            // The body's reader ends where the message ends, so a bad count or text length inside
            // it throws instead of reading into the next message.
            Reader body(_schema, frame, start, at);
            const MessageEntry* entry = _schema.find_opcode(body.var(), 2);
            if (!entry) throw std::runtime_error("unknown opcode from the client");
            Value data = entry->record.empty() ? Value() : body.record(*_schema.find_record(entry->record));
            // A message must use up exactly the length it gave; leftover bytes mean the two sides
            // do not agree on the record's layout.
            if (body.at() != at) throw std::runtime_error("bytes left over");
            out.emplace_back(entry->name, std::move(data));
        }
    } catch (const std::exception& e) {
        out.emplace_back("<unreadable>", Value{{"error", e.what()}});
    }
    return out;
}

}  // namespace lwwire
