// Which outfits an account may wear (every outfit of the catalog except the premium ones
// of a family the account's ledger does not own), and a character changing its look.

#include "server/game/premium_ledger.h"
#include "server/game/lobby_rules.h"
#include "server/local_world.h"
#include "server/world/world_sim.h"

#include <algorithm>
#include <cctype>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// "Noble_Female" -> "noble": the family the shop sells, as its offers name it.
std::string family_of(const std::string& id) {
    std::string family = id;
    for (const char* ending : {"_Male", "_Female"}) {
        const std::string e(ending);
        if (family.size() > e.size() && family.compare(family.size() - e.size(), e.size(), e) == 0) {
            family.resize(family.size() - e.size());
            break;
        }
    }
    std::transform(family.begin(), family.end(), family.begin(), [](unsigned char c) { return std::tolower(c); });
    return family;
}

// "#rrggbb", nothing else: the look is stored and sent to every viewer as it stands.
bool is_colour(const Value& v) {
    if (!v.is_string()) return false;
    const std::string& t = v.get_ref<const std::string&>();
    return t.size() == 7 && t[0] == '#' &&
           std::all_of(t.begin() + 1, t.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

constexpr const char* REGIONS[] = {"head", "body", "legs", "feet"};

}  // namespace

LocalWorld::Messages LocalWorld::set_outfit(GameSession& session, const Value& data) {
    const auto error = &LobbyRules::error;
    if (!session.in_world) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
    const std::string id = val::get_string(data, "outfit_id");
    const Value& outfits = val::get_array(_content, "outfits");
    if (std::none_of(outfits.begin(), outfits.end(), [&](const Value& o) { return val::get_string(o, "id") == id; }))
        return {{"error", error("UNKNOWN_OUTFIT", "no such outfit")}};
    const Value denied = val::get_array(outfit_access(session.account_id), "denied");
    if (std::find(denied.begin(), denied.end(), Value(id)) != denied.end())
        return {{"error", error("OUTFIT_DENIED", "the account may not wear this outfit")}};
    Value look = {{"outfit_id", id}};
    for (const char* region : REGIONS) {
        const Value& colour = val::get(data, region);
        if (!is_colour(colour)) return {{"error", error("INVALID_REQUEST", "a colour is #rrggbb")}};
        look[region] = colour;
    }
    if (!sim_of(session.selected).set_player_outfit(session.selected, look)) return {{"error", error("NOT_IN_WORLD", "enter the world first")}};
    _db.set_outfit(session.selected, look.dump());
    note("outfit_set id=" + std::to_string(session.selected) + " outfit=" + id);
    return {};  // every viewer, the wearer too, sees it in the next world update
}

Value LocalWorld::outfit_access(std::int64_t account_id) {
    PremiumLedger::Account ledger;
    const bool known = account_id != 0 && PremiumLedger::parse(_db.premium_ledger(account_id), ledger);
    Value denied = Value::array();
    for (const Value& outfit : val::get_array(_content, "outfits")) {
        if (val::get_string(outfit, "kind") != "premium") continue;
        const std::string id = val::get_string(outfit, "id");
        const std::string family = family_of(id);
        const bool owned = known && std::any_of(ledger.owned.begin(), ledger.owned.end(), [&](const std::string& f) {
                               return family_of(f) == family;
                           });
        if (!owned) denied.push_back(id);
    }
    return {{"denied", denied}};
}

}  // namespace lw
