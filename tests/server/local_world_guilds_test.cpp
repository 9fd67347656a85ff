// Guilds and the party leader's requests in the local world, as scripted players and the
// companion Lyra see them on the world's manual clock: Lyra's invitation, founding with its
// cost, Lyra leaving her guild for the player's, the rank rules, the store keeping guilds
// over a restart, the tag shown over members in the world, and renaming, promoting and kicking
// in a party.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::WorldBot;
namespace val = engine::val;

// A populated world whose time stands still until advance() is called. The folder, the clock and
// the ids belong to the fixture rather than to the world, so a test can destroy the world and
// start another on the same store.
class GuildWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_guilds");
        start_world();
    }
    void TearDown() override {
        world.reset();
        testfixture::close_user_folder(dir);
    }
    // Kept apart from SetUp so that a test can call it again after world.reset(): the database
    // path is the same, so the new world opens what the old one stored.
    void start_world() {
        lw::LocalWorld::Options o = worldtest::world_options(dir / "local-world.db", true);
        o.tick_hz = 0;
        // The world reads its time from the fixture, so the fixture's clock has to outlive it. The
        // value is atomic because the world may read it on another thread while the test adds to
        // it.
        o.clock = [this] { return clock_ms.load(); };
        o.before_listening = before_listening;
        world = std::make_unique<lw::LocalWorld>(o);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    // Ticks after each 100 ms, so that work due part of the way through runs near its time instead
    // of after one big jump. The time is rounded up to whole steps: 250 gives three ticks and
    // moves the clock by 300.
    void advance(std::int64_t ms) {
        for (std::int64_t t = 0; t < ms; t += 100) {
            clock_ms += 100;
            world->tick_now();
        }
    }
    // Signs in and enters the world, giving nullptr as soon as one step fails, so callers assert
    // the result. With create false the account must exist already and the character's id comes
    // from ids, which means the same test must have made it under that name; an unknown name
    // yields 0 and fails.
    std::unique_ptr<WorldBot> player(const std::string& account, const std::string& name, bool create = true) {
        auto bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        if (!bot->sign_in(account, "long enough 1", create)) return nullptr;
        const std::int64_t id = create ? bot->create_character(name) : ids[name];
        // Counted before connecting, so the wait below ends on this player's entry and not on
        // those who were there already.
        const std::size_t before = world->players_in_world();
        if (id <= 0 || !bot->connect() || !bot->enter(id) ||
            !worldtest::pump_until([&] { return world->players_in_world() > before; }))
            return nullptr;
        ids[name] = id;
        return bot;
    }
    // The first message of that type (and kind) the bot got from `start` on, waiting a little for it.
    static std::optional<Value> got_since(WorldBot& bot, std::size_t start, const std::string& type,
                                          const std::function<bool(const Value&)>& holds = {}) {
        // Gives a copy of the data, which stays valid when later messages make the inbox grow.
        const auto find = [&]() -> std::optional<Value> {
            for (std::size_t i = start; i < bot.inbox.size(); ++i)
                if (bot.inbox[i].type == type && (!holds || holds(bot.inbox[i].data))) return bot.inbox[i].data;
            return std::nullopt;
        };
        // The inbox is searched before each wait, so a message that is already there costs no
        // time. Otherwise up to ten waits of 100 ms let more arrive, about a second in all; what
        // the waits return is ignored, as find() does the judging.
        for (int tries = 0; tries < 10 && !find(); ++tries) (void)bot.wait_for("~", 100);
        return find();
    }
    // The answer to a guild request: the refusal's code, or "" once the awaited message came.
    static std::string answer(WorldBot& bot, const std::string& request, const Value& data, const std::string& awaited) {
        // Marked before sending, so that even an immediate reply lies after the mark and older
        // messages of the same type do not count.
        const std::size_t start = bot.inbox.size();
        if (!bot.send(request, data)) return "unsent";
        (void)bot.wait_for("~", 500);  // what the world answers, all of it
        // The refusal is looked for first and so wins over the awaited message if both came.
        if (const auto refused = got_since(bot, start, "guild_error"); refused) return val::get_string(*refused, "code");
        // With nothing awaited, silence counts as success. A missing message gives a text such as
        // "no guild_invite_sent", which equals no expected code and names what was lacking when
        // the check fails.
        return awaited.empty() || got_since(bot, start, awaited) ? "" : "no " + awaited;
    }
    // Waits for an update that shows the wanted state, not just for the next update. The tests
    // read a guild id of 0 as having no guild.
    static std::optional<Value> guild_where(WorldBot& bot, const std::function<bool(const Value&)>& holds) {
        return bot.wait_for("guild_update_event", 3000, holds);
    }
    // The pointer leads into the guild passed in, so that Value has to stay alive while the member
    // is used. A name that is not listed gives nullptr, which the tests use to see that someone is
    // out.
    static const Value* member_named(const Value& guild, const std::string& name) {
        for (const Value& m : val::get_array(guild, "members"))
            if (val::get_string(m, "name") == name) return &m;
        return nullptr;
    }

    // The tag the bot last heard over a character in the world updates from `start` on (the first
    // sight by name, later entries by id); nullopt when none said one.
    static std::optional<std::string> tag_heard(const WorldBot& bot, std::size_t start, const std::string& name,
                                                std::int64_t& id) {
        // Stays nullopt until an entry carries guild_tag, which differs from "", a tag that was
        // explicitly cleared. Later entries overwrite earlier ones: "WLF" followed by "WOL" gives
        // "WOL".
        std::optional<std::string> tag;
        for (std::size_t i = start; i < bot.inbox.size(); ++i) {
            if (bot.inbox[i].type != "aoi_update") continue;
            for (const Value& p : val::get_array(bot.inbox[i].data, "players")) {
                // The id goes back to the caller, who passes it in again next time, since later
                // entries may no longer carry the name. While it is 0 the character is unknown and
                // the check below skips its entries.
                if (val::get_string(p, "name") == name) id = val::get_int(p, "id");
                if (id != 0 && val::get_int(p, "id") == id && val::has(p, "guild_tag")) tag = val::get_string(p, "guild_tag");
            }
        }
        return tag;
    }
    // Counts only what is said after this call: the mark is set, three ticks run, and the bot gets
    // time to receive their updates. A tag heard earlier and not repeated gives nullopt.
    std::optional<std::string> tag_after_a_tick(WorldBot& bot, const std::string& name, std::int64_t& id) {
        const std::size_t start = bot.inbox.size();
        advance(300);
        (void)bot.wait_for("~", 300);
        return tag_heard(bot, start, name, id);
    }

    // Has to be set before start_world() runs, which copies it into the options. It stays set, so
    // a restart in the same test uses it again.
    std::function<void(lw::LocalWorld&)> before_listening;
    std::filesystem::path dir;
    std::atomic<std::int64_t> clock_ms{1'000'000};
    std::unique_ptr<lw::LocalWorld> world;
    // Filled by player() under the character's name. Looking up an unknown name with [] adds it
    // with id 0.
    std::map<std::string, std::int64_t> ids;
};

