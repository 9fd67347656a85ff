// The world update fan-out: scripted `aoi_update` messages from the stand-in
// server, every signal recorded with its payload; the order listeners rely on,
// multi-hit grouping within one update, the outfit cache, and bad input.

#include <algorithm>

#include "tests/src/services/game_socket_fixture.h"
#include "tests/src/services/world_signal_recorder.h"

namespace game_socket_test {
namespace {

using game::WebSocketServiceNew;
using Names = std::vector<std::string>;

class WorldUpdateFanout : public GameSocketFixture {
protected:
    void SetUp() override {
        GameSocketFixture::SetUp();
        load_event_texts();
    }
    // Floating texts such as "Stunned" and "Miss" are translated, and the tests compare the
    // English words. A failed ASSERT in here leaves only this helper, not the code that called it.
    static void load_event_texts() {
        auto& translations = engine::TranslationServer::get();
        ASSERT_GT(translations.load_csv_file(SOURCE_ROOT "/translations/events.csv"), 0);
        translations.set_locale("en");
    }
    // Sends one update through the stand-in server and waits until the client has fanned it out.
    void push(const Value& update, WorldSignalRecorder& recorder) {
        // Counting first lets a second push on the same recorder wait for its own update instead
        // of being satisfied by the earlier one.
        const std::size_t before = recorder.of("world_update_received").size();
        ASSERT_TRUE(server->send({{"aoi_update", update}}));
        // world_update_received comes near the start of the fan-out, yet the tests read the later
        // signals as soon as this returns; they depend on one update being fanned out without a
        // pause.
        ASSERT_TRUE(pump_until([&] { return recorder.of("world_update_received").size() > before; }));
    }
    // Goes straight to the handler, so no connection is needed and the signals are out when it
    // returns. The parameter is a copy: the handler gets an object of its own, and the caller's
    // value can be sent again unchanged.
    void handle(Value update) { ws->_handle_message("aoi_update", update); }
};

Value damage(std::int64_t source, std::int64_t target, Value data) {
    return {{"type", "damage"}, {"source_id", source}, {"target_id", target}, {"data", std::move(data)}};
}
// One hit of sequence `seq` of the skill "flurry" from 7 on 900.
Value hit(std::int64_t seq, std::int64_t index, std::int64_t count, bool end, std::int64_t amount) {
    Value data = {{"amount", amount},       {"skill_id", "flurry"},       {"sequence_id", seq},
                  {"sequence_index", index}, {"sequence_count", count}};
    if (end) data["sequence_end"] = true;
    return damage(7, 900, std::move(data));
}
// There is no source_id, so a stun shown on its own has 0 as its source.
Value stun(std::int64_t target, std::int64_t seq) {
    return {{"type", "condition_applied"}, {"target_id", target},
            {"data", {{"condition_id", "stunned"}, {"sequence_id", seq}}}};
}

const Value FULL_UPDATE = {
    {"map", {{"id", 3}, {"name", "Caves"}, {"x", 10}, {"y", 20}, {"z", 0}}},
    {"tiles", {{{"x", 10}, {"y", 20}, {"z", 0}, {"stack", {{{"o", 5}}, {{"i", 77}}}}}}},
    {"players",
     {{{"id", 7},
       {"position", {{"x", 11}, {"y", 20}, {"z", 0}}},
       {"facing", "E"},
       {"outfit", {{"outfit_id", "ranger"}, {"head", "#a0522d"}}},
       {"hp", 50},
       {"shop", {{"open", true}, {"name", "Wares"}}}},
      {{"id", 8}, {"position", {{"x", -12}, {"y", 21}, {"z", 1}}}, {"move_duration_ms", 250}, {"name", "Bob"}}}},
    {"events",
     {damage(7, 900, {{"amount", 12}, {"skill_id", "slash"}}),
      {{"type", "heal"}, {"source_id", 8}, {"target_id", 7}, {"data", {{"amount", 5}, {"heal_type", "mana"}}}},
      {{"type", "death"}, {"source_id", 7}, {"target_id", 900}}}},
    {"removals",
     {{{"id", 900}, {"type", "monster"}, {"reason", "death_cleanup"}},
      {{"id", 8}, {"type", "player"}, {"reason", "out_of_range"}},
      {{"id", 77}, {"type", "item"}, {"reason", "picked_up"}}}}};

TEST_F(WorldUpdateFanout, OneUpdateInTheOrderListenersRelyOn) {
    for (const bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "json");
        testgame::StandInGameServer::Options options;
        options.binary = binary;
        // start() runs again here after SetUp, once per codec, so the texts are loaded anew and
        // the recorder is attached afterwards, to the client that `ws` then points to.
        start(options);
        load_event_texts();
        ASSERT_TRUE(connect());
        WorldSignalRecorder rec(*ws);
        push(FULL_UPDATE, rec);
        // Map first, then the update as a whole, tiles, players, events and removals. Within a
        // player the position goes ahead of facing, outfit, statistics and shop. Damage brings a
        // text and a hurt signal after its event, a heal only the text, a death neither. A removed
        // player or item gets a despawn signal after entity_removed; for the monster there is
        // none.
        EXPECT_EQ(rec.names(),
                  (Names{"map_changed_received", "world_update_received", "tile_stacks_received",
                         "player_position_updated", "player_moved", "player_faced", "player_outfit_updated",
                         "player_stats_updated", "player_shop_updated", "player_position_updated", "player_moved",
                         "game_event_received", "floating_text", "entity_hurt", "game_event_received",
                         "floating_text", "game_event_received", "entity_removed", "entity_removed",
                         "player_despawned", "entity_removed", "item_despawned"}));
        EXPECT_EQ(rec.of("map_changed_received")[0][0], FULL_UPDATE["map"]);
        EXPECT_EQ(rec.of("tile_stacks_received")[0][0], FULL_UPDATE["tiles"]);
        // Player 7 sent no move_duration_ms and gets 400; player 8 sent 250.
        EXPECT_EQ(rec.of("player_moved"), (std::vector<Value>{{7, {11, 20, 0}, 400}, {8, {-12, 21, 1}, 250}}));
        EXPECT_EQ(rec.of("player_position_updated")[1], Value({8, {{"x", -12}, {"y", 21}, {"z", 1}}}));
        EXPECT_EQ(rec.of("player_faced")[0], Value({7, "E"}));
        EXPECT_EQ(rec.of("player_outfit_updated")[0][1]["head"], "#a0522d");
        EXPECT_EQ(rec.of("player_stats_updated")[0][1]["hp"], 50);
        EXPECT_EQ(rec.of("player_shop_updated")[0], Value({7, {{"open", true}, {"name", "Wares"}}}));
        // Damage of 12 turns into "-12" in red with attacker 7 as source. The heal has heal_type
        // mana, which gives "+5" in purple on 7 from 8.
        EXPECT_EQ(rec.of("floating_text"), (std::vector<Value>{{900, "-12", "red", 7, 16}, {7, "+5", "purple", 8, 16}}));
        EXPECT_EQ(rec.of("game_event_received")[2][0]["type"], "death");
        EXPECT_EQ(rec.of("entity_removed"), (std::vector<Value>{{900, "monster", "death_cleanup"},
                                                                {8, "player", "out_of_range"},
                                                                {77, "item", "picked_up"}}));
        EXPECT_EQ(rec.of("player_despawned"), std::vector<Value>{{8}});
        EXPECT_EQ(rec.of("item_despawned"), std::vector<Value>{{77}});
    }
}

// The comparison is of addresses: if the service copied the update or an event before emitting it,
// the check would fail even with equal contents.
TEST_F(WorldUpdateFanout, ListenersShareTheUpdateAndItsEvents) {
    WorldSignalRecorder rec(*ws);
    const Value* event_seen = nullptr;
    ws->game_event_received.connect([&](const Value& e) { event_seen = &e; });
    Value update = {{"events", {damage(7, 900, {{"amount", 1}})}}};
    // Called directly because handle() takes its argument by value, and the listeners would then
    // see the address of that copy.
    ws->_handle_message("aoi_update", update);
    EXPECT_EQ(rec.last_update, &update);
    EXPECT_EQ(event_seen, &update["events"][0]);
}

TEST_F(WorldUpdateFanout, CompleteSequenceIsOneBatchWhereverItsHitsStand) {
    ASSERT_TRUE(connect());
    WorldSignalRecorder rec(*ws);
    // Hits of sequence 4 out of order (its second one missed), a stun between them and a
    // second stun after them, a single hit of someone else; sequence 5 lacks its second hit.
    Value missed = hit(4, 2, 3, false, 0);
    // The hit stays a member of sequence 4 with index 2 and amount 0, so it fills its place in the
    // group without counting as landed.
    missed["data"]["is_missed"] = true;
    // Sequence 5 has hits 1 and 3 of 3, so its end mark is there and only the gap at 2 keeps it
    // from being a batch.
    push({{"events",
           {hit(4, 1, 3, false, 10), damage(8, 900, {{"amount", 2}}), stun(900, 4), hit(4, 3, 3, true, 30),
            hit(5, 1, 3, false, 4), missed, hit(5, 3, 3, true, 6), stun(900, 4)}}},
         rec);

    // Each of the eight events is announced at its own place, but the hits of sequence 4 bring
    // nothing else there. Their batch comes once, after the last event, since hits of the sequence
    // can stand anywhere in the list.
    EXPECT_EQ(rec.names(),
              (Names{"world_update_received", "game_event_received", "game_event_received", "floating_text",
                     "entity_hurt", "game_event_received", "game_event_received", "game_event_received",
                     "floating_text", "entity_hurt", "game_event_received", "game_event_received", "floating_text",
                     "entity_hurt", "game_event_received", "multi_hit_floating_text"}));
    const std::vector<Value> announced = rec.of("game_event_received");
    const std::string flag(WebSocketServiceNew::CLIENT_GROUPED_MULTI_HIT_KEY);
    std::vector<bool> flagged;
    for (const Value& e : announced) flagged.push_back(e[0].value(flag, false));
    EXPECT_EQ(flagged, (std::vector<bool>{true, false, false, true, false, true, false, false}));
    // Singles: the other attacker's hit and both hits of the incomplete sequence 5.
    EXPECT_EQ(rec.of("floating_text"), (std::vector<Value>{{900, "-2", "red", 8, 16},
                                                           {900, "-4", "red", 7, 16},
                                                           {900, "-6", "red", 7, 16}}));

    const Value batch = rec.of("multi_hit_floating_text")[0];
    EXPECT_EQ(batch[0], 900);
    EXPECT_DOUBLE_EQ(batch[2].get<double>(), 0.22);
    EXPECT_DOUBLE_EQ(batch[3].get<double>(), 0.045);
    const Value& frames = batch[1];
    ASSERT_EQ(frames.size(), 4u);  // three hits by index, then the stun once
    std::vector<std::string> texts;
    for (const Value& f : frames) texts.push_back(f["text"].get<std::string>());
    EXPECT_EQ(texts, (std::vector<std::string>{"-10", "Miss", "-30", "Stunned"}));
    EXPECT_EQ(frames[1]["landed_hit"], false);
    // Running totals up to this frame: 10 + 0 + 30 = 40 over 2 landed hits. hit_index and
    // result_count still count the miss, so this is hit 3 of 3.
    EXPECT_EQ(frames[2]["cumulative_amount"], 40);
    EXPECT_EQ(frames[2]["cumulative_hits"], 2);
    EXPECT_EQ(frames[2]["hit_index"], 3);
    EXPECT_EQ(frames[2]["result_count"], 3);
    EXPECT_EQ(frames[3]["color"], "stunned");
    EXPECT_EQ(frames[3]["is_condition"], true);
}

TEST_F(WorldUpdateFanout, HitsOfOneSequenceInTwoUpdatesAreShownSingly) {
    ASSERT_TRUE(connect());
    WorldSignalRecorder rec(*ws);
    // Groups do not reach across updates. Hit 1 of 2 is incomplete here, so it and its stun are
    // shown at once; the second hit finds nothing to join and brings its own text and hurt signal.
    push({{"events", {hit(4, 1, 2, false, 10), stun(900, 4)}}}, rec);
    push({{"events", {hit(4, 2, 2, true, 20)}}}, rec);
    EXPECT_TRUE(rec.of("multi_hit_floating_text").empty());
    EXPECT_EQ(rec.of("floating_text"), (std::vector<Value>{{900, "-10", "red", 7, 16},
                                                           {900, "Stunned", "stunned", 0, 16},
                                                           {900, "-20", "red", 7, 16}}));
    EXPECT_EQ(rec.of("entity_hurt").size(), 2u);
}

TEST_F(WorldUpdateFanout, WithoutABatchListenerEveryFrameIsAFloatingText) {
    // With nobody connected to multi_hit_floating_text the service shows each frame of the batch
    // through floating_text. The second hit lands for 0, which gives a gray "0" with source 0 in
    // place of attacker 7.
    WorldSignalRecorder rec(*ws, /*with_batches=*/false);
    handle({{"events", {hit(4, 1, 2, false, 10), hit(4, 2, 2, true, 0), stun(900, 4)}}});
    EXPECT_EQ(rec.of("floating_text"), (std::vector<Value>{{900, "-10", "red", 7, 16},
                                                           {900, "0", "gray", 0, 16},
                                                           {900, "Stunned", "stunned", 0, 16}}));
    EXPECT_TRUE(rec.of("entity_hurt").empty());  // the batch presents its hits; no hurt signal per hit
}

TEST_F(WorldUpdateFanout, OutfitsAreCopiedIntoEveryCharacterList) {
    global->prefetched_players = {{{"id", 7}, {"outfit", {{"outfit_id", "old"}}}}, {{"id", 9}}, "not a record"};
    Value cached = {{{"id", 7}, {"name", "A"}}, {{"id", 9}}};
    // The id is a floating-point 7.0 and must still match the integer 7 of the update.
    Value selected = {{"id", 7.0}, {"name", "A"}};
    // The link hands out pointers to locals of this test, so it may only be called while they
    // exist.
    ws->links.lobby_players = [&] { return game::GameSocketLinks::LobbyPlayers{&cached, &selected}; };
    WorldSignalRecorder rec(*ws);
    const Value outfit = {{"outfit_id", "mage"}, {"head", "#00ff7f"}};
    handle({{"players", {{{"id", 7}, {"outfit", outfit}}, {{"id", 42}, {"outfit", {{"outfit_id", "x"}}}}}}});

    EXPECT_EQ(global->prefetched_players[0]["outfit"], outfit);
    EXPECT_FALSE(global->prefetched_players[1].contains("outfit"));
    EXPECT_EQ(cached[0]["outfit"], outfit);
    EXPECT_FALSE(cached[1].contains("outfit"));
    EXPECT_EQ(selected["outfit"], outfit);
    global->prefetched_players[0]["outfit"]["head"] = "#000000";  // each list holds its own copy
    EXPECT_EQ(cached[0]["outfit"]["head"], "#00ff7f");
    EXPECT_EQ(rec.of("player_outfit_updated").size(), 2u);  // a character in no list still announces it

    // The link now supplies no lobby lists. The prefetched list must still get the outfit, which
    // player 9, who had none so far, shows.
    ws->links.lobby_players = [] { return game::GameSocketLinks::LobbyPlayers{}; };  // the lobby has gone
    handle({{"players", {{{"id", 9}, {"outfit", outfit}}}}});
    EXPECT_EQ(global->prefetched_players[1]["outfit"], outfit);
}

TEST_F(WorldUpdateFanout, PlayerDeltasEmitOnlyForWhatTheyHold) {
    struct Case {
        const char* what;
        Value delta;
        Names signals;
    };
    // An id that is missing or 0 drops the whole delta, even with a usable hp or facing. A null
    // position counts as no position. Name and guild_tag raise no signal of their own.
    const std::vector<Case> cases = {
        {"only registry keys", {{"id", 5}, {"name", "Ann"}, {"guild_tag", "GG"}}, {}},
        {"hp and is_dead give one stats signal", {{"id", 5}, {"hp", 0}, {"is_dead", true}}, {"player_stats_updated"}},
        {"null position moves nothing", {{"id", 5}, {"position", nullptr}, {"facing", "N"}}, {"player_faced"}},
        {"id 0 is skipped whole", {{"id", 0}, {"hp", 1}, {"facing", "N"}}, {}},
        {"no id is skipped whole", {{"hp", 1}}, {}},
        {"conditions alone are statistics", {{"id", 5}, {"active_conditions", Value::array()}},
         {"player_stats_updated"}},
        {"position without a duration", {{"id", 5}, {"position", {{"x", 1}}}},
         {"player_position_updated", "player_moved"}},
    };
    WorldSignalRecorder rec(*ws);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec.clear();
        handle({{"players", {c.delta}}});
        Names seen = rec.names();
        // Each update raises world_update_received first, even if its players cause no signal, so
        // every case has an element to erase.
        seen.erase(seen.begin());  // world_update_received
        EXPECT_EQ(seen, c.signals);
    }
    // The recorder still holds the last case, so that row has to stay last. Its position has only
    // x = 1; the missing y and z are read as 0 and the missing duration as 400.
    EXPECT_EQ(rec.of("player_moved")[0], Value({5, {1, 0, 0}, 400}));
}

