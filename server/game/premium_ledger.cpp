/*
 * Holds the shop's offers and applies purchases to accounts that the caller owns. The offers and
 * the starter coins are read once in the constructor and stay fixed; an Account is passed in,
 * changed in place and turned to and from text by stored() and parse(). Both purchase methods find
 * the offer, compare prices and check the balance before changing anything, so a refusal leaves
 * the account as it was. Each balance change made here is then written to the history through
 * record().
 */
#include "server/game/premium_ledger.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

Value capped_records(const Value& list, std::size_t cap) {
    Value out = Value::array();
    if (!list.is_array()) return out;
    for (const Value& v : list) {
        // The cap counts the records kept, so entries that are not objects are skipped without
        // using up room.
        if (out.size() >= cap) break;
        if (v.is_object()) out.push_back(v);
    }
    return out;
}

// A body's number, or -1 when it is absent or not a whole number (no offer has that).
std::int64_t whole(const Value& body, const char* key) {
    const Value& v = val::get(body, key);
    return val::is_whole_number(v) ? v.get<std::int64_t>() : -1;
}

PremiumLedger::Outcome refused(int status, const char* code) { return {status, code}; }

}  // namespace

// A negative starter amount counts as 0, so a new account cannot open in debt.
PremiumLedger::PremiumLedger(const Value& premium)
    : _premium_offers(capped_records(val::get_array(premium, "premium_offers"), MAX_OFFERS)),
      _outfit_offers(capped_records(val::get_array(premium, "outfit_offers"), MAX_OFFERS)),
      _starter_coins(std::max<std::int64_t>(0, val::get_int(premium, "starter_coins"))) {}

PremiumLedger::Account PremiumLedger::opened(std::int64_t now_s) const {
    Account a;
    a.coins = _starter_coins;
    // With no starter coins the history stays empty instead of showing a grant of 0.
    if (_starter_coins > 0)
        record(a, {{"created_at", now_s}, {"kind", "grant"}, {"coins_delta", _starter_coins},
                   {"premium_days", 0}, {"coins_after", a.coins}});
    return a;
}

bool PremiumLedger::parse(const std::string& text, Account& out) {
    bool ok = false;
    const Value v = val::parse(text, &ok);
    // `out` is reset only after this check, so text that does not parse leaves the caller's
    // account unchanged.
    if (!ok || !v.is_object()) return false;
    out = Account{};
    out.coins = val::get_int(v, "coins");
    out.premium_until = val::get_int(v, "premium_until");
    for (const Value& f : val::get_array(v, "owned"))
        if (f.is_string()) out.owned.push_back(f.get<std::string>());
    // The history is stored newest first, so cutting it at the cap drops the oldest entries.
    out.history = capped_records(val::get_array(v, "history"), MAX_HISTORY);
    return true;
}

std::string PremiumLedger::stored(const Account& a) {
    Value owned = Value::array();
    for (const std::string& f : a.owned) owned.push_back(f);
    return Value{{"coins", a.coins}, {"premium_until", a.premium_until}, {"owned", owned}, {"history", a.history}}.dump();
}

Value PremiumLedger::balance(const Account& a, std::int64_t now_s) {
    // Expired premium gives 0, not a negative time: an end at 900 seen at 1000 would otherwise be
    // -100.
    return {{"premium_seconds_left", std::max<std::int64_t>(0, a.premium_until - now_s)}, {"coins", a.coins}};
}

Value PremiumLedger::status(const Account& a, std::int64_t now_s) const {
    Value out = balance(a, now_s);
    Value owned = Value::array();
    for (const std::string& f : a.owned) owned.push_back(f);
    out["premium_offers"] = _premium_offers;
    out["outfit_offers"] = _outfit_offers;
    out["owned_outfits"] = owned;
    return out;
}

Value PremiumLedger::history(const Account& a) { return {{"entries", a.history}}; }

void PremiumLedger::record(Account& a, Value entry) {
    // Inserting at the front keeps the newest first, which lets the trim below cut from the end:
    // the 201st entry pushes out the oldest.
    a.history.insert(a.history.begin(), std::move(entry));
    if (a.history.size() > MAX_HISTORY) a.history.erase(a.history.begin() + MAX_HISTORY, a.history.end());
}

PremiumLedger::Outcome PremiumLedger::buy_premium(Account& a, const Value& body, std::int64_t now_s) const {
    const std::int64_t id = whole(body, "offer_id");
    const std::int64_t shown = whole(body, "price_coins");
    const auto offer = std::find_if(_premium_offers.begin(), _premium_offers.end(), [&](const Value& o) {
        // Records that carry an "outfit" key are passed over, so such an id cannot be bought as
        // premium time.
        return !val::has(o, "outfit") && val::get_int(o, "id", -1) == id;
    });
    if (offer == _premium_offers.end()) return refused(404, "offer_not_found");
    const std::int64_t price = val::get_int(*offer, "price_coins");
    const std::int64_t days = val::get_int(*offer, "premium_days");
    // The price shown to the player must equal the current one, so nobody is charged an amount
    // they did not see. This comes before the balance check, so a changed offer is reported even
    // to someone who could not afford it.
    if (shown != price) return refused(409, "offer_changed");
    if (a.coins < price) return refused(402, "insufficient_coins");
    // From here on nothing can refuse. With now at 1000 and one day bought, an end at 500 becomes
    // 1000 + 86400 = 87400, while an end at 5000 becomes 91400.
    a.coins -= price;
    // Time bought while some is left is added after it.
    a.premium_until = std::max(a.premium_until, now_s) + days * DAY_S;
    // Recorded after the deduction, so `coins_after` is the new balance.
    record(a, {{"created_at", now_s}, {"kind", "purchase"}, {"coins_delta", -price},
               {"premium_days", days}, {"coins_after", a.coins}});
    return {};
}

PremiumLedger::Outcome PremiumLedger::buy_outfit(Account& a, const Value& body, std::int64_t now_s) const {
    const std::string family = val::get_string(body, "outfit");
    const std::int64_t shown = whole(body, "price_coins");
    // The limit is in bytes. An empty name has to stop here, since an offer without a usable
    // "outfit" could otherwise match it.
    if (family.empty() || family.size() > MAX_FAMILY_CHARS) return refused(400, "bad_request");
    const auto offer = std::find_if(_outfit_offers.begin(), _outfit_offers.end(),
                                    [&](const Value& o) { return val::get_string(o, "outfit") == family; });
    if (offer == _outfit_offers.end()) return refused(404, "offer_not_found");
    const std::int64_t price = val::get_int(*offer, "price_coins");
    if (shown != price) return refused(409, "offer_changed");
    // Checked before the balance, so an owner short of coins hears that the outfit is already
    // owned, and nobody pays for it twice.
    if (std::find(a.owned.begin(), a.owned.end(), family) != a.owned.end()) return refused(409, "already_owned");
    if (a.coins < price) return refused(402, "insufficient_coins");
    a.coins -= price;
    a.owned.push_back(family);
    record(a, {{"created_at", now_s}, {"kind", "purchase"}, {"coins_delta", -price},
               {"premium_days", 0}, {"coins_after", a.coins}, {"outfit", family}});
    return {};
}

std::vector<std::string> PremiumLedger::sold_families() const {
    std::vector<std::string> out;
    // Covers the offers kept by the constructor, so an outfit offer cut off by MAX_OFFERS is not
    // among the sold families.
    for (const Value& o : _outfit_offers) out.push_back(val::get_string(o, "outfit"));
    return out;
}

}  // namespace lw