TEST_F(GuildWorldTest, AGuildIsFoundedForItsCostAndLyraLeavesHersToJoinItThenIsRunByRank) {
    auto ann = player("ann", "Ann");
    ASSERT_TRUE(ann);
    const auto invited = ann->wait_for("guild_invite_event", 3000);
    ASSERT_TRUE(invited) << "Lyra asks a guildless newcomer";
    EXPECT_EQ(val::get_string(*invited, "guild_name"), "Village Guard");
    EXPECT_EQ(val::get_string(*invited, "invited_by"), "Lyra");
    // The update for a guildless character has id 0 and also tells the price of founding.
    const auto none = guild_where(*ann, [](const Value& g) { return val::get_int(g, "id") == 0; });
    ASSERT_TRUE(none);
    EXPECT_EQ(val::get_int(*none, "creation_cost"), 300);

    struct Found {
        const char* name;
        const char* tag;
        const char* code;
    };
    // The order matters. The first three are refused and leave Ann guildless, "village guard"
    // because names are compared without regard to case. The fourth succeeds with its outer spaces
    // trimmed, and the fifth is then refused because she has a guild.
    const Found founding[] = {{"ab", "AB", "INVALID_NAME"},      {"Wolves", "ABCDE", "INVALID_TAG"},
                              {"village guard", "WLF", "NAME_TAKEN"}, {" Wolves ", " WLF ", ""},
                              {"Bears", "BRS", "NOT_ALLOWED"}};
    const std::size_t before_founding = ann->inbox.size();
    for (const Found& f : founding) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(answer(*ann, "guild_create", {{"name", f.name}, {"tag", f.tag}}, "guild_update_event"), f.code);
    }
    // Searches from before the refused attempts and takes the first update that tells gold, so any
    // other amount sent along the way would fail the check.
    const auto gold = got_since(*ann, before_founding, "inventory_update", [](const Value& u) { return val::has(u, "gold"); });
    ASSERT_TRUE(gold);
    EXPECT_EQ(val::get_int(*gold, "gold"), 200) << "500 carried, 300 paid";

    EXPECT_EQ(answer(*ann, "guild_invite_request", {{"target_name", "Lyra"}}, "guild_invite_sent"), "");
    // The clock has not moved since the invitation, so Lyra's joining can only come after this
    // mark, during the twelve ticks below.
    const std::size_t before_join = ann->inbox.size();
    advance(1200);
    const auto joined = got_since(*ann, before_join, "guild_update_event",
                                  [](const Value& g) { return member_named(g, "Lyra") != nullptr; });
    ASSERT_TRUE(joined) << "Lyra joins a second later";
    EXPECT_EQ(val::get_string(*joined, "name"), "Wolves");
    // Ranks run from 0 for a member through 1 for an officer to 2 for the founder.
    EXPECT_EQ(val::get_int(*joined, "my_rank"), 2);
    const std::int64_t lyra = val::get_int(*member_named(*joined, "Lyra"), "player_id");
    ASSERT_TRUE(ann->send("guild_list_request", Value::object()));
    const auto listed = ann->wait_for("guild_list_event", 3000);
    ASSERT_TRUE(listed);
    ASSERT_EQ(val::get_array(*listed, "guilds").size(), 1u) << "Village Guard, left empty, is gone";

    struct Step {
        const char* request;
        int rank_after;  // Lyra's, -1: out of the guild
    };
    // Each step builds on the one before: Lyra goes from 0 to 1, back to 0, and then out.
    const Step steps[] = {{"guild_promote", 1}, {"guild_demote", 0}, {"guild_kick", -1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.request);
        ASSERT_TRUE(ann->send(s.request, {{"target_id", lyra}}));
        const auto after = guild_where(*ann, [&](const Value& g) {
            const Value* m = member_named(g, "Lyra");
            return s.rank_after < 0 ? m == nullptr : m && val::get_int(*m, "rank") == s.rank_after;
        });
        EXPECT_TRUE(after);
    }
    EXPECT_EQ(answer(*ann, "guild_leave", Value::object(), ""), "NOT_ALLOWED") << "a founder disbands instead";
    ASSERT_TRUE(ann->send("guild_disband", Value::object()));
    EXPECT_TRUE(guild_where(*ann, [](const Value& g) { return val::get_int(g, "id") == 0; }));
}

