// Bankers and carriers. A banker keeps each character's vault in the store: gold goes in
// from the carried gold, back out, or from the carried gold into another character's vault
// (found by its exact name, online or not). A carrier lists the places of server/data's
// `travel` catalog it serves, with the fare and whether the traveller stands there already,
// and takes the traveller there for the fare, onto another map when the place lies on one
// of the maps hosted beside the town. Every request needs the NPC near by. The caller holds
// the world's lock.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Chebyshev cells on one floor, as far as the client lets its player talk.
constexpr int SERVICE_REACH = 3;
// A traveller this close to a place on its map stands there already.
constexpr int CURRENT_REACH = 8;
// Limits how many catalog places load_hosted_maps keeps, counted after unusable entries have been
// passed over.
constexpr std::size_t MAX_PLACES = 32;
// Measured in bytes, so a name in a multi-byte encoding reaches the limit with fewer characters.
constexpr std::size_t MAX_NAME_BYTES = 64;
constexpr std::size_t NAME_HITS = 20;

// A file that cannot be opened gives a null value and not an error, so callers must cope with
// null.
Value read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    return val::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

std::string trimmed(std::string text) {
    // The character is taken as unsigned because std::isspace is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// A missing cell or a different floor is never near. Diagonal steps count as one: from (10,10) to
// (13,12) the distance is max(3,2) = 3, within a reach of 3.
bool near(const std::optional<Cell>& a, const std::optional<Cell>& b, int reach) {
    return a && b && a->z == b->z && std::max(std::abs(a->x - b->x), std::abs(a->y - b->y)) <= reach;
}

}  // namespace

// Returns the problem text of the first map that fails to load, else nullopt. The town's
// simulation must exist already, since its rules are passed on and its places are listed too.
std::optional<std::string> LocalWorld::load_hosted_maps() {
    const std::filesystem::path root = _options.data_root;
    for (const auto& [name, hosted] : val::get_object(_content, "hosted_maps").items()) {
        // The town's own map is not hosted a second time, and after four hosted maps the remaining
        // entries are ignored without an error.
        if (name == _options.map || _hosted.size() >= 4) continue;
        auto map = std::make_unique<WorldMap>();
        if (auto problem = map->load(root / "data" / "maps", name, root / "data" / "sprite_objects")) return problem;
        const Value info = read_file(root / "server" / "data" / "maps" / name / "index.json");
        const Value& at = val::get_array(hosted, "spawn");
        Cell wanted = map->centre(0);
        // The spawn counts only as exactly three integers; [12, 7.5, 0] or a missing array falls
        // back to the centre of floor 0.
        if (at.size() == 3 && at[0].is_number_integer() && at[1].is_number_integer() && at[2].is_number_integer())
            wanted = {at[0].get<int>(), at[1].get<int>(), at[2].get<int>()};
        // If no walkable cell lies within the search range, the wanted cell is used as it is, so
        // this step cannot fail the load.
        const Cell spawn = map->nearest_walkable(wanted, 128).value_or(wanted);
        auto sim = std::make_unique<WorldSim>(*map, _options.seed ^ 0x5eed, _sim->rules());
        sim->set_map_id(std::clamp<std::int64_t>(val::get_int(info, "map_id", 2), 1, 1 << 20));
        if (_options.populate) sim->populate(Value{{"npcs", val::get_array(hosted, "npcs")}}, spawn);
        // Moving the unique_ptr leaves the WorldMap at the same address, so the simulation built
        // on it just above still refers to a living map.
        _hosted[name] = HostedMap{std::move(map), std::move(sim)};
    }
    // Each place of the catalog on a map this world has, snapped to a cell one can stand on.
    for (const Value& entry : val::get_array(_content, "travel")) {
        if (_travel_places.size() >= MAX_PLACES) break;
        TravelPlace place;
        place.id = val::get_string(entry, "id");
        place.label_key = val::get_string(entry, "label_key");
        place.map = val::get_string(entry, "map", _options.map);
        // A negative price becomes 0, so that a journey can never add gold to the traveller.
        place.price = std::max<std::int64_t>(0, val::get_int(entry, "price"));
        // Both pointers stay null for a place whose map is neither the town's nor hosted, and the
        // check below then leaves it out.
        const WorldMap* map = place.map == _options.map ? &_map : nullptr;
        const WorldSim* sim = place.map == _options.map ? _sim.get() : nullptr;
        if (const auto it = _hosted.find(place.map); it != _hosted.end()) {
            map = it->second.map.get();
            sim = it->second.sim.get();
        }
        if (place.id.empty() || !map || !sim) continue;
        // A place is a cell, else the middle of a named zone, else the map's middle.
        const int z = static_cast<int>(val::get_int(entry, "z"));
        Cell wanted = val::has(entry, "x") ? Cell{static_cast<int>(val::get_int(entry, "x")),
                                                  static_cast<int>(val::get_int(entry, "y")), z}
                                           : map->centre(z);
        // A given x takes precedence over the zone. The zone is looked up only when there is no x.
        if (const std::string zone = val::get_string(entry, "zone"); !zone.empty() && !val::has(entry, "x")) {
            const std::vector<Cell> cells = map->zone_cells(zone, 4096);
            // The middle entry of the list, so with 5 cells the one at index 2. Being an entry of
            // the list, it lies in the zone, which a computed midpoint of an odd shape might not.
            if (!cells.empty()) wanted = cells[cells.size() / 2];
        }
        const std::optional<Cell> cell = map->nearest_walkable(wanted, 64);
        // Unlike a hosted map's spawn, a place with no walkable cell near it is left out, so every
        // listed place has a cell to arrive on.
        if (!cell) continue;
        place.cell = *cell;
        place.map_id = sim->map_id();
        _travel_places.push_back(std::move(place));
    }
    return std::nullopt;
}

