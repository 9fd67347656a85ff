// Combining items: the request is judged on the character's own backpack, and a
// combination is saved at once and answered with the changed slots before its result.
// The caller holds the world's lock.

#include <algorithm>
#include <fstream>

#include "server/game/combine_rules.h"
#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr std::size_t MAX_ITEM_TYPES = 4096;

// Definition ids name files: only plain names, as the packaged catalog uses them.
bool plain_name(const std::string& def) {
    if (def.empty() || def.size() > 128) return false;
    for (const char c : def)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

ItemFacts LocalWorld::item_facts(const std::string& def) {
    if (!plain_name(def)) return {};
    if (const auto it = _item_types.find(def); it != _item_types.end()) return it->second;
    std::ifstream in(_options.data_root / "data" / "items" / (def + ".json"), std::ios::binary);
    const std::string text = in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())
                                : std::string();
    const Value parsed = text.empty() ? Value() : val::parse(text);
    ItemFacts facts;
    if (parsed.is_object()) {
        facts.type = val::get_string(parsed, "type");
        facts.hands = static_cast<int>(std::clamp<std::int64_t>(val::get_int(parsed, "hands", 1), 1, 2));
        facts.weight = std::max(0.0, val::get_float(parsed, "weight", 0.0));
        facts.max_stack = std::clamp<std::int64_t>(val::get_int(parsed, "max_stack", 1), 1, Backpack::MAX_STACK);
        // Shown as a swing's shape only; anything but a short plain word counts as none.
        const std::string family = val::get_string(parsed, "family");
        if (family.size() <= MAX_FAMILY_BYTES && plain_name(family)) facts.family = family;
    }
    if (_item_types.size() < MAX_ITEM_TYPES) _item_types[def] = facts;
    return facts;
}

std::string LocalWorld::item_type(const std::string& def) { return item_facts(def).type; }

LocalWorld::Messages LocalWorld::combine_items(GameSession& session, const Value& data) {
    if (!session.in_world || session.selected == 0)
        return {{"combine_result", {{"ok", false}, {"reason", "not_in_world"}}}};
    Backpack& bag = backpack_of(session.selected);
    const CombineRules::Outcome outcome =
        CombineRules::combine(bag, val::get(data, "items"), [this](const std::string& def) { return item_type(def); });
    if (!outcome.ok) return {{"combine_result", {{"ok", false}, {"reason", outcome.reason}}}};
    save_backpack(session.selected);
    note("combined id=" + std::to_string(session.selected) + " quality=" + outcome.quality);
    Messages messages = {{"inventory_update", inventory_update(session.selected, outcome.touched)},
                         {"combine_result", {{"ok", true}, {"quality", outcome.quality}}}};
    reward_job_experience(session, _sim ? _sim->rules().job_experience_combine : 0, messages);
    return messages;
}

}  // namespace lw
