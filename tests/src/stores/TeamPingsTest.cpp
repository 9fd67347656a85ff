// Team pings: only markers of the current map and channel, at most 64, each for
// at most 6 seconds from its arrival; the player's own pings and the ping key.
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "src/stores/team_pings.h"
#include "tests/src/stores/stores_test_kit.h"

namespace {

using engine::Value;
using game::TeamPings;

// Every test starts in map 7 and channel 2 on the manual clock of the base fixture. The sender is
// replaced by a lambda that writes each outgoing ping into `sent` and reports success, so no
// network is needed, and `added` counts the ping_added signals, which tells a newly shown marker
// from an ignored message.
class TeamPingsTest : public stores_test::StoresTest {
protected:
    void SetUp() override {
        StoresTest::SetUp();
        // The leading zeros are deliberate: the first test reads the map back as "7", and incoming
        // messages carry the number 7, so all three forms must name the same map.
        pings.set_context("007", 2);
        pings.send_team_ping = [this](const std::string& kind, std::int64_t x, std::int64_t y, std::int64_t z,
                                      std::int64_t map) {
            sent.push_back(kind + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + " @" +
                           std::to_string(map));
            return true;
        };
        pings.ping_added.connect([this](const Value&) { ++added; });
    }
    void TearDown() override {
        // Input and InputMap are reached through a global get(), so keys held and actions bound by
        // one test would still be there in the next one without these resets.
        engine::Input::get().reset();
        engine::InputMap::get().reset();
        StoresTest::TearDown();
    }
    // With the default life the message expires at 11000, ten seconds after its creation, so the
    // six-second limit ends the marker first. A life of 2000 gives 3000, and then the message's
    // own expiry comes first.
    static Value ping(const std::string& id, std::int64_t life_ms = 10000) {
        return {{"id", id}, {"kind", "danger"}, {"map_id", 7}, {"channel_id", 2}, {"x", 1}, {"y", 2}, {"z", 0},
                {"created_at_ms", 1000}, {"expires_at_ms", 1000 + life_ms}, {"player_name", "Ala"}};
    }
    [[nodiscard]] std::size_t live() { return pings.get_active_markers().size(); }

