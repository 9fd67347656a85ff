#include "src/world/zone_cells.h"

#include <array>

#include "src/core/on_demand_json.h"

namespace game {

using engine::Value;

namespace {

namespace od = simdjson::ondemand;
using on_demand::at_end;
using on_demand::scalar;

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

// Reads the list of named cells straight from the text with the on-demand reader, without
// building the record: the text holds one object per cell. Anything nested deeper than the
// entries, and anything the reader refuses (malformed text, numbers past its range), is
// left to the general parser, so both ways agree exactly.
class ZoneTextReader {
public:
    // False: the text is for the general parser.
    static bool read(std::string_view text, ZoneCells& cells) {
        const simdjson::padded_string padded(text);  // the chunk's text comes unpadded
        od::parser parser;
        od::document doc;
        od::json_type top;
        if (parser.iterate(padded).get(doc) || doc.type().get(top)) return false;
        // A document that is not a list goes to the general parser (which finds no cells in it).
        if (top != od::json_type::array) return false;
        od::array list;
        if (doc.get_array().get(list)) return false;
        for (auto element : list) {
            od::value item;
            od::json_type type;
            if (element.get(item) || item.type().get(type)) return false;
            if (type == od::json_type::object) {
                if (!entry(item, cells)) return false;
            } else if (type == od::json_type::array) {
                if (!scalars_only(item)) return false;
            } else {
                Value ignored;
                if (!scalar(item, type, ignored)) return false;
            }
        }
        return at_end(doc);
    }

private:
    // A list inside the list holds no cells; anything nested in it is for the general parser.
    static bool scalars_only(od::value& item) {
        od::array inner;
        if (item.get_array().get(inner)) return false;
        for (auto element : inner) {
            od::value v;
            od::json_type type;
            Value ignored;
            if (element.get(v) || v.type().get(type) || !scalar(v, type, ignored)) return false;
        }
        return true;
    }

    static bool entry(od::value& item, ZoneCells& cells) {
        static constexpr std::string_view NAMES[] = {"name", "description", "x", "y"};
        od::object object;
        if (item.get_object().get(object)) return false;
        std::array<Value, 4> fields;
        std::array<bool, 4> present{};
        for (auto field : object) {
            std::string_view key;
            od::value value;
            od::json_type type;
            Value v;
            if (field.unescaped_key().get(key) || field.value().get(value) || value.type().get(type) ||
                !scalar(value, type, v))
                return false;
            for (std::size_t i = 0; i < 4; ++i)
                if (key == NAMES[i]) {
                    fields[i] = std::move(v);  // a repeated key: the last one counts
                    present[i] = true;
                }
        }
        EntryFields f;
        const Value** targets[] = {&f.name, &f.description, &f.x, &f.y};
        for (std::size_t i = 0; i < 4; ++i)
            if (present[i]) *targets[i] = &fields[i];
        add_entry(cells, f);
        return true;
    }
};

}  // namespace

Value LocationInfo::to_value() const {
    if (empty()) return Value::object();
    return Value{{"name", name}, {"description", description}};
}

void ZoneCells::name_cell(int x, int y, LocationInfo place) {
    if (x < 0 || x >= CHUNK_SIZE || y < 0 || y >= CHUNK_SIZE) return;
    std::uint16_t& slot = _slots[static_cast<std::size_t>(y * CHUNK_SIZE + x)];
    std::size_t index = 0;
    while (index < _places.size() && _places[index] != place) ++index;
    if (index == _places.size()) {
        // Entries written over other cells' earlier ones can leave places no cell names any
        // more; drop those before the list would outgrow the chunk's cells, so a later entry
        // still counts.
        if (_places.size() >= _slots.size()) {
            slot = 0;
            _drop_unnamed_places();
            index = _places.size();
        }
        _places.push_back(std::move(place));
    }
    slot = static_cast<std::uint16_t>(index + 1);
}

void ZoneCells::_drop_unnamed_places() {
    std::vector<std::uint16_t> moved_to(_places.size() + 1, 0);
    std::vector<LocationInfo> kept;
    for (std::uint16_t& slot : _slots) {
        if (!slot) continue;
        if (!moved_to[slot]) {
            kept.push_back(std::move(_places[slot - 1u]));
            moved_to[slot] = static_cast<std::uint16_t>(kept.size());
        }
        slot = moved_to[slot];
    }
    _places = std::move(kept);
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
    if (ZoneTextReader::read(text, *cells)) return cells;
    return of_entries(engine::val::parse(text));
}

}  // namespace game
