// Which outfits an account may wear: every outfit of the catalog except the premium ones
// of a family the account's ledger does not own.

#include "server/game/premium_ledger.h"
#include "server/local_world.h"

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

}  // namespace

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
