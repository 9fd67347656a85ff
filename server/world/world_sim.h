#pragma once
// The simulated world of one channel: players who entered, a few monsters that wander
// and chase, NPCs who stand and greet, items on the ground; steps checked against the
// map; and what each player is told at every tick: the entities in view that are new
// or changed since that player last heard, and the ones that left its view. Not
// locked: the owner serialises every call.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/combat_rules.h"
#include "server/game/experience_rules.h"
#include "server/game/game_rules.h"
#include "server/world/map_objects.h"
#include "server/world/world_map.h"

namespace lw {

class EntryFields;

class WorldSim {
public:
    // Cells around the viewer on its floor: a wide screen's worth and a margin to walk into.
    static constexpr int VIEW_RADIUS_X = 18;
    static constexpr int VIEW_RADIUS_Y = 12;
    static constexpr std::int64_t MOVE_DURATION_MS = 400;
    // A player may run this many steps ahead of its pace (network bunching) before steps are refused.
    static constexpr double STEP_BURST = 3.0;
    // A monster whose kind the rules do not list swings this often.
    static constexpr std::int64_t MONSTER_SWING_MS = 1800;
    // A dead monster lies this long before it leaves every view; its kind's delay later it stands at home again.
    static constexpr std::int64_t CORPSE_MS = 2000;
    // A provoked monster gives up a prey this far from its home.
    static constexpr int LEASH_CELLS = 12;

    struct PlayerInfo {
        std::int64_t id = 0;
        std::string name;
        engine::Value outfit = engine::Value::object();
        std::int64_t level = 1;
        Cell cell;
        std::string profession = "novice";
        Progress progress;
        std::vector<std::pair<std::string, std::int64_t>> attributes;  // empty: the profession's own
        engine::Value skills = engine::Value::object();                  // skill id -> level
        std::int64_t hp = -1, mana = -1;                                 // below 0: full
        std::string guild_tag;                                           // empty: in no guild
    };
    // What the world knows of a character's fight and progress.
    struct PlayerState {
        std::int64_t hp = 0, mana = 0;
        DerivedStats derived;
        Progress progress;
        std::vector<std::pair<std::string, std::int64_t>> attributes;
        engine::Value skills = engine::Value::object();
        std::string profession;
        bool dead = false;
        bool in_combat = false;
        Cell cell;
        engine::Value conditions = engine::Value::array();  // as the status icons read them
    };
    // A player's changes since the last call: its statistics (hp, mana, experience,
    // level, points, combat), its cell, gold it earned.
    struct PlayerChange {
        std::int64_t id = 0;
        bool stats = false;
        bool position = false;
        std::int64_t gold = 0;
        std::int64_t experience = 0;
    };
    struct StepOutcome {
        bool applied = false;
        Cell cell;  // where the character stands afterwards
    };

    explicit WorldSim(const WorldMap& map, std::uint64_t seed = 1, GameRules rules = {});
    ~WorldSim();
    [[nodiscard]] const GameRules& rules() const { return _rules; }

    // Monsters, NPCs and ground items around a cell, from the world's content table.
    void populate(const engine::Value& content, Cell around);

    void add_player(const PlayerInfo& info);
    void remove_player(std::int64_t id);
    [[nodiscard]] bool has_player(std::int64_t id) const { return _players.contains(id); }
    [[nodiscard]] std::optional<Cell> player_cell(std::int64_t id) const;
    [[nodiscard]] bool player_dead(std::int64_t id) const;  // false for one not in the world
    // Walkable and nobody stands there.
    [[nodiscard]] bool cell_free(Cell cell) const { return free_for_step(cell); }
    // The map's collision with the objects as they stand now.
    [[nodiscard]] bool walkable(Cell cell) const { return _objects_now.walkable(cell); }
    [[nodiscard]] std::vector<std::int32_t> objects_at(Cell cell) const { return _objects_now.objects_at(cell); }
    // A player's shove of the map object `object_id` anchored on `from` onto `to`, on the
    // same floor: the object must be movable (its catalog's move range, which is also how
    // far one shove carries it), one of its cells beside the player, and each of its cells
    // at the target walkable once it is lifted, with no one standing on a cell it blocks.
    // Empty when done (viewers hear of both piles with their next update), else the refusal:
    // "dead", "not_found", "fixed", "too_far", "blocked" or "tile_full".
    std::string move_object(std::int64_t player_id, std::int32_t object_id, Cell from, Cell to);
    // A pile as a stored world left it (see MapObjects::restore).
    bool restore_pile(Cell anchor, const std::vector<std::int32_t>& objects) { return _objects_now.restore(anchor, objects); }
    // Connected players only: stall keepers stand in the world but are nobody's session.
    [[nodiscard]] std::size_t player_count() const { return _players.size() - _stalls.size(); }