// The result points into _content, so it is valid only while that content stays unchanged. Null
// means no simulation, an id without a kind, or a kind that no content entry names.
const Value* LocalWorld::npc_content_for(std::int64_t character_id, std::int64_t npc_id) const {
    if (!_sim) return nullptr;
    // The id is looked up in the simulation the character is in, so it refers to an NPC on that
    // map.
    const std::string kind = sim_of(character_id).npc_kind(npc_id);
    if (kind.empty()) return nullptr;
    // The town's entries are searched first: if a hosted map uses the same npc_id, the town's
    // entry is the one returned.
    for (const Value& entry : val::get_array(_content, "npcs"))
        if (val::get_string(entry, "npc_id") == kind) return &entry;
    for (const auto& [name, hosted] : val::get_object(_content, "hosted_maps").items())
        for (const Value& entry : val::get_array(hosted, "npcs"))
            if (val::get_string(entry, "npc_id") == kind) return &entry;
    return nullptr;
}

void LocalWorld::hosted_gone(std::int64_t character_id) {
    const auto it = _hosted_of.find(character_id);
    // A character without an entry is not on a hosted map, so calling this for anyone is harmless.
    if (it == _hosted_of.end()) return;
    if (const auto hosted = _hosted.find(it->second); hosted != _hosted.end()) hosted->second.sim->remove_player(character_id);
    _hosted_of.erase(it);
}

void LocalWorld::tick_hosted(std::int64_t now_ms, std::vector<WorldSim::PlayerChange>& changes) {
    for (auto& [name, hosted] : _hosted) {
        hosted.sim->tick(now_ms);
        // Kills and changes are taken after the tick, so what this tick caused is handled in the
        // same round. The changes are appended to the caller's list, not put in its place.
        count_kills(hosted.sim->take_kills());
        for (const WorldSim::PlayerChange& c : hosted.sim->take_changes()) changes.push_back(c);
    }
}

