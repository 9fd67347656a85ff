// The community window's party page against the stand-in game server: renaming and the
// sharing drop-downs (what each sends, whose name, who may), a refusal going back to the
// received values, and the leader's kick by name.

#include "engine/ui/Button.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/party_tab_member_row.h"
#include "src/ui/hud/community_panel.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

// Plays party updates to the client and checks what the party page shows and sends back. The
// player is spawned with the id SELF; a party whose leader_id equals it gives the player the
// leader's rights, and 41, the id of Lyra, takes them away. party() delivers one update and waits
// for it, then a test emits the signals of the controls and reads the message that results. A
// settings message carries the name and both shares, so changing one value has to bring the other
// two along.
constexpr std::int64_t SELF = 7;

class PartyTab : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn(SELF));
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        auto* hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::CommunityPanel>("Control/CommunityPanel");
        ASSERT_NE(panel, nullptr);
        // The name field and the two drop-downs are looked up once and used across several
        // updates, so an update has to change them in place. Member rows are replaced and must be
        // looked up again.
        name_input = panel->party_page()->get_node_as<engine::LineEdit>("Header/PartyNameInput");
        xp = panel->party_page()->get_node_as<engine::OptionButton>("Footer/SettingsRow/XPOption");
        loot = panel->party_page()->get_node_as<engine::OptionButton>("Footer/SettingsRow/LootOption");
        ASSERT_TRUE(name_input && xp && loot);
    }
    bool party(const std::string& name, std::int64_t leader, const Value& settings) {
        int seen = 0;
        game::WebSocketServiceNew* socket = game::WebSocketServiceNew::get();
        const auto link = socket->party_updated.connect([&](const Value&) { ++seen; });
        // The player comes first and Lyra second, and the rows follow this order. Lyra alone has
        // an hp, which the kick test looks for in her bar.
        const Value members = Value::array({Value{{"player_id", SELF}, {"name", "Me"}, {"level", 3}},
                                            Value{{"player_id", 41}, {"name", "Lyra"}, {"level", 4}, {"hp", 20}}});
        const bool ok = servers[0]->send({{"party_update_event", {{"id", 1}, {"name", name}, {"leader_id", leader},
                                                         {"members", members}, {"settings", settings}}}}) &&
                        pump_until([&] { return seen > 0; });
        // The lambda refers to the local seen, so the link has to go before the return, also after
        // a failed send or a timeout.
        socket->party_updated.disconnect(link);
        return ok;
    }
    std::size_t settled_count(const std::string& name) {
        // Needs three equal readings in a row. The tests take it before an action as a base, and
        // after one to show that nothing was sent.
        std::size_t seen = servers[0]->count(name);
        for (int quiet = 0; quiet < 3;) {
            pump_until([] { return false; }, 40);
            const std::size_t now = servers[0]->count(name);
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
        }
        return seen;
    }
    std::optional<Value> sent_settings(std::size_t count) {
        // count is a total, so callers pass their base plus one. A timeout gives nullopt, which
        // the tests assert on before reading a field.
        if (!pump_until([&] { return servers[0]->count("party_update_settings") >= count; })) return std::nullopt;
        return servers[0]->last("party_update_settings");
    }

    game::GameRoot* scene = nullptr;
    game::CommunityPanel* panel = nullptr;
    engine::LineEdit* name_input = nullptr;
    engine::OptionButton* xp = nullptr;
    engine::OptionButton* loot = nullptr;
};