TEST_F(WorldUpdateFanout, RemovalsAloneAndUnknownEntities) {
    WorldSignalRecorder rec(*ws);
    // This test announces none of these entities beforehand, and each removal is still passed on.
    // Only the player and the item bring a despawn signal of their own.
    handle({{"removals",
             {{{"id", 31}, {"type", "monster"}, {"reason", "out_of_range"}},
              {{"id", 123456789}, {"type", "player"}},
              {{"type", "npc"}},
              {{"id", 4}, {"type", "item"}, {"reason", "gone"}}}}});
    EXPECT_EQ(rec.names(), (Names{"world_update_received", "entity_removed", "entity_removed", "player_despawned",
                                  "entity_removed", "entity_removed", "item_despawned"}));
    EXPECT_EQ(rec.of("entity_removed")[1], Value({123456789, "player", ""}));
    EXPECT_EQ(rec.of("entity_removed")[2], Value({0, "npc", ""}));
}

TEST_F(WorldUpdateFanout, BadEntriesAreSkippedWithOneWarningEach) {
    WorldSignalRecorder rec(*ws);
    // A fault costs only the part it is in: player 6 loses position and shop, but the facing is
    // still used, with the number 2 read as the text "2".
    const Value bad = {
        {"map", 5},
        {"players",
         {5, "x", nullptr, {{"id", "7"}, {"hp", 1}}, {{"id", 6}, {"position", "here"}, {"shop", 3}, {"facing", 2}}}},
        {"events",
         {3, "text", nullptr, Value::array(), {{"type", 5}}, {{"type", "damage"}, {"data", "junk"}},
          {{"type", "skill_cast_started"}, {"source_id", "x"}, {"data", {1, 2}}},
          {{"type", "melee_attack"}, {"source_id", 1}, {"target_id", 2}, {"data", {{"z", "a"}}}},
          {{"type", "projectile"}, {"data", {{"from", 5}, {"to", "x"}, {"projectile_id", 9}}}},
          {{"type", "skill_use"}, {"data", {{"relocation", {{"from", 1}}}, {"aoe_center", {{"x", 1.5}}}}}},
          {{"type", "damage"}, {"source_id", 1e300}, {"target_id", -1}, {"data", {{"amount", 1e300}, {"sequence_id", "4"}}}},
          {{"type", "level_up"}, {"target_id", 3}, {"data", {{"new_level", "ten"}}}}}},
        {"removals", {7, {{"id", {1, 2}}, {"type", 3}}}}};
    // The second round repeats each fault, which tests that a warning is not written again.
    // clear() drops the signals of the first round, so the signal checks below count the second
    // one alone.
    for (int round = 0; round < 2; ++round) {
        rec.clear();
        handle(bad);
        handle({{"players", "not a list"}, {"events", Value::array({{{"a", 1}}})}, {"removals", 12}});
    }
    // Every event was announced whole; none with a missing or mistyped field reached its own signals.
    EXPECT_EQ(rec.of("player_faced"), std::vector<Value>({{6, "2"}}));
    EXPECT_TRUE(rec.of("projectile_fired").empty());
    EXPECT_TRUE(rec.of("skill_used").empty());
    EXPECT_TRUE(rec.of("floating_text").empty());
    // An id that is a list becomes 0, a numeric type becomes text, and the missing reason is
    // empty.
    EXPECT_EQ(rec.of("entity_removed"), std::vector<Value>({{0, "3", ""}}));
    // Eight dictionaries in the first message and one in the second, which has no type at all,
    // make 9. The number, the text, the null and the list are not announced.
    EXPECT_EQ(rec.of("game_event_received").size(), 9u);
    EXPECT_TRUE(rec.of("map_changed_received").empty());
    EXPECT_TRUE(rec.of("player_stats_updated").empty());
    // One warning per kind of fault for the whole run, however often it comes.
    for (const char* part : {"part=map reason=\"not a dictionary\"", "part=players reason=\"not a dictionary\"",
                             "part=players reason=\"no id\"", "part=players reason=\"position not a dictionary\"",
                             "part=players reason=\"shop not a dictionary\"", "part=events reason=\"not a dictionary\"",
                             "part=removals reason=\"not a dictionary\"", "part=players reason=\"not a list\"",
                             "part=removals reason=\"not a list\"", "type=damage reason=\"data not a dictionary\"",
                             "type=skill_cast_started reason=\"data not a dictionary\"",
                             "type=projectile reason=\"from not a cell on the map\"",
                             "type=skill_use reason=\"no source_id\"", "type=damage reason=\"source_id not a number\"",
                             "type=level_up reason=\"new_level not a number\""}) {
        // Several faults share a line: 5 and "x" in the player list, in both rounds, come to one
        // warning.
        EXPECT_EQ(warned(part), 1) << part;
    }
}

}  // namespace
}  // namespace game_socket_test