    // One step from the cell the server has for the player. `now_ms` paces the steps.
    StepOutcome step(std::int64_t id, std::string_view direction, std::int64_t seq, std::int64_t now_ms);
    bool turn(std::int64_t id, std::string_view direction);

    // Moves the monsters and the NPCs that wander, and lets monsters swing; the events of
    // this tick go out with the next view updates. Call at the tick rate.
    void tick(std::int64_t now_ms);
    // A player's push of a monster or another player one cell along push code 0..7
    // (clockwise from east); true when it moved. Only a neighbour can be pushed.
    bool push(std::int64_t pusher_id, bool monster, std::int64_t target_id, std::int64_t direction_code);
    // A player's pickup of `quantity` of a ground pile on its cell or beside it (0 or all of it: the whole pile): what was
    // taken ({item_def_id, quantity, quality}), none when refused. The rest lies on as a new
    // pile, so every viewer hears the smaller count.
    [[nodiscard]] std::optional<engine::Value> take_ground_item(std::int64_t player_id, std::int64_t item_id,
                                                                std::int64_t quantity = 0);
    // A ground pile the player sees (its floor, within its view): {item_def_id, quantity, quality}; none otherwise.
    [[nodiscard]] std::optional<engine::Value> seen_ground_item(std::int64_t player_id, std::int64_t item_id) const;
    // Items a player may throw this far, onto a walkable cell of its floor; a cell holds at
    // most MAX_PILE_ITEMS items and the world at most MAX_DROPPED_ITEMS dropped ones.
    static constexpr int DROP_REACH = 7;
    static constexpr std::size_t MAX_PILE_ITEMS = 8;
    static constexpr std::size_t MAX_DROPPED_ITEMS = 256;
    static constexpr std::int64_t DROPPED_ITEM_BASE_ID = 5'000'000;  // ids of items laid while the world runs
    // Why the player may not drop an item on `cell` ("too_far", "drop_blocked", "tile_full"), empty when it may.
    [[nodiscard]] std::string drop_refusal(std::int64_t player_id, Cell cell) const;
    // Lays an item on the ground (drop_refusal said yes); the new pile's id.
    std::int64_t drop_item(Cell cell, const std::string& def, std::int64_t quantity, const std::string& quality);
    // A player lights or puts out a torch or bonfire beside it; true when its state changed.
    bool toggle_light(std::int64_t player_id, std::int64_t item_id);
    // The player stands alive on `cell`; its next entries say so.
    bool respawn(std::int64_t player_id, Cell cell);
    [[nodiscard]] std::size_t portal_count() const { return _portals.size(); }
    // A stall keeper's stall as "shop_view" describes it: owner, name and slots (nullopt for anyone else).
    [[nodiscard]] std::optional<engine::Value> stall_view(std::int64_t owner_id) const;
    // A keeper's ware at a slot of its stall: the item id and the price; none for anyone else.
    [[nodiscard]] std::optional<std::pair<std::string, std::int64_t>> keeper_ware(std::int64_t owner_id,
                                                                                std::int64_t slot) const;
    // A player's own stall opened (with its name) or closed; its entries carry it from now on,
    // and it takes no step while open. False for an unknown player or a keeper.
    // A new look for the player; viewers who saw the old one get it with their next update.
    bool set_player_outfit(std::int64_t player_id, const engine::Value& outfit);
    bool set_player_shop(std::int64_t player_id, bool open, const std::string& name);
    // The tag shown over a character in a guild (empty: in none); false when it is not in the
    // world or the tag is the one it shows.
    bool set_player_guild_tag(std::int64_t player_id, const std::string& tag);
    [[nodiscard]] bool has_open_shop(std::int64_t player_id) const;
    // A player held where it stands (while it trades): it takes no step until let go.
    void set_player_held(std::int64_t player_id, bool held);
    // What a player wields, as its swings report it: the definition and family of the
    // weapon in each hand (empty: bare). With weapons in both hands the swings alternate.
    struct Wielded {
        std::string main_def, main_family, off_def, off_family;
    };
    void set_player_weapons(std::int64_t player_id, Wielded wielded);
    // A player's use of a skill of the catalog (`skill` is its entry): a skill with a cast
    // time starts a cast and lands when it ends; a ranged or magic skill aimed at a
    // character fires a missile at it; a mobility skill carries the player along its
    // facing; when it lands it does what the rules say of it (damage, heal, condition).
    // A refusal (cooldown, mana, range, a missing target) goes out as "skill_result" and
    // returns false, as does a player not in the world. The events go out with the next tick.
    bool use_skill(std::int64_t player_id, const engine::Value& skill, std::int64_t target_id,
                   std::optional<Cell> target_tile, std::int64_t now_ms);
    // A player's channelled action on the map object at a cell within ACTION_REACH: its
    // bar runs ACTION_MS, and a step taken meanwhile cancels it. False when refused.
    bool start_action(std::int64_t player_id, std::int64_t action_id, Cell at, std::int64_t now_ms);
    static constexpr int ACTION_REACH = 2;
    static constexpr std::int64_t ACTION_MS = 3000;
    // Events that wait for the next tick, and casts under way, are kept up to these.
    static constexpr std::size_t MAX_QUEUED_EVENTS = 512;
    static constexpr std::int64_t MISSILE_MS_PER_CELL = 70;
    static constexpr std::int64_t CHAIN_JUMP_MS = 180;  // how long one jump of a chain shows
    // How far a mobility skill carries its user.
    static constexpr int DASH_CELLS = 2;
    static constexpr const char* PLAY_DEAD_SKILL = "playdead";
    // An aggressive monster two to four cells from its prey in a straight line winds up a
    // charge this long, then lands beside it; it charges again only after the pause.
    static constexpr std::int64_t CHARGE_CAST_MS = 1000;
    static constexpr std::int64_t CHARGE_PAUSE_MS = 8000;
    // The kind of an NPC in the world ("elder"), empty for an unknown id.
    [[nodiscard]] std::string npc_kind(std::int64_t npc_id) const;
    // The cell an NPC stands on; none for an unknown id.
    [[nodiscard]] std::optional<Cell> npc_cell(std::int64_t npc_id) const;
    static constexpr std::int64_t NPC_STEP_MS = 1000;
    // A player's attack on a monster: it swings at its attack interval while beside it
    // until either dies or another target is chosen. Target 0 stops. False when refused.
    bool attack(std::int64_t player_id, std::int64_t monster_id);
    [[nodiscard]] std::optional<PlayerState> player_state(std::int64_t id) const;
    // Drains what changed for each player since the last call (one entry per changed player).
    [[nodiscard]] std::vector<PlayerChange> take_changes();
    // A monster's death, once for each player who wounded it: what its quests and bestiary count.
    struct Kill {
        std::int64_t player_id = 0;
        std::string monster;  // the kind's id
        std::int64_t monster_entity = 0;  // the fallen monster itself
    };
    static constexpr std::size_t MAX_PENDING_KILLS = 4096;
    [[nodiscard]] std::vector<Kill> take_kills() { return std::exchange(_kills, {}); }
    struct MonsterInfo {
        std::int64_t id = 0;
        std::string kind;
        std::int64_t level = 1, hp = 0;
        Cell cell, home;
        bool dead = false;
    };
    [[nodiscard]] std::vector<MonsterInfo> monsters() const;
    // A living monster's cell; none for a dead or unknown one.
    [[nodiscard]] std::optional<Cell> monster_cell(std::int64_t id) const;
    // The monster a player attacks, 0 for none.
    [[nodiscard]] std::int64_t target_of(std::int64_t player_id) const;
    // Living players (no stall keepers) on the cell's floor within `radius`, with their cells.
    [[nodiscard]] std::vector<std::pair<std::int64_t, Cell>> players_near(Cell at, int radius) const;
    // The dead ones, the same way (world_sim_skills.cpp).
    [[nodiscard]] std::vector<std::pair<std::int64_t, Cell>> dead_players_near(Cell at, int radius) const;
    // A character whose cast is under way (a step cuts a player's short).
    [[nodiscard]] bool casting(std::int64_t id) const { return _casts.contains(id); }
    // Spends a point: "" when done, else the refusal ("no_points", "unknown_stat", "unknown_skill", "max_level").
    std::string upgrade_stat(std::int64_t player_id, const std::string& stat);
    // A skill whose id begins with "job_" spends a job point and may be learnt from level 0
    // when `max_level` (the catalog's) says it exists; any other must be known already.
    std::string upgrade_skill(std::int64_t player_id, const std::string& skill_id, std::int64_t max_level);
    // A profession taken through its quest (world_sim_professions.cpp): the derived statistics
    // follow its rules at once. False for an unknown player.
    bool set_profession(std::int64_t player_id, const std::string& profession);
    // One rank more of a skill whose price the caller has already taken; "" when done, else
    // "no_player" or "max_level" (at `max_rank`).
    std::string raise_skill(std::int64_t player_id, const std::string& skill_id, std::int64_t max_rank);
    // Job experience earned by a job's work; the job levels it gained (each grants job points).
    std::int64_t add_job_experience(std::int64_t player_id, std::int64_t gained);
    // Base experience from outside a fight (a quest's reward); the levels it gained.
    std::int64_t add_experience(std::int64_t player_id, std::int64_t gained);
    // Staff actions (world_sim_staff.cpp). A player set down elsewhere: its own next entry
    // carries the cell as a correction it must follow (`teleport`); false for an unknown one.
    bool teleport_player(std::int64_t player_id, Cell cell);
    // A free walkable cell beside `at` on its floor (no blocker on it), nearest first; none when all are taken.
    [[nodiscard]] std::optional<Cell> free_cell_beside(Cell at) const;
    // A monster of a content kind (a "monsters" or "monster_areas" entry) on a free cell beside `at`:
    // its id, or none when no cell is free or the world holds its most monsters.
    std::optional<std::int64_t> summon_monster(const engine::Value& kind, Cell at);
    // Monsters of a wave event (world_sim_staff.cpp): one of a content kind on `at`, else on
    // a free cell beside it, that never comes back after its death (its corpse leaves the
    // world once cleared away); none when there is no room.
    std::optional<std::int64_t> place_event_monster(const engine::Value& kind, Cell at);
    enum class Presence { ALIVE, DEAD, GONE };  // gone: cleared away, taken out, or never there
    [[nodiscard]] Presence monster_presence(std::int64_t id) const;
    // Takes a monster out of the world at once; its viewers see it leave with their next update.
    bool remove_monster(std::int64_t id);
    // While on, nothing wounds the player.
    bool set_godmode(std::int64_t player_id, bool enabled);
    [[nodiscard]] bool godmode(std::int64_t player_id) const { return _godmode.contains(player_id); }
    // Statistics a staff member set: each present value replaces the world's (health and
    // mana kept within the derived maxima). False for an unknown player.
    struct StaffStats {
        std::optional<std::int64_t> level, experience, hp, mana, job_level;
        std::vector<std::pair<std::string, std::int64_t>> attributes;
    };
    bool set_staff_stats(std::int64_t player_id, const StaffStats& stats);
    // Something in the world that answers to a name (any case): a player, an NPC or a living
    // monster. Its cell and the name as shown; players first, then NPCs, then monsters.
    struct Named {
        Cell cell;
        std::string name;
        std::int64_t id = 0;
    };
    [[nodiscard]] std::optional<Named> find_named(std::string_view query, std::int64_t except_player) const;
    // The living player after `after` by id (wrapping), skipping `except`; none when there is none.
    [[nodiscard]] std::optional<Named> next_player(std::int64_t after, std::int64_t except) const;
    static constexpr std::size_t MAX_SUMMONED = 32;
    // The `aoi_update` body for one player, or nullopt when nothing changed in its view (world_sim_views.cpp).
    // After prepare_views(), and until the world next changes, several threads may build the
    // updates of different viewers at once: each touches only its viewer's own record.
    // `encoded`: the deltas other viewers share go in as the bytes prepare_views() encoded (for
    // a binary wire, which splices them in); else as values.
    [[nodiscard]] std::optional<engine::Value> view_update(std::int64_t viewer_id, bool encoded = false);
    // The binary wire's bytes of one entry of an update's list (0 players, 1 monsters, 2 npcs,
    // 3 items, EVENT_LIST events); empty when it cannot be encoded (the value goes in instead).
    using EntryEncoder = std::function<std::string(int list, const engine::Value& entry)>;
    // The same bytes straight from the entry's fields (appended to `out`); false when they
    // cannot be made (the value goes to the EntryEncoder instead).
    using FieldsEncoder = std::function<bool(int list, const EntryFields& entry, std::string& out)>;
    static constexpr int EVENT_LIST = 4;
    // Builds what every viewer's update shares (the deltas of the changed entities and the
    // tick's events) once, and with an encoder their bytes too, so no viewer encodes them again.
    // The encoder is kept until the next call: encoded updates build their lists as bytes with
    // it (each list one binary value holding its count and items, as the binary wire carries it).
    // With `fields`, the entries are written to bytes from their fields, never made as values
    // first; `values` false: no viewer reads values (every one is on the binary wire), so none
    // is made for an entry whose bytes were.
    void prepare_views(const EntryEncoder& encode = {}, const FieldsEncoder& fields = {}, bool values = true);

