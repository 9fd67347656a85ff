#include "src/world/zone_cells.h"

#include <nlohmann/json.hpp>

namespace game {

using engine::Value;

namespace {

std::string trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

// A value as text: strings as they are, numbers and flags in their written form.
std::string as_text(const Value& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// A whole number that fits an int, or nothing.
bool as_int(const Value& value, int& out) {
    if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        if (v < -1'000'000 || v > 1'000'000) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (v != static_cast<double>(static_cast<long long>(v)) || v < -1e6 || v > 1e6) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}

// One entry's fields as the record gives them (null: the key is absent).
struct EntryFields {
    const Value* name = nullptr;
    const Value* description = nullptr;
    const Value* x = nullptr;
    const Value* y = nullptr;
};

void add_entry(ZoneCells& cells, const EntryFields& f) {
    if (!f.name || !f.x || !f.y) return;
    std::string name = trimmed(as_text(*f.name));
    int x = 0;
    int y = 0;
    if (name.empty() || !as_int(*f.x, x) || !as_int(*f.y, y)) return;
    if (x < 0 || x >= ZoneCells::CHUNK_SIZE || y < 0 || y >= ZoneCells::CHUNK_SIZE) return;
    std::string description = f.description ? trimmed(as_text(*f.description)) : std::string();
    cells.name_cell(x, y, LocationInfo{std::move(name), std::move(description)});
}

// Reads the list of named cells straight from the text, without building the whole record:
// the text holds one object per cell. Anything nested deeper than the entries stops the
// reader, and the caller parses the whole record instead, so both ways agree exactly.
class ZoneTextReader : public nlohmann::json_sax<Value> {
public:
    explicit ZoneTextReader(ZoneCells& cells) : _cells(cells) {}

    bool nested = false;

    bool null() override { return scalar(Value()); }
    bool boolean(bool v) override { return scalar(Value(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Value(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Value(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Value(v)); }
    bool string(string_t& v) override { return scalar(Value(std::move(v))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (!open()) return false;
        if (_depth == 1) return false;  // not a list: no cells, whatever follows
        _in_entry = true;
        _fields = {};
        return true;
    }
    bool key(string_t& k) override {
        static constexpr std::string_view NAMES[] = {"name", "description", "x", "y"};
        _slot = -1;
        for (int i = 0; i < 4; ++i)
            if (k == NAMES[i]) _slot = i;
        return true;
    }
    bool end_object() override {
        EntryFields f;
        Value* const slots[] = {&_fields[0], &_fields[1], &_fields[2], &_fields[3]};
        const Value** targets[] = {&f.name, &f.description, &f.x, &f.y};
        for (int i = 0; i < 4; ++i)
            if (_present[i]) *targets[i] = slots[i];
        add_entry(_cells, f);
        _present = {};
        _in_entry = false;
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open() {
        ++_depth;
        if (_depth <= 2) return true;
        nested = true;
        return false;
    }
    bool scalar(Value v) {
        if (_in_entry && _slot >= 0) {
            _fields[static_cast<std::size_t>(_slot)] = std::move(v);
            _present[static_cast<std::size_t>(_slot)] = true;  // a repeated key: the last one counts
        }
        _slot = -1;
        return true;
    }

    ZoneCells& _cells;
    int _depth = 0;
    bool _in_entry = false;
    int _slot = -1;
    std::array<Value, 4> _fields;
    std::array<bool, 4> _present{};
};

}  // namespace

Value LocationInfo::to_value() const {
    if (empty()) return Value::object();
    return Value{{"name", name}, {"description", description}};
}

void ZoneCells::name_cell(int x, int y, LocationInfo place) {
    if (x < 0 || x >= CHUNK_SIZE || y < 0 || y >= CHUNK_SIZE) return;
    std::size_t index = 0;
    while (index < _places.size() && _places[index] != place) ++index;
    // At most one place per cell is ever named, so the list stays within the chunk's cells.
    if (index == _places.size()) {
        if (_places.size() >= _slots.size()) return;
        _places.push_back(std::move(place));
    }
    _slots[static_cast<std::size_t>(y * CHUNK_SIZE + x)] = static_cast<std::uint16_t>(index + 1);
}

const LocationInfo* ZoneCells::at(int x, int y) const {
    if (x < 0 || x >= CHUNK_SIZE || y < 0 || y >= CHUNK_SIZE) return nullptr;
    const std::uint16_t slot = _slots[static_cast<std::size_t>(y * CHUNK_SIZE + x)];
    return slot ? &_places[slot - 1u] : nullptr;
}

std::shared_ptr<const ZoneCells> ZoneCells::of_entries(const Value& entries) {
    auto cells = std::make_shared<ZoneCells>();
    if (!entries.is_array()) return cells;
    for (const Value& entry : entries) {
        if (!entry.is_object()) continue;
        EntryFields f;
        const auto field = [&entry](const char* name) {
            const auto it = entry.find(name);
            return it == entry.end() ? nullptr : &*it;
        };
        f.name = field("name");
        f.description = field("description");
        f.x = field("x");
        f.y = field("y");
        add_entry(*cells, f);
    }
    return cells;
}

std::shared_ptr<const ZoneCells> ZoneCells::read(std::string_view text) {
    auto cells = std::make_shared<ZoneCells>();
    ZoneTextReader reader(*cells);
    if (Value::sax_parse(text.begin(), text.end(), &reader)) return cells;
    if (!reader.nested) return std::make_shared<ZoneCells>();
    return of_entries(engine::val::parse(text));
}

}  // namespace game