TEST_F(GuildWorldTest, AGuildsTagShowsOverItsMembersInTheWorldAndGoesWithTheGuild) {
    auto ann = player("ann", "Ann");
    ASSERT_TRUE(ann);
    // Ann's id is known already, so her entries count even without a name. Lyra's starts at 0 and
    // is learned from the first entry that names her.
    std::int64_t lyra = 0, ann_id = ids["Ann"];
    // The whole inbox is searched, because the first sight of Lyra may have arrived while player()
    // was still running.
    const std::size_t entered = 0;
    advance(300);
    (void)ann->wait_for("~", 300);
    EXPECT_EQ(tag_heard(*ann, entered, "Lyra", lyra), std::optional<std::string>("VG")) << "seen first with her guild's tag";
    EXPECT_EQ(tag_heard(*ann, entered, "Ann", ann_id), std::nullopt) << "a guildless character carries none";

    ASSERT_EQ(answer(*ann, "guild_create", {{"name", "Wolves"}, {"tag", "WLF"}}, "guild_update_event"), "");
    EXPECT_EQ(tag_after_a_tick(*ann, "Ann", ann_id), std::optional<std::string>("WLF")) << "its own entry says it";
    auto bob = player("bob", "Bob");
    ASSERT_TRUE(bob);
    // Starts unknown, is filled when Bob first sees Ann by name, and then serves the later checks,
    // whose entries may carry the id alone.
    std::int64_t ann_for_bob = 0;
    EXPECT_EQ(tag_after_a_tick(*bob, "Ann", ann_for_bob), std::optional<std::string>("WLF")) << "a newcomer's first sight";
    ASSERT_TRUE(ann->send("guild_update_profile", {{"tag", "WOL"}, {"description", ""}}));
    // Ann's own update confirms the change before the ticks that should carry it to Bob.
    ASSERT_TRUE(guild_where(*ann, [](const Value& g) { return val::get_string(g, "tag") == "WOL"; }));
    EXPECT_EQ(tag_after_a_tick(*bob, "Ann", ann_for_bob), std::optional<std::string>("WOL")) << "a new tag reaches viewers";
    ASSERT_TRUE(ann->send("guild_disband", Value::object()));
    ASSERT_TRUE(guild_where(*ann, [](const Value& g) { return val::get_int(g, "id") == 0; }));
    // The end of the tag has to be told to viewers as "". If the world just fell silent, the
    // result would be nullopt and the check would fail.
    EXPECT_EQ(tag_after_a_tick(*bob, "Ann", ann_for_bob), std::optional<std::string>("")) << "and so does its end";
}