    [[nodiscard]] static std::optional<std::pair<int, int>> direction_offset(std::string_view direction);
    // Watching (world_sim_watch.cpp): a viewer whose updates tell what is around another
    // character (a player, or an NPC by its entity id) instead of around itself; its own
    // entry still comes first. While the watched one is not in the world the view is its own.
    void set_view_focus(std::int64_t viewer_id, std::int64_t player_id, std::int64_t npc_id = 0);
    void clear_view_focus(std::int64_t viewer_id) { _focus.erase(viewer_id); }
    // The NPC of a content kind ("elder") in the world: its entity id and cell; none when absent.
    [[nodiscard]] std::optional<std::pair<std::int64_t, Cell>> npc_of_kind(std::string_view kind) const;

    // Instances (a dungeon's run) hold a map of their own: the id its updates name.
    void set_map_id(std::int64_t id) { _map_id = id; }
    [[nodiscard]] std::int64_t map_id() const { return _map_id; }
    // The player's next update names the map again and tells its view afresh (it came from another map).
    void announce_map(std::int64_t player_id);
    // The game events of the last tick, with their cells.
    [[nodiscard]] const std::vector<std::pair<Cell, engine::Value>>& tick_events() const { return _tick_events; }

private:
    std::int64_t _map_id = 1;
    // PILE is no entity: a changed pile of map objects, keyed by its place in MapObjects::changed().
    enum class Kind { PLAYER, MONSTER, NPC, ITEM, PILE };
    struct Entity {
        Kind kind = Kind::PLAYER;
        std::int64_t id = 0;
        Cell cell;
        std::string facing = "S";
        std::uint64_t version = 1;  // bumped on every change a viewer must hear of
        std::uint32_t slot = 0;     // its place in every viewer's record, given by index_near()
        bool outfit_changed = false;  // the look was changed since it entered
        bool guild_tag_changed = false;  // so was its guild's tag (or it joined or left one)
        engine::Value full;         // the first snapshot a viewer gets, less position and facing
        // players
        std::int64_t last_seq = 0;
        std::int64_t last_step_ms = 0;  // the duration of the step last taken; 0 after a refused one
        double step_budget = STEP_BURST;
        std::int64_t budget_at_ms = 0;
        // monsters and wandering NPCs
        Cell home;
        std::int64_t next_move_ms = 0;
        int wander = 0;  // NPCs: cells from home they may walk (0: they stand)
        std::int64_t next_swing_ms = 0;
        std::uint64_t swings = 0;
        // players: moved by a portal; the next view update announces the map again
        bool map_changed = false;
        // players: set down by staff; the own next entry tells the client to follow
        bool teleported = false;
        // players: lying down as if dead (play dead) until they step, use a skill or press it again
        bool playing_dead = false;
        std::int64_t next_charge_ms = 0;
        // the fight: both kinds
        std::int64_t hp = 0, max_hp = 0, mana = 0;
        bool dead = false;
        std::int64_t target = 0;         // players: the monster attacked; monsters: the player that provoked it
        std::int64_t combat_until_ms = 0;  // players: in combat until then
        // monsters
        const MonsterKind* monster_kind = nullptr;
        std::vector<std::pair<std::int64_t, std::int64_t>> damage_by;  // (player, damage), for the experience
        bool hidden = false;             // a corpse gone from view, waiting for its respawn
        bool respawns = true;            // false: an event's monster, gone for good once cleared away
        std::int64_t cleanup_at_ms = 0, respawn_at_ms = 0;
        // players
        std::string profession;
        Progress progress;
        std::vector<std::pair<std::string, std::int64_t>> attributes;
        engine::Value skills = engine::Value::object();
        std::int64_t next_regen_ms = 0;
        bool stats_dirty = false, position_dirty = false, was_in_combat = false;
        std::int64_t gold_earned = 0, experience_gained = 0;
        std::map<std::string, std::int64_t> cooldowns;  // skill -> when it may be used again
        Wielded wielded;
        // both kinds: what afflicts it
        struct Affliction {
            const ConditionRules* rules = nullptr;
            std::int64_t until_ms = 0, value = 0, next_tick_ms = 0, source_id = 0;
        };
        std::vector<Affliction> conditions;
    };
    struct Portal {
        Cell at;
        Cell to;
    };
    // (kind, id) in one number: kinds apart by far more than any id.
    using Key = std::int64_t;
    static Key key_of(Kind kind, std::int64_t id) { return (static_cast<std::int64_t>(kind) << 56) | id; }
    struct Known;  // what one viewer was told (world_sim.cpp)
    // A healing field on the ground (world_sim_fields.cpp): the first to step on it is healed.
    struct HealingField {
        std::int64_t id = 0, owner_id = 0;
        Cell cell;
        std::int64_t until_ms = 0, heal = 0;
    };
    static constexpr std::size_t MAX_HEALING_FIELDS = 64;
    static constexpr std::size_t MAX_FIELDS_PER_OWNER = 3;
    void lay_healing_field(const Entity& owner, Cell at, const SkillEffect& effect, std::int64_t now_ms);
    // Triggers the fields something living stands on and drops the expired.
    void fields_tick(std::int64_t now_ms);
    [[nodiscard]] engine::Value healing_fields_on(std::int64_t floor) const;
    std::vector<HealingField> _healing_fields;
    std::int64_t _next_field_id = 1;
    std::uint64_t _fields_version = 1;

