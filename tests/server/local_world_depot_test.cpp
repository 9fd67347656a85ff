// The depot chest of the town and the guild stash, as scripted players see them on
// real sockets: opening at the chest and not from afar, the refusals of bad moves, both
// depot tabs kept over a restart (the account's tab shared by two characters of one
// account), and the stash's deposits and withdrawals by its right, up to leaving the guild.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "tests/server/local_world_fixture.h"

namespace {

using engine::Value;
using worldtest::cell_of;
using worldtest::WorldBot;
namespace val = engine::val;

// The town's chest (server/data "depots") and the cell beside it where everyone arrives.
constexpr lw::Cell CHEST{252, 213, 0};
// One cell west of the chest, so each further step west adds one to the distance: x 249 is three
// cells away.
constexpr lw::Cell BESIDE{251, 213, 0};
// Sent as action_id together with the chest's cell; the same request aimed at another cell opens
// nothing.
constexpr std::int64_t DEPOT_ACTION = 7;

// The form in which requests name a place, the same for backpack, depot and guild stash, so a move
// is just two of these.
Value at(const char* loc, std::int64_t tab, std::int64_t slot) { return {{"loc", loc}, {"tab", tab}, {"slot", slot}}; }

// The quantity is sent only when it is above zero; left out, the whole stack moves. With 2, two
// pieces leave the stack and the rest stays where it was.
Value shift(const Value& from, const Value& to, std::int64_t quantity = 0) {
    Value data{{"from", from}, {"to", to}};
    if (quantity > 0) data["quantity"] = quantity;
    return data;
}

// The result refers into the snapshot, so the snapshot has to outlive it; callers keep theirs in a
// local variable.
const Value& tab_of(const Value& snapshot, const char* tab) { return val::get_object(val::get_object(snapshot, "tabs"), tab); }

// Slots are keyed by their number as text, so slot 4 is looked up under "4".
std::string def_at(const Value& snapshot, const char* tab, int slot) {
    return val::get_string(val::get_object(tab_of(snapshot, tab), std::to_string(slot)), "def");
}

// The connected players last only as long as one run of the world, while the character ids and the
// registered accounts outlive a restart, just as the database file does. That is what lets enter
// bring back the same character afterwards.
class LocalWorldDepot : public ::testing::Test {
protected:
    struct Player {
        std::unique_ptr<WorldBot> bot;
        std::int64_t id = 0;
        Value bag;  // the backpack at the spawn: slot text -> item
    };

