#pragma once
// One entry of a view update as its fields, before it is a value or the wire's bytes. An
// update's entries are made for every viewer at every tick: written straight to bytes from
// here, they are never built and freed as values (the values are made only for a reader of
// the JSON wire, or when the bytes cannot be made). One object serves many entries: its
// room is kept between them.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "server/world/world_map.h"

namespace lw {

// The keys the world sets on an entry (a first sight's snapshot adds its own by name).
enum class EntryKey : std::uint8_t {
    ID, ACTIVE, IS_DEAD, IS_PLAYING_DEAD, SHOP, OUTFIT, REMAINING_MS, POSITION, FACING, ACTIVE_SKILL_CAST,
    HP, MAX_HP, MANA, MAX_MANA, LEVEL, ACTIVE_CONDITIONS, PVP_ZONE, IN_COMBAT, POSITION_AUTHORITATIVE,
    TELEPORT, LAST_PROCESSED_SEQ, MOVE_DURATION_MS, GUILD_TAG, NAMED  // NAMED: a snapshot's key, by its name
};
inline constexpr std::size_t ENTRY_KEYS = static_cast<std::size_t>(EntryKey::NAMED);
inline constexpr std::array<const char*, ENTRY_KEYS> ENTRY_KEY_NAMES = {
    "id", "active", "is_dead", "is_playing_dead", "shop", "outfit", "remaining_ms", "position", "facing",
    "active_skill_cast", "hp", "max_hp", "mana", "max_mana", "level", "active_conditions", "pvp_zone",
    "in_combat", "position_authoritative", "teleport", "last_processed_seq", "move_duration_ms", "guild_tag"};

class EntryFields {
public:
    enum class Type : std::uint8_t { NUMBER, FLAG, TEXT, CELL, VALUE, EMPTY_LIST };
    struct Field {
        EntryKey key;
        Type type;
        std::string_view name;  // NAMED only
        std::int64_t number = 0;  // NUMBER, FLAG
        Cell cell;
        std::string_view text;    // points at text that outlives the entry
        std::size_t value = 0;    // VALUE: index into values()
    };

    void clear() {
        _fields.clear();
        _values.clear();
        _borrowed.clear();
    }
    void number(EntryKey key, std::int64_t n) { _fields.push_back({key, Type::NUMBER, {}, n, {}, {}, 0}); }
    void flag(EntryKey key, bool b) { _fields.push_back({key, Type::FLAG, {}, b ? 1 : 0, {}, {}, 0}); }
    void text(EntryKey key, std::string_view t) { _fields.push_back({key, Type::TEXT, {}, 0, {}, t, 0}); }
    void cell(EntryKey key, Cell c) { _fields.push_back({key, Type::CELL, {}, 0, c, {}, 0}); }
    // An empty list (the entry's conditions, mostly): no value is made for it.
    void empty_list(EntryKey key) { _fields.push_back({key, Type::EMPTY_LIST, {}, 0, {}, {}, 0}); }
    // A value made for this entry, kept until clear().
    void own(EntryKey key, engine::Value v) {
        _values.push_back(std::move(v));
        _fields.push_back({key, Type::VALUE, {}, 0, {}, {}, _values.size() - 1});
    }
    // A value held elsewhere that outlives the entry (the snapshot's own fields).
    void borrow(EntryKey key, const engine::Value& v, std::string_view name = {}) {
        _borrowed.push_back(&v);
        _fields.push_back({key, Type::VALUE, name, 0, {}, {}, BORROWED | (_borrowed.size() - 1)});
    }

    [[nodiscard]] const std::vector<Field>& fields() const { return _fields; }
    [[nodiscard]] const engine::Value& value_of(const Field& f) const {
        return f.value & BORROWED ? *_borrowed[f.value & ~BORROWED] : _values[f.value];
    }
    [[nodiscard]] static std::string_view name_of(const Field& f) {
        return f.key == EntryKey::NAMED ? f.name : ENTRY_KEY_NAMES[static_cast<std::size_t>(f.key)];
    }
    // The entry as a value, its keys in the order first set (a key set again keeps its place).
    [[nodiscard]] engine::Value to_value(std::size_t room) const;

private:
    static constexpr std::size_t BORROWED = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
    std::vector<Field> _fields;
    std::vector<engine::Value> _values;
    std::vector<const engine::Value*> _borrowed;
};

}  // namespace lw