    [[nodiscard]] bool occupied_by_blocker(Cell cell) const;
    // Every change of a player's cell goes through here, so the store hears of each.
    void place(Entity& player, Cell cell);
    // The fight (world_sim_combat.cpp).
    [[nodiscard]] DerivedStats derived(const Entity& player) const;
    [[nodiscard]] Fighter fighter(const Entity& e) const;
    [[nodiscard]] SwingRolls roll();
    void swing(Entity& attacker, Entity& defender, std::int64_t now_ms);
    void wound(Entity& victim, std::int64_t attacker_id, std::int64_t amount, std::int64_t now_ms);
    // Conditions (world_sim_conditions.cpp).
    static constexpr std::size_t MAX_CONDITIONS = 8;
    // `sequence`, when an object, rides on the event (the multi-hit strike that laid it).
    void afflict(Entity& target, const ConditionChance& condition, std::int64_t source_id, std::int64_t now_ms,
                 const engine::Value& sequence = engine::Value());
    void conditions_tick(Entity& e, std::int64_t now_ms);
    [[nodiscard]] engine::Value conditions_value(const Entity& e) const;
    [[nodiscard]] double pace_factor(const Entity& e) const;
    // What a landed skill does to its targets and its caster.
    // A multi-hit strike on one target lands as `hit_count` damage events of the sequence
    // `sequence_id`, its condition naming the sequence too.
    void resolve_skill(Entity& caster, const std::string& skill_id, std::int64_t target_id, std::optional<Cell> tile,
                       int radius, std::int64_t now_ms, std::int64_t sequence_id = 0);
    void strike_in_sequence(const Entity& caster, Entity& target, const SkillEffect& effect, std::int64_t amount,
                            std::int64_t sequence_id, std::int64_t now_ms);
    // Why the player may not use the skill now ("cooldown", "mana", "range", "dead_target"), empty when it may.
    [[nodiscard]] std::string skill_refusal(const Entity& player, const engine::Value& skill, std::int64_t target_id,
                                            std::optional<Cell> tile, std::int64_t now_ms) const;
    std::int64_t _now_ms = 0;  // the last tick's time, for what entries say is left
    void monster_dies(Entity& monster, std::int64_t now_ms);
    void player_dies(Entity& player);
    void fight_tick(std::int64_t now_ms);
    void drop_loot(const MonsterKind* kind, Cell at, std::int64_t killer);
    [[nodiscard]] std::int64_t swing_interval(const Entity& e) const;
    [[nodiscard]] bool safe(Cell cell) const { return _rules.safe_zone(_map.zone_at(cell)); }
    [[nodiscard]] engine::Value entry_for(const Entity& e, bool full, bool own) const;
    void fill_entry(const Entity& e, bool full, bool own, EntryFields& entry) const;
    // What a change of `e` tells every other viewer: the same for all of them, so built once a
    // version by prepare_views(); one it did not build is made afresh, never cached.
    // Null when prepare_views() did not build this version.
    struct Delta;
    [[nodiscard]] static const engine::Value* shared_of(const Delta* delta, const Entity& e, bool encoded);
    struct Delta {
        std::uint64_t version = 0;
        engine::Value entry;
        engine::Value bytes;  // the entry encoded (a binary value), or null
        // The first sight's entry in bytes, shared by every viewer that sees the entity anew in
        // one pass of the near index at this version: made by the first of them, under its lock
        // of _full_locks. Never kept past the pass (some fields change with time alone).
        mutable std::uint64_t full_pass = 0, full_version = 0;
        mutable engine::Value full;
    };
    // The shared first-sight bytes of `e` (with its delta), or null when its fields cannot be
    // written so (the viewer's own entry is then made as before).
    [[nodiscard]] const engine::Value* full_of(const Delta& delta, const Entity& e) const;
    mutable std::array<std::mutex, 32> _full_locks;
    std::unordered_map<Key, Delta> _deltas;
    EntryEncoder _encode;  // the last prepare_views()'s
    FieldsEncoder _encode_fields;
    // Where everything stood when prepare_views() ran, by floor and block of cells, so an update
    // looks only at the blocks its view overlaps. Anything that moves, adds or removes an entity
    // drops it; the next update then indexes the world afresh (as before the first prepare_views()).
    // An entity as the near index holds it: its place in the whole lists' order, and the delta
    // prepare_views() built for it (nothing erases one while the index stands).
    struct Nearby {
        std::uint32_t order = 0;
        const Entity* entity = nullptr;
        const Delta* delta = nullptr;
    };
    struct Near {
        bool ready = false;
        std::size_t players = 0, others = 0;
        std::unordered_map<std::uint64_t, std::vector<Nearby>> blocks;
        // By the blocks a view overlaps (floor, first and last block across, first and last down):
        // what stands in them, in order, gathered by the first update of the pass that needs it
        // (the view threads share the gathering).
        struct View {
            mutable std::once_flag gathered;
            mutable std::vector<Nearby> near;
        };
        std::map<std::array<int, 5>, View> views;
    };
    using NearRange = std::array<int, 5>;
    [[nodiscard]] static NearRange near_range(Cell centre);
    void gather_near(const NearRange& range, std::vector<Nearby>& out) const;
    // What stands near a view centred here, in order: prepared, else gathered into `scratch`.
    [[nodiscard]] const std::vector<Nearby>& near_of(Cell centre, std::vector<Nearby>& scratch) const;
    static constexpr int NEAR_BLOCK_SHIFT = 4;  // blocks of 16 x 16 cells
    Near _near;
    void index_near();
    void views_moved() { _near.ready = false; }
    [[nodiscard]] bool near_current() const {
        return _near.ready && _near.players == _players.size() && _near.others == _others.size();
    }
    // Each entity's slot, kept while it stays in the world (index_near() gives and frees them);
    // a slot freed is given again, and a viewer that held it hears its old entity left. Its
    // generation counts the times it was freed: a player who left and came back between two
    // passes holds a slot of another generation, even the same one, and is told whole again.
    struct Slots {
        std::unordered_map<Key, std::uint32_t> of;
        std::vector<Key> keys;            // by slot; NO_KEY when free
        std::vector<std::uint64_t> pass;  // by slot: the index pass that last saw it
        std::vector<std::uint32_t> generation;  // by slot
        std::vector<std::uint32_t> free;
        std::uint64_t passes = 0;
    };
    static constexpr Key NO_KEY = -1;
    Slots _slots;
    std::uint32_t slot_for(Key key);
    void release_slot(Key key);  // the entity left the world: its slot is free now
    // The tile piles of these cells, as an update's "tiles" lists them.
    [[nodiscard]] engine::Value piles_at(const std::vector<Cell>& cells) const;
    void move_monster(Entity& monster, std::int64_t now_ms);
    void move_npc(Entity& npc, std::int64_t now_ms);
    [[nodiscard]] bool free_for_step(Cell to) const;
    Entity* find(Kind kind, std::int64_t id);
    [[nodiscard]] const Entity* find_const(Kind kind, std::int64_t id) const;
    [[nodiscard]] bool beside(const Entity& a, const Entity& b) const;
    // A cast under way: it lands (skill_use with its cast id) when due.
    struct PendingCast {
        std::int64_t player_id = 0;  // the caster: a player, or a charging monster
        std::int64_t cast_id = 0;
        std::int64_t due_ms = 0;
        std::int64_t target_id = 0;
        std::int64_t cooldown_ms = 0;
        std::string skill_id;
        std::optional<Cell> tile;  // the area's centre; a charge's line end
        std::string missile;       // the projectile picture it looses at its target, if any
        int radius = 0;            // an area skill's reach around its tile
        std::int64_t duration_ms = 0;  // its whole cast time, for the snapshots of the caster's entry
        bool revives = false;          // it raises its dead target when it lands
    };
    void queue_event(Cell at, engine::Value event);
    // An event of the fight: with this tick's updates while the tick runs, else with the next.
    void emit(Cell at, engine::Value event);
    // The data of a melee_attack event: the floor, the attack kind and the striking hand's weapon.
    engine::Value swing_data(Entity& attacker);
    // Extends a chain skill's list of the struck from its first target and sends its jumps.
    void chain_on(const Entity& caster, std::vector<std::int64_t>& struck, const SkillEffect& effect);
    bool _in_tick = false;
    void land_skill(std::int64_t player_id, const std::string& skill_id, const std::string& missile, std::int64_t target_id,
                    std::optional<Cell> tile, std::int64_t cooldown_ms, std::int64_t cast_id, int radius = 0);
    void land_due_casts(std::int64_t now_ms);
    // The `active_skill_cast` of a caster's entry while its cast runs; null otherwise.
    [[nodiscard]] engine::Value cast_snapshot(const Entity& e) const;
    // A step cuts the player's cast short.
    void cancel_cast_on_move(Entity& player);
    // A landed resurrection: the dead player stands again where it lies, with half its health.
    void revive(const Entity& caster, std::int64_t target_id);
    // Moves the player up to `cells` along its facing; the use reports the relocation.
    void relocate(Entity& player, const std::string& skill_id, std::int64_t cooldown_ms, int cells = DASH_CELLS);
    // A charge: up to `cells` straight at a target on the same floor (stopping beside it), else
    // along the facing.
    void charge_at(Entity& player, const std::string& skill_id, std::int64_t target_id, std::int64_t cooldown_ms, int cells);
    // Lies down or stands up again; the entry of every viewer says which.
    void toggle_play_dead(Entity& player, const std::string& skill_id, std::int64_t cooldown_ms);
    void stand_up(Entity& player);
    // True when the monster started a charge at its prey (it then stands still until it lands).
    bool start_charge(Entity& monster, const Entity& prey, int distance, std::int64_t now_ms);
    void land_charge(Entity& monster, const PendingCast& cast);
    [[nodiscard]] const Entity* character(std::int64_t id) const;
    std::vector<std::pair<Cell, engine::Value>> _queued_events;
    std::map<std::int64_t, PendingCast> _casts;  // by player or monster (their ids never meet)
    std::map<std::int64_t, std::int64_t> _actions;  // player -> when its channelled action ends
    std::int64_t _next_cast_id = 1;
    std::int64_t _next_sequence_id = 1;  // multi-hit strikes