    // The folder is opened here and not in start_world, because a restart has to find the database
    // the previous run left in it.
    void SetUp() override {
        dir = testfixture::open_user_folder("local_world_depot");
        start_world();
    }
    // The bots go first, while the world they are connected to still runs; then the world, which
    // has its database in the folder; the folder comes last.
    void TearDown() override {
        players.clear();
        world.reset();
        testfixture::close_user_folder(dir);
    }
    // Every start uses the same database path, so what an earlier run stored is there again. An
    // empty result from start means success.
    void start_world() {
        lw::LocalWorld::Options o = worldtest::world_options(dir / "local-world.db");
        o.map = "quelmark-world";
        o.spawn = BESIDE;
        world = std::make_unique<lw::LocalWorld>(o);
        ASSERT_EQ(world->start(), std::nullopt);
    }
    // Destroying the players ends every Player reference a test holds, so after a restart each one
    // has to be fetched anew with enter.
    void restart() {
        players.clear();
        world.reset();
        start_world();
    }
    // Signs in (registering the account the first time), makes the character unless it exists, enters.
    Player& enter(const std::string& account, const std::string& name) {
        // A std::map keeps its elements in place when others are added, so a reference to Ann
        // stays valid while Bob enters.
        Player& p = players[name];
        p.bot = std::make_unique<WorldBot>(world->auth_url(), world->game_ws());
        // Registration is asked for only at the account's first sign-in. A second character of the
        // account, or the same one after a restart, signs in to the account that exists.
        const bool known = accounts.contains(account);
        EXPECT_TRUE(p.bot->sign_in(account, "long enough 1", !known));
        accounts.insert(account);
        // The id is remembered by character name, so entering again after a restart takes the
        // stored character instead of creating another.
        if (!ids.contains(name)) ids[name] = p.bot->create_character(name);
        p.id = ids[name];
        // Counted before connecting, so the wait below also works when others are already in the
        // world: with Ann inside it waits for more than 1.
        const std::size_t before = world->players_in_world();
        EXPECT_TRUE(p.bot->connect());
        const std::optional<Value> spawned = p.bot->enter(p.id);
        EXPECT_TRUE(spawned);
        // The bag is a picture of the moment of entry; later moves don't change it, so a test that
        // needs the current backpack reads the updates or enters again.
        if (spawned) p.bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawned, "player"), "inventory"), "inv"), "0");
        EXPECT_TRUE(worldtest::pump_until([&] { return world->players_in_world() > before; }));
        return p;
    }
    // Erasing the player destroys its bot and so its connection. The count is taken first and then
    // awaited to drop, so the character is really gone before the test goes on. References to that
    // player end here.
    void leave(const std::string& name) {
        const std::size_t before = world->players_in_world();
        players.erase(name);
        EXPECT_TRUE(worldtest::pump_until([&] { return world->players_in_world() < before; }));
    }
    // Uses the chest: its depot snapshot, or nothing when refused.
    static std::optional<Value> open(Player& p, lw::Cell chest = CHEST) {
        // A refusal shows as no snapshot within a second, so each refused opening costs the test
        // that full wait.
        if (!p.bot->send("action", {{"action_id", DEPOT_ACTION}, {"x", chest.x}, {"y", chest.y}, {"z", chest.z}})) return std::nullopt;
        return p.bot->wait_for("depot_update", 1000);
    }
    // Sends the request and waits for `type`; a move's refusal comes as its reason in "error".
    static std::optional<Value> ask(Player& p, const std::string& request, const Value& data, const std::string& type) {
        if (!p.bot->send(request, data)) return std::nullopt;
        return p.bot->wait_for(type, 2000);
    }
    // An accepted move has an empty "error", so silence gets a text of its own; otherwise a lost
    // answer could pass for a success.
    static std::string refusal_of(Player& p, const Value& data) {
        const auto answer = ask(p, "inventory_move", data, "inventory_update");
        return answer ? val::get_string(*answer, "error") : "<no answer>";
    }
    // Walks west until the character stands `cells` from the chest.
    void walk_away(Player& p, std::int64_t cells) {
        // Numbers start at 1, as the counter is raised before each send, and the confirmation is
        // looked up by the same number.
        std::int64_t seq = 0;
        // From the arrival cell, three cells' distance takes two successful steps, x 251 to 249;
        // the other tries leave room for steps that don't move the character.
        for (int tries = 0; tries < 40; ++tries) {
            ASSERT_TRUE(p.bot->send("move", {{"direction", "W"}, {"seq", ++seq}}));
            const auto own = p.bot->confirmation(p.id, seq);
            ASSERT_TRUE(own);
            // The distance is measured from the position the world confirmed, not from the steps
            // sent, so a step that went nowhere isn't counted.
            if (lw::cell_distance(cell_of(val::get_object(*own, "position")), CHEST) >= cells) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        FAIL() << "never got " << cells << " cells away";
    }

    std::filesystem::path dir;
    std::unique_ptr<lw::LocalWorld> world;
    // Keyed by character name. Declared after the world, so these are destroyed before it even
    // without an explicit clear.
    std::map<std::string, Player> players;
    std::map<std::string, std::int64_t> ids;
    std::set<std::string> accounts;
};