TEST_F(PartyTab, RenamingAndSharingSendTheRightNameAndTheCurrentShares) {
    ASSERT_TRUE(party("Wolves", SELF, {{"xp_share", "individual"}, {"loot_share", "random"}}));
    // Positions in the drop-downs: shared and individual are 0 and 1 for xp; round_robin, random
    // and leader are 0, 1 and 2 for loot.
    EXPECT_EQ(xp->get_selected(), 1);
    EXPECT_EQ(loot->get_selected(), 1);
    std::size_t sent = settled_count("party_update_settings");
    // Typing starts a rename: an update meanwhile keeps the typed text.
    name_input->set_text("Bears ");
    name_input->text_changed.emit("Bears ");
    ASSERT_TRUE(party("Wolves2", SELF, {{"xp_share", "individual"}, {"loot_share", "random"}}));
    EXPECT_EQ(name_input->get_text(), "Bears ");
    // A share pick sends the name last received, not the typed one.
    loot->item_selected.emit(2);
    const std::optional<Value> pick = sent_settings(++sent);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->value("name", ""), "Wolves2");
    EXPECT_EQ(pick->value("xp_share", ""), "individual");
    EXPECT_EQ(pick->value("loot_share", ""), "leader");
    // The rename sends the trimmed text with the current shares.
    name_input->text_submitted.emit("Bears ");
    const std::optional<Value> rename = sent_settings(++sent);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename->value("name", ""), "Bears");
    // No update came from the server after the pick, so the page must have taken leader as current
    // when it was picked.
    EXPECT_EQ(rename->value("loot_share", ""), "leader");
    EXPECT_FALSE(panel->renaming_party());
    // An unknown value keeps the selection; a missing one is the default.
    ASSERT_TRUE(party("Bears", SELF, {{"xp_share", "everything"}}));
    EXPECT_EQ(xp->get_selected(), 1);
    // The received text is kept as it came, although no entry matches it and the drop-down stays
    // on individual.
    EXPECT_EQ(panel->current_xp_share(), "everything");
    // This update has no loot_share, so the leader picked earlier gives way to round_robin at
    // position 0.
    EXPECT_EQ(loot->get_selected(), 0);
}

TEST_F(PartyTab, ARefusedShareChangeGoesBackAndAMemberCannotChangeShares) {
    ASSERT_TRUE(party("Wolves", SELF, {{"xp_share", "shared"}, {"loot_share", "round_robin"}}));
    const std::size_t sent = settled_count("party_update_settings");
    // The pick counts on the page before the server has answered. The error that follows has to
    // bring back the value last received, shared.
    xp->item_selected.emit(1);
    ASSERT_TRUE(sent_settings(sent + 1));
    EXPECT_EQ(panel->current_xp_share(), "individual");
    ASSERT_TRUE(servers[0]->send({{"error", {{"code", "NOT_LEADER"}, {"message", "no"}}}}));
    ASSERT_TRUE(pump_until([&] { return panel->current_xp_share() == "shared"; }));
    EXPECT_EQ(xp->get_selected(), 0);

    ASSERT_TRUE(party("Wolves", 41, {{"xp_share", "shared"}, {"loot_share", "round_robin"}}));
    EXPECT_TRUE(xp->is_disabled());
    EXPECT_TRUE(loot->is_disabled());
    EXPECT_FALSE(name_input->is_editable());
    // Emitting the signal goes past the disabled state, so the handler itself has to check who
    // leads.
    loot->item_selected.emit(1);  // reached all the same
    // The one message above the base is the refused pick from before. A settled count is needed
    // here because the absence of a message cannot be waited for.
    EXPECT_EQ(settled_count("party_update_settings"), sent + 1);
    EXPECT_EQ(loot->get_selected(), 0);
}

TEST_F(PartyTab, TheLeaderKicksByNameAndNeverOnTheOwnRow) {
    ASSERT_TRUE(party("Wolves", SELF, {}));
    ASSERT_EQ(panel->party_members()->get_child_count(), 2);
    auto* own = dynamic_cast<game::PartyTabMemberRow*>(panel->party_members()->get_child(0));
    auto* lyra = dynamic_cast<game::PartyTabMemberRow*>(panel->party_members()->get_child(1));
    ASSERT_TRUE(own && lyra);
    EXPECT_FALSE(own->get_node_as<engine::Control>("ActionsBox/KickButton")->is_visible());
    EXPECT_EQ(lyra->hp_bar()->get_value(), 20.0) << "member values go into the rows";
    const std::size_t before = settled_count("party_kick");
    lyra->get_node_as<engine::Button>("ActionsBox/KickButton")->pressed.emit();
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("party_kick") > before; }));
    EXPECT_EQ(servers[0]->last("party_kick")->value("target_name", ""), "Lyra");
    // The same members follow with Lyra in the lead. Both rows are built again although no member
    // value differs, since the kick button depends on who leads.
    const std::size_t built = panel->party_rows_built();
    ASSERT_TRUE(party("Wolves", 41, {}));
    EXPECT_EQ(panel->party_rows_built(), built + 2) << "a change of lead rebuilds";
    // Looked up again, as own and lyra point at rows from before the rebuild.
    EXPECT_FALSE(dynamic_cast<game::PartyTabMemberRow*>(panel->party_members()->get_child(1))
                     ->get_node_as<engine::Control>("ActionsBox/KickButton")
                     ->is_visible());
}

}  // namespace