TEST_F(GuildWorldTest, RanksDecideWhoMayActOnWhomAndTheStoreKeepsTheGuild) {
    auto ann = player("ann", "Ann");
    auto bob = player("bob", "Bob");
    auto cy = player("cyd", "Cyd");
    ASSERT_TRUE(ann && bob && cy);
    ASSERT_EQ(answer(*ann, "guild_create", {{"name", "Wolves"}, {"tag", "WLF"}}, "guild_update_event"), "");
    for (WorldBot* bot : {bob.get(), cy.get()}) {
        const std::size_t start = bot->inbox.size();
        ASSERT_EQ(answer(*ann, "guild_invite_request", {{"target_name", bot == bob.get() ? "Bob" : "Cyd"}}, "guild_invite_sent"), "");
        // Picked by guild name, since Lyra's invitation to Village Guard may also be in the inbox.
        const auto invite = got_since(*bot, start, "guild_invite_event",
                                      [](const Value& e) { return val::get_string(e, "guild_name") == "Wolves"; });
        ASSERT_TRUE(invite);
        ASSERT_TRUE(bot->send("guild_invite_accept", {{"guild_id", val::get_int(*invite, "guild_id")}}));
        ASSERT_TRUE(guild_where(*bot, [](const Value& g) { return val::get_string(g, "name") == "Wolves"; }));
    }
    ASSERT_TRUE(ann->send("guild_promote", {{"target_id", ids["Bob"]}}));  // Bob: officer, Cyd: member
    // Bob must see his new rank before the cases below, which rely on him being an officer.
    ASSERT_TRUE(guild_where(*bob, [](const Value& g) { return val::get_int(g, "my_rank") == 1; }));
    struct Case {
        WorldBot* who;
        const char* request;
        const char* target;
        const char* code;
    };
    // Ann is the founder, Bob an officer and Cyd a member. Every case is refused, so none changes
    // the guild and each starts from the same ranks.
    const Case cases[] = {
        {cy.get(), "guild_kick", "Bob", "NOT_ALLOWED"},     {bob.get(), "guild_kick", "Ann", "NOT_ALLOWED"},
        {bob.get(), "guild_promote", "Cyd", "NOT_ALLOWED"}, {bob.get(), "guild_transfer", "Cyd", "NOT_ALLOWED"},
        {bob.get(), "guild_set_stash_permission", "Cyd", "NOT_ALLOWED"},
        {cy.get(), "guild_invite_request", "", "NOT_ALLOWED"},
        {ann.get(), "guild_promote", "Bob", "NOT_ALLOWED"},  // an officer already
        {ann.get(), "guild_kick", "Ann", "NOT_FOUND"},       // not on oneself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + c.target);
        // One set of fields serves all the requests. The empty target looks up as id 0, which is
        // fine for the invitation, as that goes by target_name.
        Value data = {{"target_id", ids[c.target]}, {"target_name", "Ann"}, {"allowed", true}};
        EXPECT_EQ(answer(*c.who, c.request, data, ""), c.code);
    }
    ASSERT_TRUE(ann->send("guild_set_stash_permission", {{"target_id", ids["Cyd"]}, {"allowed", true}}));
    // Waits until the permission shows in the guild, so that it is in force before the world is
    // shut down.
    ASSERT_TRUE(guild_where(*ann, [](const Value& g) {
        const Value* m = member_named(g, "Cyd");
        return m && val::get_bool(*m, "can_withdraw_stash");
    }));
    // The players go before the world they are connected to, and the old world goes before a new
    // one opens the same database.
    ann.reset();
    bob.reset();
    cy.reset();
    world.reset();
    start_world();
    auto again = player("ann", "Ann", false);
    ASSERT_TRUE(again);
    const auto kept = guild_where(*again, [](const Value& g) { return val::get_string(g, "name") == "Wolves"; });
    ASSERT_TRUE(kept);
    ASSERT_NE(member_named(*kept, "Cyd"), nullptr);
    EXPECT_TRUE(val::get_bool(*member_named(*kept, "Cyd"), "can_withdraw_stash"));
    // Bob has not signed in since the restart, so his rank here comes from the store and not from
    // his session.
    EXPECT_EQ(val::get_int(*member_named(*kept, "Bob"), "rank"), 1);
}