std::optional<LocalWorld::Messages> LocalWorld::bank_travel_answer(GameSession& session, const std::string& name,
                                                                   const Value& data) {
    static constexpr const char* REQUESTS[] = {"npc_bank_request", "npc_bank_deposit", "npc_bank_withdraw",
                                               "npc_bank_transfer", "npc_travel_request", "npc_travel_to"};
    // nullopt tells the caller that the request is not one of these. A request that is recognised
    // gets messages back even when it is refused.
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    const bool bank = name.rfind("npc_bank_", 0) == 0;
    const std::int64_t self = session.selected;
    // The prefix "npc_bank_" has 9 characters, so "npc_bank_deposit" gives "deposit". The plain
    // request is reported as "open".
    const std::string op = name == "npc_bank_request" ? "open" : bank ? name.substr(9) : "";
    // A refused bank request still carries the current vault and carried gold. With no character
    // selected (self 0) both are 0 and the store is not asked.
    const auto refused = [&](const std::string& reason) {
        if (bank)
            return Messages{{"npc_bank_result",
                             {{"ok", false}, {"op", op}, {"bank", self != 0 ? _db.vault_gold(self) : 0},
                              {"gold", self != 0 ? gold_of(self) : 0}, {"reason", reason}}}};
        return Messages{{"npc_travel_result", {{"ok", false}, {"reason", reason}}}};
    };
    if (!session.in_world || !_sim || self == 0) return refused("invalid");
    const std::int64_t npc_id = val::get_int(data, "npc_id");
    const Value* npc = npc_content_for(self, npc_id);
    if (!npc) return refused("not_found");
    // The NPC must offer the service itself: standing by a carrier does not open the vault.
    if (!val::get_bool(*npc, bank ? "has_bank" : "has_travel")) return refused(bank ? "not_banking" : "not_found");
    WorldSim& sim = sim_of(self);
    const std::optional<Cell> here = sim.player_cell(self);
    // This also refuses when either cell is unknown, which is why `here` may be dereferenced
    // further down without another check.
    if (!near(here, sim.npc_cell(npc_id), SERVICE_REACH)) return refused("too_far");

    if (bank) {
        WorldDatabase::VaultMove moved;
        const std::int64_t amount = val::get_int(data, "amount");
        if (name == "npc_bank_request") {
            // Opening the vault moves nothing; filling in the two balances lets it share the
            // answer below with the real moves.
            moved.carried = gold_of(self);
            moved.vault = _db.vault_gold(self);
        } else if (name == "npc_bank_transfer") {
            const std::string to_name = trimmed(val::get_string(data, "to_name"));
            // Only a row whose name equals the trimmed text exactly, case included, is accepted.
            // An empty or overlong name is not looked up and ends as not_found.
            std::optional<CharacterRow> found;
            if (!to_name.empty() && to_name.size() <= MAX_NAME_BYTES)
                for (const CharacterRow& row : _db.characters_named(to_name, NAME_HITS))
                    if (row.name == to_name) found = row;
            if (!found) return refused("not_found");
            if (found->id == self) return refused("self");
            moved = _db.send_to_vault(self, found->id, amount);
            if (moved.refusal.empty()) note("bank_transfer from=" + std::to_string(self) + " to=" + std::to_string(found->id) +
                                            " amount=" + std::to_string(amount));
        } else {
            // The sign of the amount picks the direction in the next call, so a negative one must
            // stop here: withdrawing -50 would turn into a deposit of 50.
            if (amount <= 0) return refused("invalid");
            // A deposit of 50 is passed as 50 and a withdrawal of 50 as -50.
            moved = _db.move_vault_gold(self, name == "npc_bank_deposit" ? amount : -amount);
        }
        if (!moved.refusal.empty()) return refused(moved.refusal);
        Messages answer{{"npc_bank_result",
                         {{"ok", true}, {"op", op}, {"bank", moved.vault}, {"gold", moved.carried}, {"reason", ""}}}};
        // The update names no slots and carries the gold, because a bank move changes no items.
        // Opening the vault changes nothing and sends none.
        if (name != "npc_bank_request") answer.emplace_back("inventory_update", inventory_update(self, {}, true));
        return answer;
    }

    // The places this carrier serves: those it names, else every one.
    const Value& served = val::get_array(*npc, "travel");
    const auto serves = [&](const TravelPlace& place) {
        if (served.empty()) return true;
        return std::any_of(served.begin(), served.end(),
                           [&](const Value& id) { return id.is_string() && id.get<std::string>() == place.id; });
    };
    const auto current = [&](const TravelPlace& place) {
        // The map id is compared as well, since the same coordinates exist on several maps.
        return place.map_id == sim.map_id() && near(here, place.cell, CURRENT_REACH);
    };
    if (name == "npc_travel_request") {
        Value listed = Value::array();
        for (const TravelPlace& place : _travel_places)
            if (serves(place))
                listed.push_back({{"id", place.id}, {"label_key", place.label_key}, {"price", place.price},
                                  {"is_current", current(place)}, {"x", place.cell.x}, {"y", place.cell.y},
                                  {"z", place.cell.z}, {"map_id", place.map_id}});
        const Value origin{{"x", here->x}, {"y", here->y}, {"z", here->z}, {"map_id", sim.map_id()}};
        return Messages{{"npc_travel_response",
                         {{"npc_id", npc_id}, {"destinations", listed}, {"origin", origin}, {"gold", gold_of(self)}}}};
    }
    const std::string wanted = val::get_string(data, "destination_id");
    // A place that exists but is not served by this carrier is answered like an unknown id, so a
    // client cannot travel to a place the list did not show.
    const auto place = std::find_if(_travel_places.begin(), _travel_places.end(),
                                    [&](const TravelPlace& p) { return p.id == wanted && serves(p); });
    if (place == _travel_places.end()) return refused("not_found");
    if (current(*place) || run_of(self)) return refused("invalid");
    const std::int64_t gold = gold_of(self);
    // A fare equal to the gold carried is accepted and leaves 0.
    if (place->price > gold) return refused("no_gold");
    WorldSim* to = place->map == _options.map ? _sim.get() : nullptr;
    if (const auto it = _hosted.find(place->map); it != _hosted.end()) to = it->second.sim.get();
    // The destination is settled before the fare is taken, so every refusal in this function
    // leaves the gold as it was.
    if (!to) return refused("not_found");
    set_gold(self, gold - place->price);
    transfer(self, sim, *to, place->cell);
    // _hosted_of lists only characters away from the town's map, so a return there removes the
    // entry. hosted_gone relies on it to find the simulation to remove the player from.
    if (to == _sim.get()) _hosted_of.erase(self);
    else _hosted_of[self] = place->map;
    note("travelled id=" + std::to_string(self) + " to=" + place->id);
    return Messages{{"npc_travel_result", {{"ok", true}, {"reason", ""}}},
                    {"inventory_update", inventory_update(self, {}, true)}};
}

}  // namespace lw