// One potion stack is followed through every state of the depot: never opened, open, open but out
// of reach, and closed. The same kind of move gets a different reason in each.
TEST_F(LocalWorldDepot, TheChestOpensTheDepotOnlyFromBesideItAndBadMovesAreRefused) {
    Player& ann = enter("ann", "Ann");
    EXPECT_EQ(refusal_of(ann, shift(at("inv", 0, 0), at("depot", 0, 0))), "depot_closed") << "nothing opened yet";
    // The character is near enough to the real chest here, so it is the cell alone that gets this
    // refused.
    EXPECT_FALSE(open(ann, {CHEST.x - 3, CHEST.y, 0})) << "no chest on that cell";

    const std::optional<Value> opened = open(ann);
    ASSERT_TRUE(opened);
    EXPECT_EQ(val::get_int(*opened, "slots"), 100);
    EXPECT_EQ(val::get_int(*opened, "cols"), 10);
    EXPECT_EQ(val::get_int(*opened, "overflow"), 0);
    EXPECT_TRUE(tab_of(*opened, "0").empty());
    EXPECT_TRUE(tab_of(*opened, "1").empty());

    ASSERT_EQ(val::get_string(val::get_object(ann.bag, "0"), "def"), "health_potion");
    // The tab is still empty, so the first free slot is 0. The refusals below rely on the potions
    // lying there and on backpack slot 0 being empty.
    const auto in = ask(ann, "inventory_move", shift(at("inv", 0, 0), at("depot", 0, -1)), "depot_update");
    ASSERT_TRUE(in) << "slot -1 is the first free one";
    EXPECT_EQ(def_at(*in, "0", 0), "health_potion");
    const auto info = ask(ann, "inspect_item", {{"loc", at("depot", 0, 0)}, {"purpose", "tooltip"}}, "item_info");
    ASSERT_TRUE(info) << "the window's tooltip asks for the item's details";
    EXPECT_EQ(val::get_string(*info, "def"), "health_potion");
    EXPECT_EQ(val::get_string(*info, "purpose"), "tooltip");
    // The limits are tried at the first value past them: depot slots run from 0 to 99 and tabs
    // from 0 to 1, backpack slots from 0 to 19. Slots that exist but hold nothing give "not_found"
    // instead. A refused move changes nothing, so all cases can share one state.
    const struct {
        const char* what;
        Value data;
        const char* reason;
    } refused[] = {
        {"a depot slot past its size", shift(at("inv", 0, 1), at("depot", 0, 100)), "invalid_move"},
        {"a depot tab of nobody", shift(at("inv", 0, 1), at("depot", 2, 0)), "invalid_move"},
        {"a backpack slot past its size", shift(at("depot", 0, 0), at("inv", 0, 20)), "invalid_move"},
        {"a backpack tab it does not keep", shift(at("depot", 0, 0), at("inv", 1, 0)), "invalid_move"},
        {"more than the stack", shift(at("inv", 0, 11), at("depot", 0, 5), 60), "invalid_move"},
        {"an empty depot slot", shift(at("depot", 1, 7), at("inv", 0, 15)), "not_found"},
        {"an empty backpack slot", shift(at("inv", 0, 19), at("depot", 0, 0)), "not_found"},
        {"the stash without a guild", shift(at("inv", 0, 1), at("guild_stash", 0, 0)), "guild_stash_unavailable"},
        {"depot straight to the stash", shift(at("depot", 0, 0), at("guild_stash", 0, 0)), "invalid_move"},
    };
    for (const auto& r : refused) EXPECT_EQ(refusal_of(ann, r.data), r.reason) << r.what;

    // Walking off does not close the depot: the next move is refused for the distance, and only
    // after depot_close does the same move give "depot_closed".
    walk_away(ann, 3);
    EXPECT_EQ(refusal_of(ann, shift(at("depot", 0, 0), at("inv", 0, 0))), "depot_out_of_range");
    EXPECT_FALSE(open(ann)) << "too far to open it again";
    const auto closed = ask(ann, "depot_close", Value::object(), "depot_closed");
    EXPECT_TRUE(closed);
    EXPECT_EQ(refusal_of(ann, shift(at("depot", 0, 0), at("inv", 0, 0))), "depot_closed");
}