TEST_F(GuildWorldTest, ThePartyLeaderRenamesSetsTheSharesPromotesAndKicksByName) {
    auto ann = player("ann", "Ann");
    auto bob = player("bob", "Bob");
    ASSERT_TRUE(ann && bob);
    ASSERT_TRUE(ann->send("party_create", {{"name", "Wolves"}}));
    ASSERT_TRUE(ann->wait_for("party_update_event", 3000));
    ASSERT_TRUE(ann->send("party_invite_request", {{"target_name", "Bob"}}));
    ASSERT_TRUE(bob->wait_for("party_invite_event", 3000));
    ASSERT_TRUE(bob->send("party_accept", {{"sender_name", "Ann"}}));
    ASSERT_TRUE(bob->wait_for("party_update_event", 3000));
    struct Case {
        WorldBot* who;
        Value data;
        const char* code;  // "" : the party shows the name and shares
    };
    // The first three fail in turn on the sender, on a name that is blank once trimmed, and on an
    // unknown xp share. Only the last changes the party, and its name loses the outer spaces.
    const Case cases[] = {
        {bob.get(), {{"name", "Mine"}, {"xp_share", "shared"}, {"loot_share", "random"}}, "NOT_LEADER"},
        {ann.get(), {{"name", " "}, {"xp_share", "shared"}, {"loot_share", "random"}}, "INVALID_REQUEST"},
        {ann.get(), {{"name", "Bears"}, {"xp_share", "all"}, {"loot_share", "random"}}, "INVALID_REQUEST"},
        {ann.get(), {{"name", " Bears "}, {"xp_share", "individual"}, {"loot_share", "leader"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.dump());
        ASSERT_TRUE(c.who->send("party_update_settings", c.data));
        // Looks at the first character of the code, so "" goes on to the success check below.
        if (*c.code) {
            const auto refused = c.who->wait_for("error", 3000);
            ASSERT_TRUE(refused);
            EXPECT_EQ(val::get_string(*refused, "code"), c.code);
            continue;
        }
        // Watched through Bob, who did not send the request, to show that the change reaches the
        // other member.
        const auto renamed = bob->wait_for("party_update_event", 3000,
                                           [](const Value& p) { return val::get_string(p, "name") == "Bears"; });
        ASSERT_TRUE(renamed);
        EXPECT_EQ(val::get_string(val::get_object(*renamed, "settings"), "loot_share"), "leader");
    }
    ASSERT_TRUE(ann->send("party_promote", {{"target_name", "Bob"}}));
    // Kicking is for the leader, so the hand-over has to be confirmed before Bob tries it.
    ASSERT_TRUE(ann->wait_for("party_update_event", 3000,
                              [&](const Value& p) { return val::get_int(p, "leader_id") == ids["Bob"]; }));
    ASSERT_TRUE(bob->send("party_kick", {{"target_name", "Ann"}}));
    // A party id of 0 tells Ann that she is in no party any more.
    EXPECT_TRUE(ann->wait_for("party_update_event", 3000, [](const Value& p) { return val::get_int(p, "id") == 0; }));
}

// The demo account made before the world listens, as ./run.sh has it.
class DemoGuildWorldTest : public GuildWorldTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which starts the world and would otherwise copy an empty
        // hook. The call's result is dropped; a failure would show when the test signs in.
        before_listening = [](lw::LocalWorld& w) { (void)w.ensure_account("demo", "long enough 1", "Demo Walker"); };
        GuildWorldTest::SetUp();
    }
};

