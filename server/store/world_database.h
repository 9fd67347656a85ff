#pragma once
// The local world's store: accounts, sessions, characters with their last cell and
// their inventories, in one SQLite file. Every write is one transaction, so a kill
// at any moment leaves the file as it was before or after that write. A file that
// is not ours (another program's database, a damaged one, not a database at all)
// is refused and never written to. Safe from any thread (one lock).

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/guild_rows.h"

struct sqlite3;

namespace lw {

struct AccountRow {
    std::int64_t id = 0;
    std::string username;
    std::string email;
    std::string password_hash;
};

struct CharacterRow {
    std::int64_t id = 0;
    std::int64_t account_id = 0;
    std::string name;
    std::int64_t gender = 0;
    std::string outfit_json;  // the outfit look as the wire carries it
    std::int64_t level = 1;
    std::int32_t x = 0, y = 0, z = 0;
    bool placed = false;  // false until the character first enters the world
    std::string created_at;
};

struct ItemRow {
    std::int64_t slot = 0;
    std::string def;
    std::int64_t count = 1;
    std::string quality = "common";
    std::int64_t sockets = 0;
};

// One friendship or request as one side sees it.
struct FriendLink {
    std::int64_t other_account = 0;
    bool asked_by_me = false;  // this side sent the request
    bool accepted = false;
};

// What a character has earned, as the store keeps it (the JSON texts are the world's own).
struct ProgressRow {
    std::int64_t character_id = 0;
    std::int64_t hp = 0, mana = 0, experience = 0, level = 1, stat_points = 0, skill_points = 0;
    std::string attributes_json, skills_json, hotbar_json;
    std::int64_t job_level = 1, job_experience = 0, job_points = 0;
};

struct PositionRow {
    std::int64_t character_id = 0;
    std::int32_t x = 0, y = 0, z = 0;
};

// The objects anchored on one cell of a map, bottom first, as players left them.
struct PileRow {
    std::int32_t x = 0, y = 0, z = 0;
    std::vector<std::int32_t> objects;
};

// An item worn on the doll: a backpack row (its slot the doll's) with the upgrades set in it.
struct EquipmentRow : ItemRow {
    std::vector<std::string> socketed;
};

// One staff measure on an account: a ban, mute or kick, or the lifting of one (times in unix ms).
struct ModerationRow {
    std::int64_t id = 0;
    std::int64_t account_id = 0;
    std::int64_t character_id = 0;  // 0: the measure names no character
    std::string character_name;
    std::string kind;  // "ban", "mute", "kick", "unban", "unmute"
    std::string reason;
    std::string actor_name;
    std::int64_t at_ms = 0;
    std::int64_t expires_ms = 0;  // 0: permanent (bans and mutes)
    bool lifted = false;
};

// A character's standing in one dungeon: entries on the day asked for, clears and the best clear time.
struct DungeonRecord {
    std::int64_t used_today = 0, clears = 0, best_time_ms = 0;
};

// A character's quests and bestiary kills, as the world's own JSON texts.
struct JournalRow {
    std::string quests_json, bestiary_json;
};

// A character's profession ("novice" until its quest) and the points its profession skills are bought with.
struct ProfessionRow {
    std::string profession = "novice";
    std::int64_t points = 0;
};

// Where stored items live: a character's own depot, its account's shared depot, a guild's stash.
enum class Storage { CHARACTER_DEPOT, ACCOUNT_DEPOT, GUILD_STASH };

// One grid's whole contents, for a write that stores several grids together.
struct StorageRows {
    Storage kind = Storage::CHARACTER_DEPOT;
    std::int64_t owner = 0;  // the character, the account or the guild
    std::vector<EquipmentRow> items;
};

class WorldDatabase {
public:
    // Marks the file as ours; any other value is a foreign database.
    static constexpr std::int32_t APPLICATION_ID = 0x4C57444C;
    static constexpr std::int32_t SCHEMA_VERSION = 2;  // a file of layout 1 is brought up to it on open

    WorldDatabase() = default;
    ~WorldDatabase();
    WorldDatabase(const WorldDatabase&) = delete;
    WorldDatabase& operator=(const WorldDatabase&) = delete;

    // Opens (or creates) the file. On refusal returns a message for the person
    // running the server and leaves the file exactly as it was.
    [[nodiscard]] std::optional<std::string> open(const std::filesystem::path& path);
    [[nodiscard]] bool is_open() const { return _db != nullptr; }