// Tab 0 belongs to the character and tab 1 to the account. Both are filled, read back after a
// restart, then seen by a second character of the account, and read once more after another
// restart.
TEST_F(LocalWorldDepot, BothTabsAreKeptOverARestartAndTheAccountTabIsSharedByItsCharacters) {
    {
        Player& ann = enter("ann", "Ann");
        ASSERT_TRUE(open(ann));
        // Two of the three potions go to a chosen slot; the one left behind is what the backpack
        // shows after the restart.
        const auto split = ask(ann, "inventory_move", shift(at("inv", 0, 0), at("depot", 0, 4), 2), "depot_update");
        ASSERT_TRUE(split);
        EXPECT_EQ(val::get_int(val::get_object(tab_of(*split, "0"), "4"), "count"), 2);
        // Without a quantity the torch moves whole, which leaves its backpack slot empty.
        const auto shared = ask(ann, "inventory_move", shift(at("inv", 0, 1), at("depot", 1, 9)), "depot_update");
        ASSERT_TRUE(shared);
        EXPECT_EQ(def_at(*shared, "1", 9), "torch");
        // Within the depot, from one tab to the other.
        const auto across = ask(ann, "inventory_move", shift(at("depot", 0, 4), at("depot", 1, 0), 1), "depot_update");
        ASSERT_TRUE(across);
        EXPECT_EQ(val::get_int(val::get_object(tab_of(*across, "0"), "4"), "count"), 1);
        EXPECT_EQ(def_at(*across, "1", 0), "health_potion");
    }
    // The blocks around the restarts keep the old Player references from being used after it.
    restart();
    {
        Player& ann = enter("ann", "Ann");
        EXPECT_EQ(val::get_int(val::get_object(ann.bag, "0"), "count"), 1) << "the backpack kept the rest";
        EXPECT_FALSE(val::has(ann.bag, "1")) << "the torch is in the depot";
        const auto kept = open(ann);
        ASSERT_TRUE(kept);
        EXPECT_EQ(def_at(*kept, "0", 4), "health_potion");
        EXPECT_EQ(def_at(*kept, "1", 9), "torch");
        EXPECT_EQ(def_at(*kept, "1", 0), "health_potion");
        leave("Ann");
    }
    {
        // The same account with a new character name: it signs in without registering and creates
        // a second character.
        Player& second = enter("ann", "Annabel");
        const auto theirs = open(second);
        ASSERT_TRUE(theirs);
        EXPECT_TRUE(tab_of(*theirs, "0").empty()) << "the character tab is Ann's own";
        EXPECT_EQ(def_at(*theirs, "1", 9), "torch") << "the account tab is shared";
        // The answer awaited is the backpack's, as this move changes both sides and the torch's
        // arrival is what is checked.
        const auto taken = ask(second, "inventory_move", shift(at("depot", 1, 9), at("inv", 0, 19)), "inventory_update");
        ASSERT_TRUE(taken);
        const Value& entries = val::get_array(*taken, "inv");
        // The update lists just the slot that changed, not the whole backpack.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(val::get_string(val::get_object(entries[0], "item"), "def"), "torch");
        leave("Annabel");
    }
    // Another restart, so that the torch's absence is read from the store and not from the running
    // world's memory.
    restart();
    Player& ann = enter("ann", "Ann");
    const auto later = open(ann);
    ASSERT_TRUE(later);
    EXPECT_FALSE(val::has(tab_of(*later, "1"), "9")) << "Annabel took the torch";
    EXPECT_EQ(def_at(*later, "0", 4), "health_potion");
}