TEST_F(DemoGuildWorldTest, TheDemoCharacterStartsInVillageGuardUnderLyraAndMayLeaveIt) {
    // Does without player(), which would look in ids for a character that was made by the hook and
    // never recorded there.
    auto demo = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
    ASSERT_TRUE(demo->sign_in("demo", "long enough 1", false));
    ASSERT_FALSE(demo->players.empty());
    const std::int64_t id = val::get_int(demo->players[0], "id");
    ASSERT_TRUE(demo->connect() && demo->enter(id));
    const auto guild = guild_where(*demo, [](const Value& g) { return val::get_int(g, "id") != 0; });
    ASSERT_TRUE(guild);
    EXPECT_EQ(val::get_string(*guild, "name"), "Village Guard");
    EXPECT_EQ(val::get_int(*guild, "my_rank"), 0);
    ASSERT_NE(member_named(*guild, "Lyra"), nullptr);
    EXPECT_EQ(val::get_int(*member_named(*guild, "Lyra"), "rank"), 1);
    // Marked before leaving, so the update with id 0 has to be the answer to this request. Unlike
    // a founder, a plain member may simply leave.
    const std::size_t start = demo->inbox.size();
    EXPECT_EQ(answer(*demo, "guild_leave", Value::object(), "guild_update_event"), "");
    EXPECT_TRUE(got_since(*demo, start, "guild_update_event", [](const Value& g) { return val::get_int(g, "id") == 0; }));
}

}  // namespace