    // Accounts. Names compare case-insensitively.
    [[nodiscard]] std::optional<std::int64_t> add_account(const std::string& username, const std::string& email,
                                                          const std::string& password_hash);
    [[nodiscard]] std::optional<AccountRow> account_by_name(const std::string& username);
    [[nodiscard]] std::optional<AccountRow> account_by_id(std::int64_t id);

    // Sessions keyed by the token's digest (the token itself is never stored).
    void add_token(const std::string& digest, std::int64_t account_id, const std::string& kind, std::int64_t expires_at);
    // The account of a live token of that kind; expired ones are answered with `expired`.
    [[nodiscard]] std::optional<std::int64_t> token_account(const std::string& digest, const std::string& kind,
                                                            std::int64_t now, bool* expired = nullptr);
    // Removes the token; true when it existed (so a refresh token buys one exchange).
    bool take_token(const std::string& digest, const std::string& kind);
    void drop_expired_tokens(std::int64_t now);

    // Characters.
    [[nodiscard]] std::optional<std::int64_t> add_character(const CharacterRow& row);
    [[nodiscard]] std::vector<CharacterRow> characters_of(std::int64_t account_id);
    [[nodiscard]] std::optional<CharacterRow> character(std::int64_t id);
    [[nodiscard]] bool character_name_taken(const std::string& name);
    bool delete_character(std::int64_t account_id, std::int64_t id);
    void save_position(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t z);
    bool set_outfit(std::int64_t id, const std::string& outfit_json);  // the look as the wire carries it

    [[nodiscard]] std::vector<ItemRow> inventory(std::int64_t character_id);
    void set_inventory(std::int64_t character_id, const std::vector<ItemRow>& items);
    // The doll, in a table of its own (created on open when missing).
    [[nodiscard]] std::vector<EquipmentRow> equipment(std::int64_t character_id);
    void set_equipment(std::int64_t character_id, const std::vector<EquipmentRow>& items);
    [[nodiscard]] std::int64_t gold(std::int64_t character_id);
    void set_gold(std::int64_t character_id, std::int64_t gold);

    // Progress, cells and key bindings (world_database_progress.cpp). The tables are made on first use.
    bool ensure_progress_tables();
    [[nodiscard]] std::optional<ProgressRow> progress(std::int64_t character_id);
    // One transaction for a tick's worth of changes: all of them are stored, or none.
    bool save_batch(const std::vector<ProgressRow>& progress, const std::vector<PositionRow>& positions);
    [[nodiscard]] std::string hotkeys(std::int64_t account_id);  // empty: none stored
    // Friendships between accounts and the characters' ranking and name search
    // (world_database_social.cpp); the table is made on first use.
    bool ensure_friend_table();
    [[nodiscard]] std::vector<FriendLink> friend_links(std::int64_t account_id, std::size_t limit);
    // A request from one account to another; false when a link of the two exists already.
    bool add_friend_request(std::int64_t from_account, std::int64_t to_account);
    // The other's request to `account_id` becomes a friendship; false when there was none.
    bool accept_friend(std::int64_t account_id, std::int64_t other_account);
    // Any link of the two, either way; false when there was none.
    bool remove_friend(std::int64_t account_id, std::int64_t other_account);
    // Characters by level, best first (equal levels by name).
    [[nodiscard]] std::vector<CharacterRow> characters_by_level(std::size_t limit);
    // Characters whose name starts with `prefix`, any case, by name.
    [[nodiscard]] std::vector<CharacterRow> characters_named(const std::string& prefix, std::size_t limit);
    bool set_hotkeys(std::int64_t account_id, const std::string& json);

    // The account's premium ledger as stored text (world_database_premium.cpp); empty: none yet.
    bool ensure_premium_table();
    [[nodiscard]] std::string premium_ledger(std::int64_t account_id);
    bool set_premium_ledger(std::int64_t account_id, const std::string& json);

    // Quests and bestiary kills (world_database_journal.cpp); the table is made on first use,
    // so a store from before it opens as it was and gains it.
    bool ensure_journal_table();
    [[nodiscard]] std::optional<JournalRow> journal(std::int64_t character_id);
    bool set_journal(std::int64_t character_id, const JournalRow& row);
    // The profession (world_database_professions.cpp); the table is made on first use.
    bool ensure_profession_table();
    [[nodiscard]] std::optional<ProfessionRow> profession(std::int64_t character_id);
    bool set_profession(std::int64_t character_id, const ProfessionRow& row);

