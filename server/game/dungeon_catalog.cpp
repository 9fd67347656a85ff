/*
 * Turns loosely typed catalog data into bounded DungeonDef records once, in the constructor, and
 * only reads them afterwards. dungeon_of builds one record with the help of cell_of and spawn_of
 * and gives nothing when a required part is missing or malformed, while numbers such as levels and
 * rewards are clamped instead. Lookups hand out pointers into the catalog's own vector, so these
 * must not outlive the catalog or an assignment to it.
 */
#include "server/game/dungeon_catalog.h"

#include <algorithm>
#include <cmath>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::size_t MAX_ID = 48;

// Accepts 1 to 48 lower-case ASCII letters, digits, '_' and '-'; "Cave" fails on its capital.
bool plain_id(const std::string& id) {
    return !id.empty() && id.size() <= MAX_ID &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

// Takes [x, y] or [x, y, floor]: with floor_default 2, [5, 7] becomes 5, 7, 2. The bound of 100000
// either way lets the numbers fit an int.
std::optional<Cell> cell_of(const Value& list, int floor_default) {
    if (!list.is_array() || (list.size() != 2 && list.size() != 3)) return std::nullopt;
    for (const Value& v : list)
        if (!v.is_number_integer() || std::llabs(v.get<std::int64_t>()) > 100'000) return std::nullopt;
    return Cell{list[0].get<int>(), list[1].get<int>(), list.size() == 3 ? list[2].get<int>() : floor_default};
}

std::optional<DungeonSpawn> spawn_of(const Value& entry, int floor) {
    if (!entry.is_object() || !plain_id(val::get_string(entry, "monster_id"))) return std::nullopt;
    const std::optional<Cell> at = cell_of(val::get(entry, "at"), floor);
    if (!at) return std::nullopt;
    DungeonSpawn spawn;
    // The whole entry travels on with the spawn, so fields not checked here reach whoever reads
    // kind; only the position is split off.
    spawn.kind = entry;
    spawn.kind.erase("at");
    spawn.at = *at;
    return spawn;
}

std::int64_t amount(const Value& record, const char* key) {
    return std::clamp<std::int64_t>(val::get_int(record, key), 0, DungeonCatalog::MAX_AMOUNT);
}

std::optional<DungeonDef> dungeon_of(const Value& entry) {
    DungeonDef d;
    d.id = val::get_string(entry, "id");
    d.map = val::get_string(entry, "map");
    d.npc = val::get_string(entry, "npc");
    d.name_key = val::get_string(entry, "name_key");
    if (!plain_id(d.id) || !plain_id(d.map) || !plain_id(d.npc) || d.name_key.empty() || d.name_key.size() > 96)
        return std::nullopt;
    const std::optional<Cell> entry_cell = cell_of(val::get(entry, "entry"), 0);
    if (!entry_cell) return std::nullopt;
    d.entry = *entry_cell;
    d.min_level = std::clamp<std::int64_t>(val::get_int(entry, "min_level", 1), 1, 10'000);
    // The lower bound is min_level, already clamped, so levels 20 to 10 become 20 to 20 and clamp
    // never gets crossed bounds.
    d.max_level = std::clamp<std::int64_t>(val::get_int(entry, "max_level", d.min_level), d.min_level, 10'000);
    d.unlimited = val::get_bool(entry, "unlimited");
    d.daily_limit = d.unlimited ? 0 : std::clamp<std::int64_t>(val::get_int(entry, "daily_limit"), 0, 1000);
    d.time_limit_minutes = std::clamp<std::int64_t>(val::get_int(entry, "time_limit_minutes"), 0, DungeonCatalog::MAX_TIME_LIMIT_MINUTES);
    d.require_all_monsters = val::get_bool(entry, "require_all_monsters");
    // Clamped as seconds before the multiplication, so the result is at most 3600000 ms; the
    // default of 60 gives 60000.
    d.return_delay_ms = std::clamp<std::int64_t>(val::get_int(entry, "return_delay_s", 60), 0, DungeonCatalog::MAX_RETURN_DELAY_S) * 1000;
    for (const Value& m : val::get_array(entry, "monsters")) {
        // Only accepted monsters count towards the limit; a malformed one is skipped and the
        // dungeon kept.
        if (d.monsters.size() >= DungeonCatalog::MAX_MONSTERS) break;
        if (std::optional<DungeonSpawn> spawn = spawn_of(m, d.entry.z)) d.monsters.push_back(std::move(*spawn));
    }
    const std::optional<DungeonSpawn> boss = spawn_of(val::get_object(entry, "boss"), d.entry.z);
    if (!boss) return std::nullopt;  // a run is over when its boss falls: one without a boss never ends
    d.boss = *boss;
    const Value& rewards = val::get_object(entry, "rewards");
    d.gold = amount(rewards, "gold");
    d.exp = amount(rewards, "exp");
    d.job_exp = amount(rewards, "job_exp");
    for (const Value& item : val::get_array(rewards, "items")) {
        if (d.items.size() >= DungeonCatalog::MAX_REWARD_ITEMS) break;
        DungeonReward reward;
        reward.item_id = val::get_string(item, "item_id");
        if (!plain_id(reward.item_id)) continue;
        reward.quantity = std::clamp<std::int64_t>(val::get_int(item, "quantity", 1), 1, 1000);
        const double chance = val::get_float(item, "chance");
        // NaN compares false with both bounds and would slip through clamp, so a non-finite chance
        // becomes 0.
        reward.chance = std::isfinite(chance) ? std::clamp(chance, 0.0, 100.0) : 0.0;
        d.items.push_back(std::move(reward));
    }
    return d;
}

}  // namespace

Value DungeonDef::rewards_value() const {
    Value items = Value::array();
    for (const DungeonReward& r : this->items) {
        Value item{{"item_id", r.item_id}, {"chance", r.chance}};
        // Written only above 1, so a missing quantity means a single item.
        if (r.quantity > 1) item["quantity"] = r.quantity;
        items.push_back(std::move(item));
    }
    return {{"gold", gold}, {"exp", exp}, {"job_exp", job_exp}, {"items", std::move(items)}};
}

Value DungeonDef::listing(std::int64_t used_today, std::int64_t clears, std::int64_t best_time_ms) const {
    Value out{{"id", id},
              {"name_key", name_key},
              {"min_level", min_level},
              {"max_level", max_level},
              {"unlimited", unlimited},
              {"time_limit_minutes", time_limit_minutes},
              {"require_all_monsters", require_all_monsters},
              {"used_today", used_today},
              {"clears", clears},
              {"best_time_ms", best_time_ms},
              {"rewards", rewards_value()}};
    // An unlimited dungeon stores 0 here, which would read as a limit if it were sent.
    if (!unlimited) out["daily_limit"] = daily_limit;
    return out;
}

DungeonCatalog::DungeonCatalog(const Value& file) {
    for (const Value& entry : val::get_array(file, "dungeons")) {
        if (_dungeons.size() >= MAX_DUNGEONS) break;
        std::optional<DungeonDef> d = dungeon_of(entry);
        // The first entry with an id wins; rejected and repeated ones don't use up MAX_DUNGEONS.
        if (d && !find(d->id)) _dungeons.push_back(std::move(*d));
    }
}

const DungeonDef* DungeonCatalog::find(const std::string& id) const {
    for (const DungeonDef& d : _dungeons)
        if (d.id == id) return &d;
    return nullptr;
}

std::vector<const DungeonDef*> DungeonCatalog::served_by(const std::string& npc) const {
    std::vector<const DungeonDef*> out;
    for (const DungeonDef& d : _dungeons)
        if (d.npc == npc) out.push_back(&d);
    return out;
}

std::vector<std::string> DungeonCatalog::maps() const {
    // With at most 32 dungeons, searching the output for each map is cheap, and it keeps the
    // file's order.
    std::vector<std::string> out;
    for (const DungeonDef& d : _dungeons)
        if (std::find(out.begin(), out.end(), d.map) == out.end()) out.push_back(d.map);
    return out;
}

}  // namespace lw
