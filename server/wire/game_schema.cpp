// The local world's message set. Fields the client names are declared as
// it names them; messages whose fields the client passes on unread share the
// generic record "Payload".

#include "server/wire/server_wire.h"

namespace lwwire {

namespace {

// The name stands for the record in build's calls, but the field lists of the tables spell it out
// as text, as in "list<Payload>". Renaming it means changing both.
constexpr const char* PAYLOAD = "Payload";
// The derived statistics that are not whole numbers, beside the integers of `stats`.
#define DERIVED_REALS                                                                                   \
    "hp_regen?:f64 mana_regen?:f64 crit_chance?:f64 crit_damage?:f64 hit_chance?:f64 dodge_chance?:f64 " \
    "attack_speed?:f64 cooldown_reduction?:f64"

// Server messages that the client hands on whole.
const char* const PASSED_ON[] = {"friend_request_event", "guild_invite_event"};

// Client requests, "name" then its fields ("-" for none).
const char* const REQUESTS[][2] = {
    {"get_players", "-"}, {"select_player", "player_id:int"}, {"spawn_request", "-"}, {"client_ready", "-"},
    {"get_channels", "-"}, {"select_channel", "channel_id:int"}, {"ping", "timestamp:int"},
    {"client_update_now", "-"}, {"move", "direction:str seq:int"}, {"turn", "direction:str"}, {"sit", "-"},
    {"push_monster", "monster_id:int direction:int"}, {"push_player", "target_player_id:int direction:int"},
    {"attack", "target_id!:int target_type!:str"},
    {"use_skill", "skill_id:str target_id!:int target_tile_set:bool target_x!:int target_y!:int"},
    {"respawn", "option:str"},
    {"action", "action_id:int x!:int y!:int z!:int target_id:int object_id:int"},
    {"move_object", "object_id:int x!:int y!:int z!:int to_x!:int to_y!:int"},
    {"team_ping", "kind:str x!:int y!:int z!:int map_id:int"},
    {"minigame_hit", "session_id:int round:int marker_position!:f64"},
    {"use_item", "item_id:str iid:int ground_id:int target_x!:int target_y!:int target_tile_set:bool"},
    {"pickup_item", "item_id:int to:ItemLocation quantity:int"},
    {"drop_item", "from:ItemLocation x!:int y!:int quantity:int"},
    {"move_ground_item", "item_id:int x!:int y!:int quantity:int"},
    {"inventory_move", "from:ItemLocation to:ItemLocation quantity:int"},
    {"socket_item", "source:ItemLocation target:ItemLocation"}, {"combine_items", "items:list<ItemLocation>"},
    {"inspect_item", "loc:ItemLocation item_id:int purpose:str"}, {"depot_close", "-"},
    {"craft_open", "job_id:str"}, {"craft_select", "recipe_id:str"}, {"craft", "recipe_id:str"},
    {"craft_close", "-"}, {"update_hotbar", "hotbar:list<str>"},
    {"update_hotkeys", "layout:int bindings:list<Binding>"}, {"upgrade_stat", "stat:str"},
    {"upgrade_skill", "skill_id:str"}, {"choose_profession", "quest_id:int profession_id:str"},
    {"set_outfit", "outfit_id:str head:color body:color legs:color feet:color"},
    {"refresh_outfit_access", "-"}, {"chat", "message:str channel:str"},
    {"party_create", "name:str"}, {"party_invite_request", "target_name:str"}, {"party_accept", "sender_name:str"},
    {"party_decline", "sender_name:str"}, {"party_leave", "-"}, {"party_kick", "target_name:str"},
    {"party_promote", "target_name:str"}, {"party_update_settings", "name:str xp_share:str loot_share:str"},
    {"guild_create", "name:str tag:str"}, {"guild_invite_request", "target_name:str"},
    {"guild_invite_accept", "guild_id:int"}, {"guild_invite_decline", "guild_id:int"}, {"guild_leave", "-"},
    {"guild_kick", "target_id:int"}, {"guild_promote", "target_id:int"}, {"guild_demote", "target_id:int"},
    {"guild_transfer", "target_id:int"}, {"guild_disband", "-"}, {"guild_request", "-"},
    {"guild_list_request", "-"}, {"guild_update_profile", "tag:str description:str"},
    {"guild_set_contribution", "contribution_percent!:int"}, {"guild_stash_request", "-"},
    {"guild_stash_close", "-"}, {"guild_set_stash_permission", "target_id:int allowed:bool"},
    {"friend_request", "target_name:str"}, {"friend_accept", "account_id:int"}, {"friend_remove", "account_id:int"},
    {"friend_list_request", "-"}, {"ranking_request", "mode:str"}, {"player_search", "query:str"},
    {"shop_open", "name:str"}, {"shop_list_item", "iid:int slot!:int price!:int"}, {"shop_unlist", "slot!:int"},
    {"shop_browse", "owner_id:int"}, {"shop_buy", "owner_id:int slot!:int"}, {"shop_close", "-"},
    {"trade_request", "target_id:int"}, {"trade_respond", "from_id:int accept:bool"},
    {"trade_offer_item", "iid:int slot!:int"}, {"trade_remove_item", "slot!:int"},
    {"trade_set_gold", "amount!:int"}, {"trade_confirm", "-"}, {"trade_cancel", "-"},
    {"npc_talk_request", "npc_id:int topic_id:str"}, {"npc_trade_request", "npc_id:int"},
    {"npc_buy_request", "npc_id:int item_id:str quantity:int"}, {"npc_sell_request", "npc_id:int iid:int"},
    {"npc_sell_all_request", "npc_id:int"}, {"npc_bank_request", "npc_id:int"},
    {"npc_bank_deposit", "npc_id:int amount:int"}, {"npc_bank_withdraw", "npc_id:int amount:int"},
    {"npc_bank_transfer", "npc_id:int to_name:str amount:int"}, {"npc_travel_request", "npc_id:int"},
    {"npc_travel_to", "npc_id:int destination_id:str"}, {"npc_dungeon_request", "npc_id:int"},
    {"npc_dungeon_enter", "npc_id:int dungeon_id:str"}, {"dungeon_ready_vote", "accept:bool"},
    {"dungeon_leave", "-"}, {"dungeon_replay", "-"},
    {"notice_board_dungeon_enter", "dungeon_id:str x!:int y!:int z!:int object_id!:int"},
    {"notice_board_quest_accept", "quest_id:int x!:int y!:int z!:int object_id!:int"},
    {"quest_abandon", "quest_id:int"}, {"quest_event", "event:str target:str"},
    {"gm_command", "command:str x:int y:int z:int map_id:int target_name:str player_id:int item_id:str "
                   "quantity:int monster_id:str count:int enabled:bool paused:bool hour:f64 duration_s:int "
                   "reason:str value:str day_duration_seconds:f64 stats:map<str,int> item_def_id:str amount!:int "
                   "query:str duration:str plan:GmEventPlan npc:str"},
};

// Server messages with the fields the client reads.
const char* const ANSWERS[][2] = {
    {"players_list", "players:list<PlayerData>"},
    {"player_ready", "player:PlayerData held_channel_id:int held_seconds_left:int held_dungeon:bool"},
    {"player_spawned", "player:PlayerData position:Position chunks:list<str> world_clock:WorldClockState "
                       "server_unix_now:int channel_id:int is_gm:bool map_name:str conn:str"},
    {"channels_list", "channels:list<Channel>"},
    {"channel_selected", "channel_id:int id:int player_count:int players:int pvp:bool name:str"},
    {"character_held", "channel_id:int seconds_left:int dungeon:bool"},
    {"notice", "key:str kind:str params:list<union:Param>"},
    {"aoi_update", "map:MapInfo tiles:list<TilePile> players:list<PlayerDelta> monsters:list<MonsterSnapshot> "
                   "npcs:list<NpcSnapshot> items:list<GroundItemSnapshot> healing_fields:list<HealingField> "
                   "events:list<GameEvent> removals:list<Removal>"},
    {"world_clock_update", "world_clock:WorldClockState server_unix_now:int"},
    // "?": a zero that is sent is kept apart from an absent key, which keeps the value in force.
    {"minigame_started", "session_id:int action_id:int round:int hits?:int required_hits?:int target_start?:f64 "
                         "target_width?:f64 travel_ms?:int timeout_ms?:int"},
    {"minigame_update", "session_id:int round?:int hits?:int required_hits?:int target_start?:f64 target_width?:f64 "
                        "travel_ms?:int timeout_ms?:int hit?:bool"},
    {"minigame_closed", "session_id:int result:str hits?:int required_hits?:int"},
    // Stalls: the own one as opened, a browsed one, and the answer to a stall request.
    {"shop_opened", "name:str slots:list<ShopSlotEntry>"},
    {"shop_view", "owner_id:int name:str slots:list<ShopSlotEntry>"},
    {"shop_result", "ok:bool reason:str"},
    // The NPC services and the trade between players, each with its own fields; gold and a bank
    // balance at 0 are news, never left out.
    {"npc_trade_response", "npc_id:int sells:list<NpcTradeOffer> buys:list<NpcTradeOffer> gold!:int"},
    {"npc_trade_result", "ok:bool reason:str gold!:int"},
    {"npc_bank_result", "ok:bool op:str bank!:int gold!:int reason:str"},
    {"npc_travel_response", "npc_id:int destinations:list<TravelDestination> origin:TravelOrigin gold!:int"},
    {"npc_travel_result", "ok:bool reason:str"},
    {"trade_invite", "from_id:int from_name:str"},
    {"trade_opened", "partner_id:int partner_name:str"},
    {"trade_update", "mine:TradeOffer theirs:TradeOffer gold!:int"},
    {"trade_result", "ok:bool reason:str"},
    {"trade_closed", "reason:str"},
    // Hit points and mana at 0 are news (a death, a spent pool): never left out.
    {"player_stats_update", "hp!:int mana!:int level:int stats:map<str,int> skills:map<str,int> profession:str "
                            "main_skill:str active_conditions!:list<StatusCondition> " DERIVED_REALS},
    // Only the places that changed: an entry without an item empties its place.
    {"inventory_update", "gold?:int inv:list<InvSlotChange> equipment:list<EquipSlotChange> capacities:list<int> "
                         "error:str"},
    {"combine_result", "ok:bool quality:str reason:str"},
    // The details of one instance, for a tooltip or a Look.
    {"item_info", "iid:int def:str count:int quality:str sockets:int socketed:list<str> purpose:str"},
    {"depot_update", "slots:int cols:int overflow:int error:str tabs:map<int,map<int,WireItem>>"},
    {"guild_stash_update", "slots:int cols:int can_withdraw:bool error:str tabs:map<int,map<int,WireItem>>"},
    {"craft_update", "job_id:str recipe_id:str slots:list<CraftSlot> ready:bool error:str"},
    {"craft_result", "ok:bool item_id:str count:int reason:str"},
    {"depot_closed", "reason:str"}, {"craft_closed", "-"}, {"item_used", "item_id:str iid:int kind:str"},
    {"exp_reward", "base_exp:int job_exp:int"},
    {"npc_talk_response", "npc_id:int name_key:str text_key:str params:list<union:Param> has_trade:bool "
                          "has_travel:bool has_bank:bool has_dungeons:bool topics:list<NpcTopic>"},
    // Dungeon runs: the keeper's list and the answers to an entry, the party's vote, the run's
    // progress and its summary. A zero is news in every count and time.
    {"npc_dungeon_response", "npc_id:int in_party:bool leader:bool dungeons:list<DungeonListing>"},
    {"npc_dungeon_result", "ok:bool reason:str player:str"},
    {"dungeon_ready", "kind:str name_key:str expires_in_ms!:int members:list<DungeonReadyMember>"},
    {"dungeon_ready_result", "ok:bool reason:str player:str"},
    {"dungeon_state", "dungeon_id:str name_key:str completed:bool elapsed_ms!:int time_limit_ms!:int return_in_ms!:int "
                      "bosses_killed!:int bosses_total!:int require_all_monsters:bool monsters_killed!:int "
                      "monsters_total!:int"},
    {"dungeon_complete", "dungeon_id:str name_key:str return_in_ms!:int stats:DungeonStats rewards:DungeonRewardTotals "
                         "members:list<DungeonSummaryMember>"},
    {"dungeon_left", "-"}, {"ranking_response", "mode:str players:list<Payload>"},
    {"friend_list_response", "friends:list<Payload> requests:list<Payload>"},
    {"friend_presence_event", "account_id:int online:bool channel_id:int name:str"},
    {"friend_request_sent", "target_name:str"}, {"friend_error", "code:str"},
    {"party_invite_event", "sender_name:str party_name:str"},
    {"party_update_event", "id!:int name:str leader_id:int members:list<PartyMember> settings:map<str,str>"},
    {"guild_invites_event", "invites:list<Payload>"}, {"guild_list_event", "guilds:list<GuildEntry>"},
    {"guild_update_event", "id!:int name:str tag:str description:str level:int experience:int next_level_experience:int "
                           "capacity:int my_contribution_percent:int my_rank:int creation_cost:int members:list<GuildMember>"},
    {"guild_error", "code:str"}, {"guild_invite_sent", "target_name:str"}, {"team_ping_rejected", "reason:str"},
    {"team_ping", "id:int kind:str x!:int y!:int z!:int map_id!:int channel_id!:int player_id:int player_name:str "
                  "created_at_ms!:int expires_at_ms!:int"},
    {"moderation_notice", "key:str params:list<union:Param>"},
    {"client_update_available", "version:str disconnect_in_seconds:int"},
    {"version_refused", "key:str params:list<union:Param>"},
    {"gm_player_stats", "stats:GmStats speed:f64 is_online:bool"}, {"gm_godmode", "enabled:bool"},
    // The staff service's answers, each with its own fields.
    {"gm_give_item_result", "ok:bool amount:int requested:int reason:str"},
    {"gm_teleport_result", "ok:bool reason:str target:GmTarget"},
    {"gm_summon_result", "ok:bool monster_id:str reason:str"},
    {"gm_summon_player_result", "ok:bool name:str reason:str"},
    {"gm_moderation_result", "ok:bool reason:str"},
    {"gm_moderation_status", "player_id:int ban:GmMeasure mute:GmMeasure history:list<GmHistory>"},
    {"gm_moderation_list", "entries:list<GmListEntry>"},
    {"gm_ghost", "enabled:bool"}, {"gm_summoned", "channel_id:int"},
    {"gm_spectate_hotbar", "player_id:int hotbar:list<str>"}, {"error", "code:str message:str"},
    // A wave event: the answer to an event command, its state and its announcements (a count
    // or a number of seconds at 0 is news).
    {"gm_event_result", "ok:bool action:str reason:str"},
    {"gm_event_state", "phase:str name:str wave!:int waves!:int starts_in!:int alive!:int total!:int"},
    {"gm_event_announce", "kind:str text:str name:str wave!:int waves!:int starts_in!:int"},
    {"pong", "timestamp:int"}, {"skill_catalog", "skills:list<SkillEntry>"},
    {"profession_catalog", "professions:list<ProfessionEntry>"}, {"outfit_catalog", "outfits:list<CatalogEntry>"},
    {"outfit_access", "denied:list<str>"}, {"monster_catalog", "monsters:list<CatalogEntry>"},
    {"player_search_results", "players:list<Payload>"}, {"gm_item_list", "ids:list<str>"},
    {"gm_map_list", "maps:list<Payload>"}, {"gm_monster_list", "ids:list<str>"},
    {"gm_online_list", "players:list<GmOnlineRow>"}, {"gm_npc_list", "npcs:list<GmNpcRow>"},
    {"gm_spectate", "active:bool player_id:int npc:str name:str reason:str"},
    {"gm_spectate_card", "id:int npc:bool name:str level:int profession:str is_dead:bool hp!:int max_hp:int mana!:int "
                         "max_mana:int experience!:int exp_to_next:int gold!:int"},
};

// Collects word lists, records and messages into one schema. Field lists are plain text, names and
// types parted by spaces, so the C++ compiler does not notice a mistyped record name. Records may
// be named before they are registered: PlayerData refers to InventorySnapshot, which comes further
// down.
ServerSchema build() {
    ServerSchema s;
    // The words behind the fields typed "dict:directions", which are the facing of players,
    // monsters and NPCs. The move and turn requests send their direction as an ordinary string
    // instead.
    s.dictionary("directions", {"N", "NE", "E", "SE", "S", "SW", "W", "NW", "up", "down", "left", "right"});
    // The words behind the type field of GameEvent. A new kind of event belongs in this list as
    // well as in the code that raises it.
    s.dictionary("event_types", {"damage", "heal", "condition_applied", "level_up", "death", "action_started",
                                 "action_cancelled", "skill_cast_started", "skill_cast_cancelled", "skill_use",
                                 "skill_result", "melee_attack", "monster_attack", "projectile", "skill_chain_jump",
                                 "healing_field_activated", "entity_speech"});
    // Shared by the messages in PASSED_ON and by several lists, among them rankings, friends,
    // guild invites, player searches and the staff's map list. Its fields are therefore a union of
    // what those need, and taking one out touches all of them. None carries a "!" or "?", so a
    // zero gets no special treatment here.
    s.record(PAYLOAD, "id:int name:str kind:str state:str reason:str code:str amount:int level:int "
                      "success:bool text:str entries:list<str> values:map<str,int> guild_id:int invited_by:str guild_name:str "
                      "from_account_id:int from_name:str account_id:int status:str is_online:bool channel_id:int "
                      "last_seen:int job_level:int");
    // Names a place by container, tab and slot, and is used by the item requests for source and
    // target alike. The "!" on tab and slot keeps a 0, so tab 0, slot 0 remains a place of its
    // own.
    s.record("ItemLocation", "loc:str tab!:int slot!:int");
    // The own guild's members and the directory's guilds.
    s.record("GuildMember", "player_id:int name:str level:int rank:int online:bool channel_id:int contributed_experience:int "
                            "can_withdraw_stash:bool last_seen:int");
    // One line of the guild directory, with a member count only. The own guild arrives through
    // guild_update_event, which spells out its fields and carries the members as GuildMember
    // records.
    s.record("GuildEntry", "name:str tag:str description:str level:int member_count:int capacity:int experience:int "
                           "next_level_experience:int");
    // The staff service's records.
    s.record("GmOutfit", "id:str head:str body:str legs:str feet:str");
    // Hit points and mana are called current_hp and current_mana here, not hp and mana as in the
    // player records. Every figure but the id is marked "!", so a 0 reaches the staff panel as a
    // 0. Speed and the online state travel beside this record in gm_player_stats.
    s.record("GmStats", "id:int name:str level!:int experience!:int current_hp!:int max_hp!:int current_mana!:int "
                        "max_mana!:int strength!:int agility!:int vitality!:int intelligence!:int dexterity!:int "
                        "luck!:int job_level!:int outfit:GmOutfit");
    s.record("GmTarget", "name:str id:int");
    // One character in gm_online_list; the channel is given by number but the map by name.
    s.record("GmOnlineRow", "id:int name:str level:int profession:str channel_id:int map_name:str in_combat:bool "
                            "in_dungeon:bool is_dead:bool ghost:bool");
    // Gives the map by name instead of the map_id that Position has; the coordinates keep their
    // zeros.
    s.record("GmNpcRow", "key:str name_key:str map_name:str x!:int y!:int z!:int");
    // Has no kind of its own: in gm_moderation_status the field it sits in, ban or mute, tells
    // which it is. The end time is sent even at 0.
    s.record("GmMeasure", "expires_at!:int reason:str");
    // A past action with its time and actor, listed under history in gm_moderation_status beside
    // the two current measures.
    s.record("GmHistory", "at!:int action:str actor_name:str reason:str");
    // Unlike GmMeasure, an entry names its kind and its player, because gm_moderation_list mixes
    // both kinds and many players in one list.
    s.record("GmListEntry", "player_id!:int player_name:str kind:str expires_at!:int reason:str actor_name:str");
    // A wave event's plan as the planner sends it with "event_start".
    s.record("GmEventPlacement", "monster_id:str x!:int y!:int z!:int");
    // A placement holds one monster and one cell and no count, so three monsters of the same kind
    // take three entries. A delay of 0 is kept as a value.
    s.record("GmEventWave", "message:str delay_seconds!:int monsters:list<GmEventPlacement>");
    // Top of the nesting plan, waves, placements. It comes from the client, in the plan field of
    // gm_command, whose single field list is shared by all staff commands.
    s.record("GmEventPlan", "name:str map_id!:int end_message:str waves:list<GmEventWave>");
    // One active condition of a character, as the status icons and effects read it.
    s.record("StatusCondition", "effect_id:int remaining_ms:int sustained:bool value:int source_id:str amount:f64");
    // One member of the own party, as the party window lists it.
    s.record("PartyMember", "player_id:int name:str level:int class:str online:bool hp:int max_hp:int mana:int max_mana:int "
                            "active_conditions:list<StatusCondition>");
    // One key with its modifier flags. Binding puts a list of these under one action, so an action
    // can have several keys.
    s.record("KeyBinding", "keycode:int physical_keycode:int shift:bool ctrl:bool alt:bool meta:bool location:int");
    // Used in both directions: the client sends bindings with update_hotkeys and gets them back
    // inside HotkeyLayout.
    s.record("Binding", "action:str keys:list<KeyBinding>");
    // The coordinates are marked so that a 0 is kept; map_id is not. Cell is the same place
    // without a map, and Point drops the height too, so choose the record by how much of the place
    // the message has to state.
    s.record("Position", "x!:int y!:int z!:int map_id:int");
    // The four parts use the color type, as in the set_outfit request. DungeonOutfit and GmOutfit
    // carry them as plain strings, so the records can't be swapped for one another.
    s.record("OutfitLook", "outfit_id:str head:color body:color legs:color feet:color");
    // The whole character, for the character list, player_ready and player_spawned. DERIVED_REALS
    // is glued on by the preprocessor as adjacent string literals, so the space after the last
    // field before it is needed: without it "main_skill:str" and "hp_regen?:f64" would run
    // together into one word. player_stats_update takes in the same macro, so a new real value
    // reaches both.
    s.record("PlayerData", "id:int name:str level:int outfit:OutfitLook created_at:int held_channel_id:int "
                           "move_duration_ms:int hp!:int mana!:int gold!:int gender:int bank_gold!:int experience!:int "
                           "job_experience:int max_hp:int max_mana:int skills:map<str,int> stats:map<str,int> "
                           "inventory:InventorySnapshot hotkeys:HotkeyLayout active_conditions:list<StatusCondition> "
                           "hotbar:list<str> profession:str main_skill:str " DERIVED_REALS);
    // The lobby's records: the spawn's inventory, key bindings and day clock, and a channel.
    s.record("WireItem", "iid:int def:str count:int quality:str sockets:int socketed:list<str> remaining_ms:int "
                         "active:bool rarity:str");
    // Pairs the amount a recipe needs with the amount at hand, and may show the item lying in the
    // slot.
    s.record("CraftSlot", "item_id:str need:int have:int item:WireItem");
    // The change to one place of the bag, where InventorySnapshot holds the whole of it. Tab and
    // slot keep their zeros, otherwise a change to the first place could not be told from one
    // without a place.
    s.record("InvSlotChange", "tab!:int slot!:int item:WireItem");
    // Equipment has no tabs, so the slot alone names the place, as the single key does in
    // InventorySnapshot.
    s.record("EquipSlotChange", "slot!:int item:WireItem");
    // The full state sent at spawn. The bag is a map within a map, tab first and then slot: an
    // item in tab 1, slot 4 sits under key 4 of the map under key 1. The depot and the guild stash
    // use the same nesting.
    s.record("InventorySnapshot", "equipment:map<int,WireItem> inv:map<int,map<int,WireItem>> capacities:list<int>");
    // The same two fields as the update_hotkeys request; a change to one needs the same change to
    // the other.
    s.record("HotkeyLayout", "layout:int bindings:list<Binding>");
    // Holds an anchor and not the current time of day, so it means little without the server's
    // clock. Both messages that carry it, player_spawned and world_clock_update, send
    // server_unix_now beside it.
    s.record("WorldClockState", "day_duration_seconds:int anchor_unix:int anchor_progress:f64 paused:bool");
    // channel_selected repeats these six fields in its own list instead of using the record, so a
    // change here has to be made there too.
    s.record("Channel", "channel_id:int id:int player_count:int players:int pvp:bool name:str");
    s.record("MapInfo", "id:int name:str x!:int y!:int z!:int");
    s.record("StackEntry", "o:int i:int");
    // One map cell and what is stacked on it, as a list so that the order of the entries is kept.
    s.record("TilePile", "x!:int y!:int z!:int stack:list<StackEntry>");
    // Only tells, on a PlayerDelta, that a player has a stall and what it is called. The goods
    // come separately, in shop_view.
    s.record("Shop", "open:bool name:str");
    // Shared by the owner's shop_opened and the visitor's shop_view, so both see a place of the
    // stall in the same shape.
    s.record("ShopSlotEntry", "slot!:int item_id:str iid:int price:int count:int quality:str sockets:int "
                              "socketed:list<str>");
    // Used for both directions of an NPC's trade, sells and buys. It names a kind of item and no
    // instance; a purchase request likewise sends item_id, while a sale sends the iid of the
    // player's own item.
    s.record("NpcTradeOffer", "item_id:str price!:int sockets:int socketed:list<str>");
    // Its id is text and matches the type of destination_id in the npc_travel_to request. The
    // price is unmarked, while the coordinates keep their zeros.
    s.record("TravelDestination", "id:str label_key:str price:int is_current:bool x!:int y!:int z!:int map_id:int");
    s.record("TravelOrigin", "x!:int y!:int z!:int map_id:int");
    s.record("TradeOfferEntry", "slot!:int item_id:str iid:int count:int quality:str sockets:int socketed:list<str>");
    // Appears twice in trade_update, as mine and theirs. Gold keeps its 0, so that an offer of 50
    // taken back to 0 is seen as a change.
    s.record("TradeOffer", "slots:list<TradeOfferEntry> gold!:int confirmed:bool");
    s.record("Point", "x!:int y!:int");
    s.record("Cell", "x!:int y!:int z!:int");
    // The ends are flat points, so the one z holds for both of them.
    s.record("Line", "from:Point to:Point z:int");
    // A cast under way as a world update restates it, and a healing field on the ground.
    s.record("ActiveSkillCast", "cast_id:int skill_id:str duration_ms:int remaining_ms:int target_id:int "
                                "aoe_center:Cell line_telegraph:Line");
    // Uses Cell, which has no map_id: the map is stated once for the whole aoi_update.
    s.record("HealingField", "id:int owner_id:int position:Cell remaining_ms:int");
    // The marks matter most here, as a delta says only what changed. With "?" a value that is sent
    // differs from a missing one: is_sitting false means the player stood up, a missing is_sitting
    // means no change. active_conditions has "!" so that an empty list is still sent and clears
    // the last condition. A state that can fall back to 0 or false needs one of the two marks.
    s.record("PlayerDelta", "id:int position?:Position move_duration_ms:int facing:dict:directions outfit:OutfitLook "
                            "hp?:int mana?:int level:int shield:int hp_regen:f64 mana_regen:f64 profession:str "
                            "main_skill:str profession_main_skill:str active_conditions!:list<StatusCondition> is_dead?:bool "
                            "shop:Shop active_skill_cast:ActiveSkillCast name:str max_hp:int guild_tag:str party_name:str "
                            "is_sitting?:bool in_combat?:bool pvp_zone:str pvp_locked?:bool max_mana:int energy:int "
                            "light:Light respawn_in_seconds:int is_playing_dead?:bool position_authoritative:bool "
                            "step_remaining_ms:int last_processed_seq:int teleport:bool movement_speed:f64");
    // Used by PlayerDelta above, which names it before it is registered.
    s.record("Light", "radius:f64 color:str energy:f64 flicker:bool");
    // id is the number of this one monster, monster_id the text naming its kind. Position and
    // is_dead carry "?", so a missing one differs from a zero or false.
    s.record("MonsterSnapshot", "id:int monster_id:str name:str hp:int max_hp:int behavior:str position?:Position "
                                "facing:dict:directions is_dead?:bool move_duration_ms:int level:int classification:str "
                                "active_conditions!:list<StatusCondition> active_skill_cast:ActiveSkillCast pushable:bool disposition:str");
    // The three service flags come again in npc_talk_response, which adds has_dungeons; a new
    // service may need its flag in both.
    s.record("NpcSnapshot", "id:int npc_id:str name:str name_key:str position?:Position facing:dict:directions "
                            "outfit:OutfitLook move_duration_ms:int has_trade:bool has_travel:bool has_bank:bool");
    // A topic's id is text like the topic_id that npc_talk_request sends, while the NPC itself is
    // named by a number.
    s.record("NpcTopic", "id:str label_key:str");
    // The dungeon records: a listing with the character's figures, a member of a vote and of a
    // summary (the look with plain colour texts: a stored look is never refused on the way).
    s.record("DungeonRewardItem", "item_id:str quantity:int chance!:f64");
    // What a dungeon offers, with a chance for each item. What a run really paid is a separate
    // record, DungeonRewardTotals.
    s.record("DungeonRewards", "gold!:int exp!:int job_exp!:int items:list<DungeonRewardItem>");
    // Serves the keeper's npc_dungeon_response and the notice board alike, so a field added here
    // appears in both. The counts, limits and times are marked "!", which keeps a used_today of 0
    // as a stated figure. unlimited is a flag of its own beside daily_limit.
    s.record("DungeonListing", "id:str name_key:str min_level!:int max_level!:int daily_limit!:int used_today!:int "
                               "unlimited:bool time_limit_minutes!:int require_all_monsters:bool clears!:int "
                               "best_time_ms!:int rewards:DungeonRewards unlocked:bool npc_name_key:str "
                               "locked_members:list<str>");
    // A notice board: its cell and object, the quests it offers and its dungeons (listings as above).
    s.record("NoticeBoardRef", "x!:int y!:int z!:int object_id!:int");
    // The quest as the board offers it; its progress, once accepted, is the matter of QuestRecord.
    s.record("BoardQuest", "id:int name_key:str desc_key:str min_level!:int available:bool");
    // Registered directly and not through ANSWERS, though both ways end in to_client. A message
    // belongs in one of the two places only. The board's cell and object are the same four fields
    // that the accept and enter requests repeat.
    s.to_client("notice_board",
                "board:NoticeBoardRef quests:list<BoardQuest> dungeons:list<DungeonListing> in_party:bool leader:bool");
    // Answers a quest accepted at the board, in the usual shape of a flag and a reason.
    s.to_client("notice_board_quest_result", "ok:bool reason:str");
    s.record("DungeonOutfit", "id:str outfit_id:str head:str body:str legs:str feet:str");
    // Hit points and mana keep their zeros, so a fallen member shows 0 and not a missing figure
    // while the party votes.
    s.record("DungeonReadyMember", "player_id:int name:str level:int hp!:int max_hp!:int mana!:int max_mana!:int "
                                   "outfit:DungeonOutfit ready:bool");
    s.record("DungeonLootItem", "item_id:str count:int depot:bool");
    // Each member has their own items and best time, while the figures of the run and its rewards
    // stand once beside the list in dungeon_complete.
    s.record("DungeonSummaryMember", "player_id:int name:str outfit:DungeonOutfit items:list<DungeonLootItem> "
                                     "best_time_ms!:int new_record:bool");
    // All six are marked, so a run without healing reports 0.
    s.record("DungeonStats", "duration_ms!:int killed!:int damage_dealt!:int damage_taken!:int healed!:int gold_gained!:int");
    s.record("DungeonRewardTotals", "gold!:int exp!:int job_exp!:int");
    // The kind of item is called item_def_id here, def in WireItem and item_id in the shop and
    // trade records. These are the names the client reads, so making them alike on this side alone
    // would break the match.
    s.record("GroundItemSnapshot", "id:int item_def_id:str position?:Position quantity:int quality:str is_floating:bool "
                                   "sockets:int socketed:list<str> reserved_for:int remaining_ms:int active:bool");
    // A profession with its branches of skill nodes, as the skill tree and the chooser read it.
    s.record("SkillPrerequisite", "skill_id:str rank:int");
    // Lane, tier and order place the node in its tree and keep their zeros, so the first place of
    // each is stated. A prerequisite pairs another skill with a rank, so a node can ask for more
    // than having learned that skill.
    s.record("ProfessionNode", "skill_id:str display_name_key:str description_key:str icon_key:str role:str lane!:int "
                               "tier!:int order!:int unlock_job_level!:int max_rank:int point_cost:int "
                               "prerequisites:list<SkillPrerequisite> target_type:str mana_cost:int cooldown_ms:int "
                               "cast_time_ms:int range:int requires_ammo:bool is_passive:bool");
    // Conditions on the weapon for a whole branch, not for a single node.
    s.record("BranchRequirements", "weapon_families:list<str> hand_mode:str");
    // Middle of the nesting profession, branch, node; order is marked so that a 0 still sorts the
    // branch.
    s.record("ProfessionBranch", "id:str display_name_key:str description_key:str order!:int "
                                 "requirements:BranchRequirements nodes:list<ProfessionNode>");
    // One entry of profession_catalog, which thus carries the full skill trees in one message.
    s.record("ProfessionEntry", "id:str name:str kind:str display_name_key:str description_key:str main_skill:str "
                                "branches:list<ProfessionBranch>");
    // One shape for two catalogues, outfits and monsters, so an entry need not fill every field.
    // Changing a field affects both messages.
    s.record("CatalogEntry", "id:str name:str kind:str level:int amount:int gender:int display_name_key:str sprite:str "
                             "colors:map<str,str>");
    // A skill as the skill bar, its tooltips and the targeting read it.
    s.record("SkillEntry", "id:str name:str kind:str level:int display_name_key:str description_key:str icon_key:str "
                           "target_type:str ally_policy:str range:int mana_cost:int cooldown_ms:int cast_time_ms:int "
                           "effect_scope:str effect_radius:int effect_max_targets:int effect_kind:str "
                           "effect_hit_count:int field_tile_offsets:list<Point> is_passive:bool is_job:bool "
                           "max_level:int animation:str recipes:list<SkillRecipe>");
    // An item and a count, used for a recipe's output and its ingredients alike.
    s.record("RecipePart", "item_id:str count:int");
    // Refers to RecipePart and is itself used by SkillEntry, which names it before it is
    // registered.
    s.record("SkillRecipe", "id:str output:RecipePart ingredients:list<RecipePart>");
    // One flat record for all kinds of event; which fields count depends on the type of the
    // GameEvent around it. No field is marked, so a reader can't rely on telling a zero from a
    // missing value. Places come as Point, Cell or Line depending on the field.
    s.record("EventData", "amount:int is_missed:bool is_dodged:bool is_blocked:bool is_absorbed:bool absorbed:int "
                          "is_crit:bool skill_id:str sequence_id:int sequence_index:int sequence_count:int "
                          "sequence_end:bool heal_type:str condition_id:str new_level:int z:int duration_ms:int "
                          "action_id:int cast_id:int target_id:int aoe_center:Cell line_telegraph:Line reason:str "
                          "cooldown_ms:int relocation:Line resolved_hit_count:int attack_kind:str hand_skill_id:str "
                          "weapon_family:str weapon_def_id:str projectile_id:str from:Point to:Point field_id:int "
                          "target_type:str entity_type:str text_key:str");
    // Wraps EventData with what events have in common. The type is a word of the event_types
    // dictionary, so it has to be one of those listed at the top of build.
    s.record("GameEvent", "type:dict:event_types source:int target:int source_id:int target_id:int x:int y:int z:int "
                          "data:EventData");
    // aoi_update has a single list of removals for everything in view, so the id comes with a
    // type.
    s.record("Removal", "id:int type:str reason:str");
    // One of the two shapes a text parameter can take, a whole number; ParamS is the other, a
    // string. The "!" matters: these records have a single field, and if a 0 or an empty text were
    // left out, nothing would remain to tell the two apart.
    s.record("ParamN", "n!:int");
    s.record("ParamS", "s!:str");
    // Lets a parameter list mix the two: the values 5 and "wolf" travel as a ParamN followed by a
    // ParamS. Notices, NPC talk, moderation notices and version refusals use it. A third kind of
    // parameter needs its own record and a place in this list.
    s.union_of("Param", {"ParamN", "ParamS"});
    // The quest log and the bestiary, whole records as their stores keep them.
    s.record("QuestStageRecord", "desc_key:str count:int type:str profession_ids:list<str>");
    // Calls its fields item and count, where the dungeon's reward item has item_id and quantity;
    // the two are not interchangeable.
    s.record("RewardItem", "item:str count:int");
    // Used inside QuestRecord and also beside the quest in quest_update.
    s.record("QuestRewards", "gold:int exp:int job_exp:int items:list<RewardItem>");
    // Holds all stages of the quest at once, with stage and progress telling how far the character
    // has come; the count to reach is in the stage itself.
    s.record("QuestRecord", "id:int state:str name_key:str desc_key:str stage:int progress:int "
                            "stages:list<QuestStageRecord> rewards:QuestRewards untracked:bool");
    // The intervals, chances and speed are reals, the rest whole numbers, strings or a list; a
    // fraction would not fit a field typed int.
    s.record("BestiaryStats", "level:int max_hp:int base_exp:int base_job_exp:int damage:int attack_range:int "
                              "attack_interval:f64 hit_chance:f64 crit_chance:f64 crit_damage:f64 defense:int "
                              "dodge_chance:f64 speed:f64 aggro_range:int behavior:str classification:str "
                              "projectile:str skills:list<str>");
    // The stats are a nested record, so the texts and the loot list stand apart from the figures.
    s.record("BestiaryEntry", "id:str description_key:str loot:list<str> stats:BestiaryStats");
    // Sends the whole log, with open and completed quests in the same record shape; quest_update
    // then carries one quest at a time.
    s.to_client("quest_log", "quests:list<QuestRecord> completed_quests:list<QuestRecord>");
    s.to_client("quest_update", "quest:QuestRecord rewards:QuestRewards");
    // Entries and kills are maps keyed by text, so a monster's count and its entry are found under
    // its id.
    s.to_client("bestiary", "catalog:list<str> kills:map<str,int> entries:map<str,BestiaryEntry>");
    // The change for one monster: its id, its kills and its entry, where the message above sends
    // the whole book.
    s.to_client("bestiary_update", "monster_id:str kills:int entry:BestiaryEntry");
    // Each row is an array of two strings, which the binding splits into the message name and its
    // field list. A new answer with existing types needs a row in ANSWERS and nothing here.
    for (const auto& [name, fields] : ANSWERS) s.to_client(name, fields);
    // These have no field list of their own and are tied to the shared record by its name.
    for (const char* name : PASSED_ON) s.message(name, 1, PAYLOAD);
    // Directions are registered apart, so one name may serve both: team_ping is a request with six
    // fields and also an answer with more, such as the sender and the expiry.
    for (const auto& [name, fields] : REQUESTS) s.from_client(name, fields);
    return s;
}

}  // namespace

// Hands out one schema for the whole process by const reference, so callers share it and can't
// change it.
const ServerSchema& game_schema() {
    // Built on the first call and kept until the program ends. If several threads arrive at once,
    // C++ lets one of them run build while the others wait for it.
    static const ServerSchema schema = build();
    return schema;
}

}  // namespace lwwire