// Ann founds the guild and Bob joins it. Membership is enough to look and deposit; taking out
// needs a right that the founder has from the start and Bob is given halfway through.
TEST_F(LocalWorldDepot, GuildMembersDepositAndOnlyThoseWithTheRightWithdrawUntilTheyLeave) {
    Player& ann = enter("ann", "Ann");
    Player& bob = enter("bob", "Bob");
    ASSERT_TRUE(ask(ann, "guild_create", {{"name", "Keepers"}, {"tag", "KP"}}, "guild_update_event"));
    ASSERT_TRUE(ask(ann, "guild_invite_request", {{"target_name", "Bob"}}, "guild_invite_sent"));
    const auto invite = bob.bot->wait_for("guild_invite_event");
    ASSERT_TRUE(invite);
    // The guild's id is known to Bob only from the invitation, so that has to arrive before he can
    // accept.
    ASSERT_TRUE(ask(bob, "guild_invite_accept", {{"guild_id", val::get_int(*invite, "guild_id")}}, "guild_invites_event"));

    EXPECT_EQ(val::get_string(*ask(bob, "guild_stash_request", Value::object(), "guild_stash_update"), "error"),
              "guild_stash_closed") << "the stash is reached through an open depot";
    ASSERT_TRUE(open(bob));
    // An open depot is not enough: the stash has to be requested as well before it takes part in
    // moves.
    EXPECT_EQ(refusal_of(bob, shift(at("inv", 0, 0), at("guild_stash", 0, 3))), "guild_stash_closed") << "tab not opened";
    const auto viewed = ask(bob, "guild_stash_request", Value::object(), "guild_stash_update");
    ASSERT_TRUE(viewed);
    EXPECT_FALSE(val::get_bool(*viewed, "can_withdraw"));
    EXPECT_EQ(val::get_int(*viewed, "slots"), 100);
    // Ann opens her own view before Bob deposits, as the check below expects the change to be sent
    // to her too.
    ASSERT_TRUE(open(ann));
    ASSERT_TRUE(ask(ann, "guild_stash_request", Value::object(), "guild_stash_update"));

    // Bob deposits: the whole stack onto a free slot only; Ann, viewing too, sees it arrive.
    const auto deposited = ask(bob, "inventory_move", shift(at("inv", 0, 0), at("guild_stash", 0, 3)), "guild_stash_update");
    ASSERT_TRUE(deposited);
    EXPECT_EQ(def_at(*deposited, "0", 3), "health_potion");
    // The condition passes over updates that were sent before the potions arrived.
    const auto seen = ann.bot->wait_for("guild_stash_update", 2000, [](const Value& s) { return def_at(s, "0", 3) == "health_potion"; });
    EXPECT_TRUE(seen);
    // These build on the deposit: slot 3 is taken by Bob's potions, while slot 4 is free, so there
    // only the partial quantity can be the reason.
    const struct {
        const char* what;
        Value data;
        const char* reason;
    } refused[] = {
        {"onto an occupied slot", shift(at("inv", 0, 1), at("guild_stash", 0, 3)), "guild_stash_busy"},
        {"a part of a stack", shift(at("inv", 0, 11), at("guild_stash", 0, 4), 10), "invalid_move"},
        {"taking out without the right", shift(at("guild_stash", 0, 3), at("inv", 0, 0)), "guild_stash_no_permission"},
    };
    for (const auto& r : refused) EXPECT_EQ(refusal_of(bob, r.data), r.reason) << r.what;

    // Ann, the founder, gives Bob the right: his open stash says so at once.
    ASSERT_TRUE(ann.bot->send("guild_set_stash_permission", {{"target_id", bob.id}, {"allowed", true}}));
    // Bob sends no request here; the update has to come to him because the right changed.
    EXPECT_TRUE(bob.bot->wait_for("guild_stash_update", 2000, [](const Value& s) { return val::get_bool(s, "can_withdraw"); }));
    // The very move that was refused above for want of the right now goes through.
    const auto withdrawn = ask(bob, "inventory_move", shift(at("guild_stash", 0, 3), at("inv", 0, 0)), "inventory_update");
    ASSERT_TRUE(withdrawn);
    EXPECT_EQ(val::get_string(*withdrawn, "error"), "");
    // A stash slot emptied in the meantime has a reason of its own, where an empty depot slot
    // gives "not_found".
    EXPECT_EQ(refusal_of(bob, shift(at("guild_stash", 0, 3), at("inv", 0, 0))), "guild_stash_stale") << "already taken";

    // What the guild keeps stays over a restart; Bob, gone from the guild, sees its stash no more.
    ASSERT_TRUE(ask(ann, "inventory_move", shift(at("inv", 0, 1), at("guild_stash", 0, 8)), "guild_stash_update"));
    ASSERT_TRUE(bob.bot->send("guild_leave", Value::object()));
    // Ann's deposit may have sent Bob an ordinary update just before, so the one that carries the
    // closing is picked by its error.
    const auto closed = bob.bot->wait_for("guild_stash_update", 2000, [](const Value& s) { return val::get_string(s, "error") == "guild_stash_closed"; });
    EXPECT_TRUE(closed);
    // Bob's depot is still open, yet the reason is no longer "closed" but "unavailable", the same
    // as for a player who never had a guild.
    EXPECT_EQ(refusal_of(bob, shift(at("inv", 0, 1), at("guild_stash", 0, 9))), "guild_stash_unavailable");
    restart();
    Player& again = enter("ann", "Ann");
    ASSERT_TRUE(open(again));
    // After a restart nobody has the stash open, so it is requested again, through a depot opened
    // again.
    const auto stash = ask(again, "guild_stash_request", Value::object(), "guild_stash_update");
    ASSERT_TRUE(stash);
    EXPECT_TRUE(val::get_bool(*stash, "can_withdraw")) << "the founder may always take out";
    EXPECT_EQ(def_at(*stash, "0", 8), "torch");
}

}  // namespace