    TeamPings pings;
    std::vector<std::string> sent;
    int added = 0;
};

TEST_F(TeamPingsTest, MessagesOutsideTheContextOrMalformedAreDropped) {
    EXPECT_EQ(pings.get_current_context().map_id, "7");
    Value other_map = ping("a");
    other_map["map_id"] = 8;
    Value other_channel = ping("b");
    other_channel["channel_id"] = 3;
    Value no_channel = ping("c");
    no_channel.erase("channel_id");
    Value unknown_kind = ping("d");
    unknown_kind["kind"] = "party";
    Value no_id = ping("");
    // Each message breaks one rule. The last two have a valid context and kind but no life left:
    // "e" expires at 1000, the moment it was created, and "f" at 995, before it.
    for (const Value& message : {other_map, other_channel, no_channel, unknown_kind, no_id, ping("e", 0), ping("f", -5)})
        pings.receive_ping(message);
    EXPECT_EQ(live(), 0u);
    EXPECT_EQ(added, 0);
}

TEST_F(TeamPingsTest, MarkersLiveAtMostSixSecondsFromTheirArrival) {
    pings.receive_ping(ping("long"));       // ten seconds on the server's clock
    pings.receive_ping(ping("short", 2000));
    pings.receive_ping(ping("long"));       // a duplicate while the first lives
    EXPECT_EQ(live(), 2u);
    // Two seconds use up the whole life of "short", while "long" has four of its six seconds left.
    engine::Clock::advance_seconds(2.0);
    EXPECT_EQ(live(), 1u);
    engine::Clock::advance_seconds(3.9);
    EXPECT_EQ(live(), 1u);
    // The steps 2.0, 3.9 and 0.1 add up to six seconds. The marker is still there at 5.9 and gone
    // at 6.0, so the limit itself no longer counts as alive.
    engine::Clock::advance_seconds(0.1);
    EXPECT_EQ(live(), 0u);
    pings.receive_ping(ping("long"));  // welcome again once the first has gone
    EXPECT_EQ(live(), 1u);
    // The signals came from "long", "short" and the second life of "long". The duplicate raised
    // none, and a count of 4 would mean that it had been announced.
    EXPECT_EQ(added, 3);
}

TEST_F(TeamPingsTest, TheSixtyFifthMarkerPushesOutTheOldest) {
    // The clock stands still in this loop, so no marker can expire and only the limit on their
    // number can remove one. Of p0 to p64 just p0 has to go, and the list stays ordered from
    // oldest to newest.
    for (int i = 0; i < 65; ++i) pings.receive_ping(ping("p" + std::to_string(i)));
    const auto markers = pings.get_active_markers();
    ASSERT_EQ(markers.size(), TeamPings::MAX_MARKERS);
    EXPECT_EQ(markers.front()["id"], "p1");
    EXPECT_EQ(markers.back()["id"], "p64");
}

TEST_F(TeamPingsTest, AChangeOfMapOrChannelEmptiesTheMarkersAndEndsTheGesture) {
    pings.receive_ping(ping("a"));
    // The flag is set directly, so the test needs no key or mouse input to have a gesture for the
    // context change to end.
    pings.gesture_active = true;
    pings.set_context("7", 2);  // the same context: kept
    EXPECT_EQ(live(), 1u);
    EXPECT_TRUE(pings.is_gesture_active());
    pings.set_context("7", 3);
    EXPECT_EQ(live(), 0u);
    EXPECT_FALSE(pings.is_gesture_active());
}

TEST_F(TeamPingsTest, OwnPingsAreSentOnlyForTheCurrentContextAndAKnownKind) {
    // The target is written as {map, channel} followed by x, y and z. The three refusals below
    // each change one thing from this accepted call: the kind, the channel or the map.
    EXPECT_TRUE(pings.request_ping("assist", {{"7", 2}, 4, 5, 1}));
    EXPECT_FALSE(pings.request_ping("party", {{"7", 2}, 4, 5, 1}));
    EXPECT_FALSE(pings.request_ping("assist", {{"7", 3}, 4, 5, 1}));
    EXPECT_FALSE(pings.request_ping("assist", {{"8", 2}, 4, 5, 1}));
    // One entry shows that the refused requests never reached the sender, and "@7" that the map,
    // held as text in the context, goes out as a number.
    EXPECT_EQ(sent, (std::vector<std::string>{"assist 4,5,1 @7"}));
    EXPECT_EQ(live(), 0u);  // shown once the server sends it back
}

TEST_F(TeamPingsTest, ThePingKeyCountsAsHeldOnlyWithExactlyItsModifiers) {
    engine::Input& input = engine::Input::get();
    engine::InputMap& map = engine::InputMap::get();
    auto press = [&](engine::Key key, bool down, std::uint8_t mods) {
        engine::InputEventKey event(key, down, mods);
        input.parse_input_event(event);
    };
    map.add_action(TeamPings::ACTION);
    // The binding names no modifier, yet pressing Alt reports MOD_ALT about itself. The key's own
    // modifier must not count as an extra one, or a binding to Alt alone could never be held.
    map.action_add_event(TeamPings::ACTION, engine::InputEventKey(engine::Key::ALT, true));
    press(engine::Key::ALT, true, engine::MOD_ALT);
    EXPECT_TRUE(pings.is_activation_held());  // bound to Alt alone
    press(engine::Key::ALT, false, engine::MOD_NONE);
    EXPECT_FALSE(pings.is_activation_held());

    map.action_erase_events(TeamPings::ACTION);
    map.action_add_event(TeamPings::ACTION, engine::InputEventKey(engine::Key::Q, true, engine::MOD_CTRL));
    // Q stays down from here to the end of the test, and only the modifiers change. Pressing Ctrl
    // after Q is enough, so the check follows the modifiers held now and not those at the moment Q
    // went down. Adding Shift ends the match again although Ctrl and Q are still held.
    press(engine::Key::Q, true, engine::MOD_NONE);
    EXPECT_FALSE(pings.is_activation_held());
    press(engine::Key::CTRL, true, engine::MOD_CTRL);
    EXPECT_TRUE(pings.is_activation_held());
    press(engine::Key::SHIFT, true, engine::MOD_CTRL | engine::MOD_SHIFT);
    EXPECT_FALSE(pings.is_activation_held());
}

}  // namespace
