// The crowd of `--bots N`: wandering companions on an account of their own (apart from the
// companions', whose characters stand for it in friend lists), made once by name and kept in
// the store like every character, entered around the spawn at start. Their lines go to the
// global chat room as any member's message would.

#include "server/game/crowd_bots.h"
#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

constexpr const char* CROWD_ACCOUNT = "~crowd";
constexpr const char* NO_PASSWORD = "!";
// Chat ids of the crowd's lines stay clear of the rooms' own.
constexpr std::int64_t LINE_ID_BASE = 1'000'000'000;

}  // namespace

void LocalWorld::add_bots() {
    if (_options.bots <= 0) return;
    std::optional<AccountRow> account = _db.account_by_name(CROWD_ACCOUNT);
    if (!account) {
        if (!_db.add_account(CROWD_ACCOUNT, "", NO_PASSWORD)) return;
        account = _db.account_by_name(CROWD_ACCOUNT);
        if (!account) return;
    }
    std::vector<std::string> outfits;
    for (const Value& outfit : val::get_array(_content, "outfits"))
        if (val::get_string(outfit, "kind", "free") == "free") outfits.push_back(val::get_string(outfit, "id"));
    std::map<std::string, CharacterRow> mine;
    for (const CharacterRow& row : _db.characters_of(account->id)) mine.emplace(row.name, row);
    int entered = 0;
    for (CompanionProfile& profile : CrowdBots::profiles(_options.bots, _options.seed, _map, _spawn, outfits)) {
        std::optional<CharacterRow> row;
        if (const auto it = mine.find(profile.name); it != mine.end()) row = it->second;
        if (!row) {
            if (_db.character_name_taken(profile.name)) continue;  // a player's name: not ours to play
            CharacterRow made;
            made.account_id = account->id;
            made.name = profile.name;
            made.outfit_json = profile.outfit.dump();
            const std::optional<std::int64_t> id = _db.add_character(made);
            if (!id || !(row = _db.character(*id))) continue;
        }
        WorldSim::PlayerInfo info = player_info(*row, profile.home);
        info.profession = profile.profession;
        _sim->add_player(info);
        _companion_ids.insert(row->id);
        _companions.push_back(std::make_unique<Companion>(std::move(profile), row->id));
        ++entered;
    }
    note("bots_entered count=" + std::to_string(entered));
}

void LocalWorld::say_companion_lines(std::vector<std::pair<std::int64_t, std::string>> lines) {
    for (auto& [id, line] : lines) {
        std::string name;
        std::int64_t line_id = 0;
        {
            std::lock_guard lock(_mutex);
            for (const std::unique_ptr<Companion>& c : _companions)
                if (c->id() == id) name = c->profile().name;
            line_id = LINE_ID_BASE + ++_companion_line_id;
        }
        send_to_chat("chat_msg", {{"id", line_id},
                                  {"channel", "global"},
                                  {"sender_id", id},
                                  {"sender_name", name},
                                  {"content", line},
                                  {"timestamp", now_ms()}});
    }
}

}  // namespace lw