    const WorldMap& _map;
    MapObjects _objects_now{_map};
    std::mt19937_64 _random;
    GameRules _rules;
    std::deque<MonsterKind> _scaled_kinds;  // the kinds of monsters living far from town (stable addresses)
    static constexpr std::int64_t SCALE_CELLS = 50;
    const MonsterKind* scaled_kind(const MonsterKind* base, std::int64_t distance);
    std::map<std::int64_t, Entity> _players;
    std::vector<Kill> _kills;
    // Stall keepers (players without a connection whose stall stands open): id -> the content's entry.
    std::map<std::int64_t, engine::Value> _stalls;
    std::vector<Entity> _others;  // monsters, NPCs and items
    std::set<std::int64_t> _godmode;  // players nothing wounds
    std::size_t _summoned = 0;        // monsters staff added
    // The highest monster id ever given: a monster taken out never lends its id to a new one.
    std::int64_t _highest_monster_id = 0;
    [[nodiscard]] std::int64_t new_monster_id();
    // A monster of a content kind standing at home on `cell`, as staff bring them.
    [[nodiscard]] Entity staff_monster(const engine::Value& kind, Cell cell);
    std::int64_t _next_dropped_item = 0;  // piles laid by drops and part pickups
    std::vector<Portal> _portals;  // stepping on `at` takes a player to `to`, as a change of map
    // The game events of the last tick, with the cell they happened on (viewers near it hear them).
    std::vector<std::pair<Cell, engine::Value>> _tick_events;
    std::vector<engine::Value> _event_bytes;  // each of them encoded by prepare_views() (binary), or null
    std::unordered_map<std::int64_t, std::unique_ptr<Known>> _known;  // by viewer
    std::set<std::int64_t> _held;  // players held where they stand
    // viewer -> what its view follows: (the watched player, or 0 and the NPC's entity id)
    std::unordered_map<std::int64_t, std::pair<std::int64_t, std::int64_t>> _focus;
    // The cell a viewer's update is built around (world_sim_watch.cpp).
    [[nodiscard]] Cell view_centre(const Entity& viewer) const;
};

}  // namespace lw
