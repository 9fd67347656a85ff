// The companions of server/data's "companions": each a character of a store account no
// one can sign in to, entered into the world at start and played by its script at every
// tick. Their progress and cells are stored with everyone's.

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// No password hash has this form: the account cannot be signed in to, and no player
// name can take it (names are letters and digits).
constexpr const char* COMPANION_ACCOUNT = "~companions";
constexpr const char* NO_PASSWORD = "!";
constexpr std::size_t MAX_COMPANIONS = 8;

}  // namespace

void LocalWorld::add_companions() {
    const Value& listed = val::get_array(_content, "companions");
    if (listed.empty()) return;
    std::optional<AccountRow> account = _db.account_by_name(COMPANION_ACCOUNT);
    if (!account) {
        if (!_db.add_account(COMPANION_ACCOUNT, "", NO_PASSWORD)) return;
        account = _db.account_by_name(COMPANION_ACCOUNT);
        if (!account) return;
    }
    for (const Value& entry : listed) {
        if (_companions.size() >= MAX_COMPANIONS) break;
        const std::string name = val::get_string(entry, "name");
        if (name.empty() || !val::get_bool(entry, "online", true)) continue;  // offline ones: store_offline_companions
        std::optional<CharacterRow> row;
        for (const CharacterRow& mine : _db.characters_of(account->id))
            if (mine.name == name) row = mine;
        if (!row) {
            if (_db.character_name_taken(name)) continue;  // a player has the name: that one is not ours
            CharacterRow made;
            made.account_id = account->id;
            made.name = name;
            made.outfit_json = val::get_object(entry, "outfit").dump();
            const std::optional<std::int64_t> id = _db.add_character(made);
            if (!id) continue;
            row = _db.character(*id);
            if (!row) continue;
        }
        // Its home: cells from the spawn, on the spawn's floor.
        const Value& offset = val::get_array(entry, "home");
        Cell home = _spawn;
        if (offset.size() == 2 && offset[0].is_number_integer() && offset[1].is_number_integer())
            home = {_spawn.x + offset[0].get<int>(), _spawn.y + offset[1].get<int>(), _spawn.z};
        home = _map.nearest_walkable(home, 12).value_or(_spawn);
        CompanionProfile profile;
        profile.name = name;
        profile.profession = val::get_string(entry, "profession", "novice");
        profile.outfit = val::get_object(entry, "outfit");
        profile.home = home;
        profile.trade_offer = val::get_object(entry, "trade_offer");
        for (const Value& skill_id : val::get_array(entry, "rota"))
            for (const Value& skill : val::get_array(_content, "skills"))
                if (skill_id.is_string() && val::get_string(skill, "id") == skill_id.get<std::string>()) {
                    // Its script pays no mana: in a long fight it would run dry and show nothing.
                    Value free_use = skill;
                    free_use["mana_cost"] = 0;
                    profile.rota.push_back(std::move(free_use));
                }
        // Its casts for the one it follows, free of mana as its rota, and known to it.
        const auto catalog_skill = [&](const std::string& id) {
            for (const Value& skill : val::get_array(_content, "skills"))
                if (val::get_string(skill, "id") == id) {
                    Value free_use = skill;
                    free_use["mana_cost"] = 0;
                    return free_use;
                }
            return Value::object();
        };
        for (const Value& id : val::get_array(entry, "blessings"))
            if (id.is_string())
                if (Value skill = catalog_skill(id.get<std::string>()); !skill.empty()) profile.blessings.push_back(std::move(skill));
        profile.resurrection = catalog_skill(val::get_string(entry, "resurrection"));
        WorldSim::PlayerInfo info = player_info(*row, row->placed ? arrival_cell(*row) : home);
        info.profession = profile.profession;
        for (const Value& skill : profile.blessings) info.skills[val::get_string(skill, "id")] = 1;
        if (!profile.resurrection.empty()) info.skills[val::get_string(profile.resurrection, "id")] = 1;
        _sim->add_player(info);
        sync_weapons(row->id);
        _companion_ids.insert(row->id);
        _companions.push_back(std::make_unique<Companion>(std::move(profile), row->id));
        note("companion_entered name=" + name + " id=" + std::to_string(row->id));
    }
}

void LocalWorld::store_offline_companions() {
    // Made after the crowd, so the crowd's characters keep the ids they always had.
    std::optional<AccountRow> account = _db.account_by_name(COMPANION_ACCOUNT);
    for (const Value& entry : val::get_array(_content, "companions")) {
        const std::string name = val::get_string(entry, "name");
        if (name.empty() || val::get_bool(entry, "online", true)) continue;
        if (!account) {
            if (!_db.add_account(COMPANION_ACCOUNT, "", NO_PASSWORD)) return;
            if (!(account = _db.account_by_name(COMPANION_ACCOUNT))) return;
        }
        if (_db.character_name_taken(name)) continue;  // stored already, or a player's name
        CharacterRow made;
        made.account_id = account->id;
        made.name = name;
        made.outfit_json = val::get_object(entry, "outfit").dump();
        if (_db.add_character(made)) note("companion_stored name=" + name);
    }
}

void LocalWorld::play_companions(std::int64_t now_ms) {
    for (const std::unique_ptr<Companion>& companion : _companions) {
        companion->tick(sim_of(companion->id()), now_ms, _companion_ids);
        if (std::optional<std::string> line = companion->take_line()) _companion_lines.emplace_back(companion->id(), *line);
    }
}

}  // namespace lw