    // Dungeon entries and clears (world_database_dungeons.cpp), one row a character and
    // dungeon; the table is made on first use. `day` counts days since the epoch: entries
    // of an earlier day are no entries today.
    bool ensure_dungeon_table();
    [[nodiscard]] DungeonRecord dungeon_record(std::int64_t character_id, const std::string& dungeon_id, std::int64_t day);
    bool count_dungeon_entry(std::int64_t character_id, const std::string& dungeon_id, std::int64_t day);
    // A clear in `time_ms`: the record after it, and whether the time beat the best before (the first always does).
    std::optional<std::pair<DungeonRecord, bool>> record_dungeon_clear(std::int64_t character_id,
                                                                       const std::string& dungeon_id, std::int64_t time_ms);

    // Depots and guild stashes (world_database_depot.cpp); the tables are made on first use and
    // go with their character, account or guild.
    bool ensure_depot_tables();
    [[nodiscard]] std::vector<EquipmentRow> stored_items(Storage kind, std::int64_t owner);
    // The grids and, when given, the character's backpack in one transaction: a move between
    // them is stored whole or not at all.
    bool save_storage(const std::vector<StorageRows>& grids, std::int64_t backpack_owner = 0,
                      const std::vector<ItemRow>* backpack = nullptr);

    // Shoved map objects (world_database_map_piles.cpp): the piles of the cells they changed,
    // per map, in the order first changed; the table is made on first use.
    bool ensure_map_pile_table();
    [[nodiscard]] std::vector<PileRow> map_piles(const std::string& map, std::size_t limit);
    bool set_map_piles(const std::string& map, const std::vector<PileRow>& piles);

    // Guilds and their members (world_database_guilds.cpp); the tables are made on first use.
    bool ensure_guild_tables();
    [[nodiscard]] std::vector<GuildRow> guilds();
    // Stores the guild whole (a new one when its id is 0); its id, 0 when it could not be stored.
    std::int64_t save_guild(const GuildRow& guild);
    bool delete_guild(std::int64_t guild_id);
    // True the first time a seeded guild's name is marked.
    bool mark_guild_seeded(const std::string& name);
    // Bank vaults (world_database_vault.cpp), one row a character, made on first use. A move
    // between the carried gold and a vault is stored whole or not at all; the answer is the
    // refusal ("" when done) and the balances after it.
    bool ensure_vault_table();
    [[nodiscard]] std::int64_t vault_gold(std::int64_t character_id);
    struct VaultMove {
        std::string refusal;
        std::int64_t carried = 0, vault = 0;
    };
    // `amount` > 0 goes from the carried gold into the vault, < 0 back out.
    VaultMove move_vault_gold(std::int64_t character_id, std::int64_t amount);
    // `amount` of the sender's carried gold into the recipient's vault.
    VaultMove send_to_vault(std::int64_t from_id, std::int64_t to_id, std::int64_t amount);
    // Staff rights and moderation (world_database_staff.cpp): the column accounts.is_gm and the
    // table of measures, both made on first use so an older store opens as it was and gains them.
    bool ensure_staff_tables();
    [[nodiscard]] bool is_gm(std::int64_t account_id);
    bool set_gm(const std::string& username, bool gm);
    bool add_measure(const ModerationRow& row);
    // The account's ban or mute in force at `now_ms` (not lifted, not expired), newest first.
    [[nodiscard]] std::optional<ModerationRow> active_measure(std::int64_t account_id, const std::string& kind,
                                                              std::int64_t now_ms);
    // Ends the account's bans or mutes in force; how many.
    int lift_measures(std::int64_t account_id, const std::string& kind);
    // The account's measures, newest first, at most `limit`.
    [[nodiscard]] std::vector<ModerationRow> measures_of(std::int64_t account_id, std::size_t limit);
    // Bans and mutes in force at `now_ms`, newest first, at most `limit`.
    [[nodiscard]] std::vector<ModerationRow> measures_in_force(std::int64_t now_ms, std::size_t limit);

private:
    [[nodiscard]] std::optional<std::string> check_existing(const std::filesystem::path& path);
    // A new file with the whole layout, or why it could not be made.
    [[nodiscard]] static std::optional<std::string> create_file(const std::filesystem::path& path);
    // Character ids that are never given twice (character_ids.cpp): brings an older file to
    // them. False leaves the file as it was.
    bool ensure_character_tables();
    bool exec(const char* sql);
    // Brings an older layout to SCHEMA_VERSION in one transaction; false leaves the file as it was.
    bool upgrade();
    bool ensure_equipment_table();
    // The backpack's rows replaced, inside the caller's lock and transaction.
    bool write_inventory(std::int64_t character_id, const std::vector<ItemRow>& items);

    std::mutex _mutex;
    sqlite3* _db = nullptr;
};

}  // namespace lw
