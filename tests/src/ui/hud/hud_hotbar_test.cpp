// The skill bar in the real game scene against the stand-in world, which records
// what the client sent: loading with the migration (written back once), saving,
// assigning and clearing, the watched bar, the rules of what the bar and the
// profession slot may hold, slot presses and their requests, cooldowns from the
// own skill events, cast failures, the cooldown overlay and the key labels with
// their capture.

#include <algorithm>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Label.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/profession_skill_button.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::HudHotbar;

// A small catalog: an entity skill, a self skill, a passive one and a crafting job.
const Value SKILLS = Value::array({
    {{"id", "slash"}, {"display_name_key", "SKILL_SLASH_NAME"}, {"icon_key", "cleave"}, {"target_type", "entity"},
     {"range", 1}, {"cooldown_ms", 1500}},
    {{"id", "heal"}, {"display_name_key", "SKILL_HEAL_NAME"}, {"icon_key", "heal"}, {"cooldown_ms", 6000}},
    {{"id", "double_strafe"}, {"target_type", "entity"}, {"range", 5}},
    {{"id", "iron_skin"}, {"is_passive", true}},
    {{"id", "job_smithing"}, {"is_job", true},
     {"recipes", Value::array({{{"id", "nail"}, {"output", {{"item_id", "nail"}}}}})}},
});
// None of these skills is in SKILLS, so a test can tell a skill known through a profession's tree
// from one the skill catalog lists. There is no entry for the mage, which the tests use as a
// profession outside this catalog.
const Value PROFESSIONS = Value::array({
    {{"id", "knight"},
     {"branches", Value::array({{{"id", "guard"}, {"nodes", Value::array({{{"skill_id", "dash"}}, {{"skill_id", "bash"}}})}}})}},
    {{"id", "novice"}, {"branches", Value::array({{{"id", "basic"}, {"nodes", Value::array({{{"skill_id", "playdead"}}})}}})}},
});

// Builds a stored bar of thirteen entries: twelve slots, then the profession skill at index 12.
// thirteen({"slash"}, "dash") gives "slash" at 0, "empty" at 1 to 11 and "dash" at 12. Names past
// the twelfth are dropped.
Value thirteen(std::vector<std::string> first, const std::string& profession = "") {
    Value list = Value::array();
    for (int i = 0; i < 12; ++i) list.push_back(i < static_cast<int>(first.size()) ? first[i] : "empty");
    list.push_back(profession);
    return list;
}

// SetUp stops short of spawning, so a test can pick the character record and the catalogs first
// and then call start. Until then hud and bar are null.
class HotbarScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        professions = tree->add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
    }
    void TearDown() override {
        // The key bindings live in one map shared by the whole process. Tests here erase and
        // rebind keys, so the defaults go back before the next test reads them.
        engine::InputMap::get().load_defaults();
        GameSceneFixture::TearDown();
    }
    // Spawns with these fields in the character record and enters the scene; `catalogs` first when asked.
    void start(Value fields, bool catalogs = true) {
        // Passing false leaves the catalogs as they are, for tests that let one arrive later or
        // that apply their own beforehand.
        if (catalogs) {
            skills->apply_catalog(SKILLS);
            professions->apply_catalog(PROFESSIONS);
        }
        // The record must be in place before spawn, since the spawn is what hands these fields to
        // the client.
        lobby_world->set_spawn_player_fields(std::move(fields));
        // An ASSERT in this helper returns from start alone; the calling test goes on to its next
        // line.
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        bar = &hud->hotbar();
        // Lets the start-up traffic finish, so that requests sent while loading are already in
        // when a test begins to count.
        settle();
    }
    // Counts lines equal to the whole text, over everything logged since the scene began.
    [[nodiscard]] int log_lines(const std::string& text) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }
    // Looked up anew on each call, so it gives null when no local player is in the group.
    [[nodiscard]] game::LocalPlayer* own() const {
        return dynamic_cast<game::LocalPlayer*>(tree->get_first_node_in_group("local_player"));
    }

    game::SkillCatalog* skills = nullptr;
    game::ProfessionCatalog* professions = nullptr;
    game::HUD* hud = nullptr;
    HudHotbar* bar = nullptr;
};

// --- loading and the migration ---

struct LoadCase {
    const char* name;
    Value stored;
    std::vector<std::string> slots;  // the first slots expected
    std::size_t saves;               // update_hotbar sent at start
};

TEST_F(HotbarScene, StoredListsLoadAndMigratedOnesAreWrittenBackOnce) {
    // A save follows when loading changes a stored name, not when the list is merely short.
    // "heavy_bolt" becomes "double_strafe" and "right_hand" becomes "empty", with one save each.
    // The list of five is filled up with "empty" and sends nothing.
    const std::vector<LoadCase> cases = {
        {"a renamed skill", thirteen({"heavy_bolt", "heal"}), {"double_strafe", "heal"}, 1},
        {"a hand mastery", thirteen({"right_hand", "slash"}), {"empty", "slash"}, 1},
        {"five entries", Value::array({"slash", "heal", "item_health_potion", "empty", "heal"}),
         {"slash", "heal", "item_health_potion", "empty", "heal", "empty"}, 0},
        {"thirteen plain", thirteen({"slash"}, "playdead"), {"slash", "empty"}, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the body, so each round first tears that
        // scene down and builds a new one. The last round's scene is left for the framework's own
        // TearDown.
        TearDown();
        SetUp();
        start({{"hotbar", c.stored}, {"profession", "novice"}, {"skills", {{"playdead", 1}}}});
        // Compares just the slots a case lists. The sixth value of the five-entry case is there to
        // show the filling up.
        for (std::size_t i = 0; i < c.slots.size(); ++i) EXPECT_EQ(bar->skill_slots[i], c.slots[i]) << i;
        // The number is the total since the scene started, not since the last check; a case with 0
        // expects that no save went out.
        ASSERT_TRUE(arrived("update_hotbar", c.saves));
        if (c.saves) {
            const Value saved = sent("update_hotbar")[0]["hotbar"];
            ASSERT_EQ(saved.size(), 13u);
            EXPECT_EQ(saved[0], c.slots[0]);
            // Both migrated lists were stored with an empty thirteenth entry, yet the save carries
            // the novice's own skill there.
            EXPECT_EQ(saved[12], "playdead");
        }
        // The same list again (the spawn answer after the start) sends nothing more.
        bar->_load_hotbar_from_data(session->get_player_data());
        // The expected total is the same as before the second load, so a repeated migration would
        // show up as an extra save.
        EXPECT_TRUE(arrived("update_hotbar", c.saves));
    }
}

TEST_F(HotbarScene, AThirteenthEntryNotAllowedKeepsTheFallbackUnsaved) {
    // "dash" belongs to the knight, so a mage may not keep it, and the slot falls back to "blink".
    start({{"hotbar", thirteen({"slash"}, "dash")}, {"profession", "mage"}, {"skills", Value::object()}});
    EXPECT_EQ(bar->profession_skill_id, "blink") << "a mage's main skill from the statistics";
    // The fallback does not count as the player's choice, so the slot goes on following the
    // statistics.
    EXPECT_FALSE(bar->_profession_skill_selection_explicit);
    EXPECT_TRUE(arrived("update_hotbar", 0));
    // Clearing is used here because it saves whatever the slot held, and a save carries all
    // thirteen entries.
    bar->clear_skill_slot(0);
    ASSERT_TRUE(arrived("update_hotbar", 1));
    EXPECT_EQ(sent("update_hotbar")[0]["hotbar"][12], "blink") << "it goes out with the next save";
}

TEST_F(HotbarScene, AnUnknownEntryShowsAnEmptySlotUntilItsCatalogArrives) {
    // Starts without catalogs, so even "slash" is unknown at first and its slot looks empty
    // although the entry is kept.
    start({{"hotbar", thirteen({"slash", "no_such_skill"})}}, false);
    // The same button is read before and after the catalog arrives: it is refreshed in place, with
    // no reload of the bar.
    auto* first = bar->slot_button(0);
    EXPECT_EQ(first->get_tooltip_text(), "Pusty slot");
    EXPECT_EQ(first->get_button_icon(), nullptr);
    ASSERT_TRUE(servers[0]->send({{"skill_catalog", {{"skills", SKILLS}}}}));
    ASSERT_TRUE(pump_until([&] { return first->get_tooltip_text() != "Pusty slot"; }));
    EXPECT_EQ(first->get_tooltip_text(), "Slash (1)\nKliknij aby użyć");
    EXPECT_NE(first->get_button_icon(), nullptr);
    const Value tip = first->get_meta("retro_tooltip");
    EXPECT_EQ(tip["name"], "Slash");
    EXPECT_EQ(tip["type"], "Active");
    // The catalog gives 1500 milliseconds; the tooltip record holds seconds.
    EXPECT_DOUBLE_EQ(tip["cooldown"].get<double>(), 1.5);
    EXPECT_EQ(tip["hotkey"], "1");
    EXPECT_EQ(bar->slot_button(1)->get_tooltip_text(), "Pusty slot") << "still unknown";
    // A slot that really is empty has its own text, different from that of a slot whose entry
    // nobody knows.
    EXPECT_EQ(bar->slot_button(5)->get_tooltip_text(), "Empty Slot (6)\nKliknij aby użyć");
}

TEST_F(HotbarScene, OverlongOrControlEntriesCountAsUnregistered) {
    // Three bad entries: 129 characters, a line break inside the text, and 205 characters behind a
    // valid item prefix.
    start({{"hotbar", thirteen({std::string(129, 'a'), "bad\nentry", "item_" + std::string(200, 'x')})}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->slot_button(i)->get_tooltip_text(), "Pusty slot") << i;
        // Holds for what the bar keeps in memory too, not just for what it shows, so an overlong
        // entry cannot go out with a later save.
        EXPECT_LE(bar->skill_slots[i].size(), HudHotbar::MAX_ENTRY_BYTES);
    }
}

// --- assigning, clearing, the watched bar ---

TEST_F(HotbarScene, AssignmentsSaveOnlyWhenASlotChangesAndClearsAlwaysSave) {
    start({{"hotbar", thirteen({})}});
    const Value potion = {{"item_id", "health_potion"}, {"name", "Potion"}};
    bar->assign_item_to_slot(2, potion);
    bar->assign_item_to_slot(2, potion);  // the same item: nothing
    // The id may come under "def" as well as "item_id"; both lead to the entry
    // "item_health_potion". One item may sit on several slots.
    bar->assign_item_to_slot(3, {{"def", "health_potion"}});  // the same definition on another slot
    bar->assign_item_to_slot(12, potion);  // no such slot
    bar->assign_item_to_slot(4, {{"name", "nothing"}});  // no id
    // Two of the five calls count, the first on slot 2 and the one on slot 3. The quest events
    // below follow the same count.
    ASSERT_TRUE(arrived("update_hotbar", 2));
    EXPECT_EQ(bar->skill_slots[2], "item_health_potion");
    EXPECT_EQ(bar->skill_slots[3], "item_health_potion");
    EXPECT_EQ(sent("quest_event").size(), 2u);
    EXPECT_EQ(sent("quest_event")[0], (Value{{"event", "hotbar.assigned"}, {"target", "item"}}));
    bar->clear_skill_slot(7);  // already empty: sent all the same
    ASSERT_TRUE(arrived("update_hotbar", 3));
    bar->assign_skill_to_slot(0, "slash");
    bar->assign_skill_to_slot(1, "iron_skin");   // passive
    bar->assign_skill_to_slot(1, "dash");        // a knight's skill, not learned
    bar->assign_skill_to_slot(1, "mystery");     // nobody knows it and no drag information
    // The drag information is what makes an unknown id acceptable: its name is registered in
    // available_skills, where the check below finds it.
    bar->assign_skill_to_slot(1, "mystery2", {{"name", "Dropped"}});  // with drag information
    // Three saves so far plus "slash" and "mystery2" make five; the three refused skills in
    // between send nothing.
    ASSERT_TRUE(arrived("update_hotbar", 5));
    EXPECT_EQ(bar->skill_slots[0], "slash");
    EXPECT_EQ(bar->skill_slots[1], "mystery2");
    EXPECT_EQ(bar->available_skills.at("mystery2").name, "Dropped");
    EXPECT_EQ(sent("quest_event").back()["target"], "skill");
}

TEST_F(HotbarScene, TheWatchedBarShowsAnotherListSavesNothingAndRestoresTheOwn) {
    start({{"hotbar", thirteen({"slash", "heal"})}});
    bar->restore_own_hotbar();  // nothing shows: nothing happens
    // An empty list from the watched player shows twelve empty slots; it does not leave the own
    // entries in view.
    bar->show_watched_hotbar(Value::array());
    EXPECT_TRUE(bar->is_showing_watched_hotbar());
    for (const std::string& entry : bar->skill_slots) EXPECT_EQ(entry, "empty");
    EXPECT_FALSE(bar->profession_button()->is_visible());
    EXPECT_FALSE(hud->get_node_as<engine::Control>("Control/PlayerStatusPanel")->is_visible());
    // A second list arrives while one is already showing. The own bar must be remembered from
    // before the first, or restoring would bring back a watched one.
    bar->show_watched_hotbar(Value::array({"heal"}));
    // Edits made while watching must not reach the own bar: after the restore slot 0 still holds
    // "slash" and slot 3 is still empty.
    bar->clear_skill_slot(0);
    bar->assign_skill_to_slot(3, "slash");
    bar->restore_own_hotbar();
    EXPECT_FALSE(bar->is_showing_watched_hotbar());
    EXPECT_EQ(bar->skill_slots[0], "slash");
    EXPECT_EQ(bar->skill_slots[3], "empty");
    EXPECT_TRUE(bar->profession_button()->is_visible());
    // Covers the whole test: neither showing, editing nor restoring may write to the server.
    EXPECT_TRUE(arrived("update_hotbar", 0));
}

TEST_F(HotbarScene, WhatTheBarMayHold) {
    // The levels matter in the table below. "bash" at 2 is learned, "first_aid" at 0 counts as not
    // learned, and "roll" at 1 is allowed although no catalog lists it.
    start({{"profession", "knight"}, {"skills", {{"bash", 2}, {"first_aid", 0}, {"roll", 1}}}});
    const struct {
        const char* id;
        bool allowed;
    } cases[] = {{"", false},          {"empty", false},   {"item_health_potion", false}, {"iron_skin", false},
                 {"right_hand", false}, {" slash ", true}, {"bash", true},                {"dash", false},
                 {"playdead", false},   {"first_aid", false}, {"roll", true},             {"nothing_known", false}};
    // Spaces around an id are ignored, which is why " slash " passes.
    for (const auto& c : cases) EXPECT_EQ(bar->can_assign_skill_to_hotbar(c.id), c.allowed) << '"' << c.id << '"';
    // A second argument is judged in place of the session's own record. Here "bash" is learned at
    // level 2, but the profession in that record is the mage.
    EXPECT_FALSE(bar->can_assign_skill_to_hotbar("bash", {{"profession", "mage"}, {"skills", {{"bash", 2}}}}))
        << "another profession's skill";
    EXPECT_FALSE(bar->can_assign_skill_to_hotbar("bash", {{"profession", "knight"}})) << "no learned skills";
}

// --- the profession slot ---

TEST_F(HotbarScene, TheProfessionSlotFollowsTheStatisticsUnlessChosen) {
    // A main skill given in the statistics wins over the profession, with spaces trimmed. A key
    // that is present but empty means no skill at all: the knight with "" gets "" and not "dash".
    // The values may also sit in a nested "stats" record.
    const struct {
        const char* name;
        Value stats;
        std::string expected;
    } cases[] = {
        {"a knight", {{"profession", "knight"}}, "dash"},
        {"an explicit main skill", {{"profession", "knight"}, {"main_skill", " renewal "}}, "renewal"},
        {"the nested record", {{"stats", {{"profession_main_skill", "blink"}}}}, "blink"},
        {"an empty main skill", {{"profession", "knight"}, {"main_skill", ""}}, ""},
        {"an unknown profession", {{"profession", "bard"}}, ""},
    };
    // A static function judged from its argument alone, so the table runs before any scene exists.
    for (const auto& c : cases) EXPECT_EQ(HudHotbar::resolve_profession_main_skill(c.stats), c.expected) << c.name;
    // Statistics that name neither a profession nor a main skill say nothing about the slot, so
    // such an update is no reason to change it.
    EXPECT_FALSE(HudHotbar::has_profession_skill_context({{"level", 3}}));

    start({{"profession", "novice"}, {"skills", {{"playdead", 1}}}});
    EXPECT_EQ(bar->profession_skill_id, "playdead");
    const Value mage = {{"profession", "mage"}, {"skills", {{"playdead", 1}}}};
    EXPECT_TRUE(bar->can_assign_profession_skill("playdead", mage)) << "learned as a novice";
    EXPECT_TRUE(bar->can_assign_profession_skill("blink", mage));
    EXPECT_FALSE(bar->can_assign_profession_skill("dash", mage));
    // The same mage and the same skill as above, now without the learned level: having learned it
    // is what lets a skill of the old profession stay.
    EXPECT_FALSE(bar->can_assign_profession_skill("playdead", {{"profession", "mage"}, {"skills", Value::object()}}));
    EXPECT_FALSE(bar->can_assign_profession_skill(" "));

    // Novice to knight: the empty main skill disables, then the knight's skill follows.
    bar->_sync_profession_skill_from_stats({{"profession", "knight"}, {"main_skill", ""}});
    EXPECT_TRUE(bar->profession_button()->is_disabled());
    // Calls the handler directly, past the button's disabled state, so the handler itself has to
    // refuse an empty skill.
    bar->_on_profession_skill_pressed();  // nothing to use
    // With the key left out altogether, the profession decides again and gives "dash".
    bar->_sync_profession_skill_from_stats({{"profession", "knight"}});
    EXPECT_EQ(bar->profession_skill_id, "dash");
    EXPECT_FALSE(bar->profession_button()->is_disabled());
    EXPECT_TRUE(arrived("update_hotbar", 0)) << "following the statistics saves nothing";
    EXPECT_TRUE(sent("use_skill").empty());

    // An explicit playdead stays while learned; without it the statistics take over.
    session->player_data["profession"] = "knight";
    session->player_data["skills"] = {{"playdead", 1}};
    // "bash" is in the knight's tree but not among the learned skills set just above.
    EXPECT_FALSE(bar->assign_profession_skill("bash"));
    ASSERT_TRUE(bar->assign_profession_skill("playdead"));
    ASSERT_TRUE(arrived("update_hotbar", 1));
    EXPECT_EQ(sent("update_hotbar")[0]["hotbar"][12], "playdead");
    // The statistics alone would give "dash". The chosen skill holds because this record still
    // lists it as learned; the next update no longer does.
    bar->_sync_profession_skill_from_stats({{"profession", "knight"}, {"skills", {{"playdead", 1}}}});
    EXPECT_EQ(bar->profession_skill_id, "playdead");
    bar->_sync_profession_skill_from_stats({{"profession", "knight"}, {"skills", Value::object()}});
    EXPECT_EQ(bar->profession_skill_id, "dash");
}

TEST_F(HotbarScene, AStatisticsDeltaOfTheOwnCharacterWritesItsMainSkillIntoTheSession) {
    start({{"profession", "novice"}});
    // Goes through the server and the session instead of calling the bar, so the whole path of a
    // statistics update is covered.
    ASSERT_TRUE(servers[0]->send({{"player_stats_update", {{"profession", "knight"}}}}));
    ASSERT_TRUE(pump_until([&] { return bar->profession_skill_id == "dash"; }));
    // The session keeps two records of the character, and both must agree with the slot.
    EXPECT_EQ(session->player_data["main_skill"], "dash");
    EXPECT_EQ(session->current_player_data["main_skill"], "dash");
}

// --- use ---

TEST_F(HotbarScene, PressesSendTheirRequests) {
    start({{"hotbar", thirteen({"item_health_potion", "heal", "slash", "iron_skin", "empty", "job_smithing", "dash"})},
           {"profession", "novice"},
           {"skills", Value::object()}});
    bar->_on_skill_button_pressed(0);
    // No time passes between the two presses, so the second falls inside the item's one-second
    // wait. It logs a line and sends nothing, which leaves the total at one.
    bar->_on_skill_button_pressed(0);  // within a second: refused here
    ASSERT_TRUE(arrived("use_item", 1));
    EXPECT_EQ(sent("use_item")[0]["item_id"], "health_potion");
    EXPECT_EQ(log_lines("That is still cooling down."), 1);
    // Moves game time on by the full second, after which the same slot sends again.
    step(1.0);
    bar->_on_skill_button_pressed(0);
    ASSERT_TRUE(arrived("use_item", 2));

    bar->_on_skill_button_pressed(1);  // a self skill
    ASSERT_TRUE(arrived("use_skill", 1));
    // The wire leaves a false flag out; the other four keys always travel.
    EXPECT_EQ(sent("use_skill")[0], (Value{{"skill_id", "heal"}, {"target_id", 0}, {"target_x", 0}, {"target_y", 0}}));
    // "slash" needs an entity and none is selected, so the player gets a line and no request goes
    // out.
    bar->_on_skill_button_pressed(2);  // an entity skill without a target
    EXPECT_EQ(log_lines("Choose a target first."), 1);
    // This press and the next two send no skill request. That is proved further down, where "jump"
    // brings the total to exactly two.
    bar->_on_skill_button_pressed(3);  // passive
    bar->_on_skill_button_pressed(4);  // empty
    bar->_on_skill_button_pressed(6);  // a profession skill not learned
    // A job sends a request to open its crafting window in place of a skill request.
    bar->_on_skill_button_pressed(5);  // a crafting job asks for its window
    ASSERT_TRUE(arrived("craft_open", 1));
    // No catalog lists "jump", yet it is sent, with target 0.
    bar->_use_skill("jump");
    ASSERT_TRUE(arrived("use_skill", 2));
    EXPECT_EQ(sent("use_skill")[1]["skill_id"], "jump");
    EXPECT_EQ(sent("use_skill")[1]["target_id"], 0);

    // Playing dead allows only the profession skill.
    ASSERT_NE(own(), nullptr);
    own()->set_playing_dead(true);
    bar->_on_skill_button_pressed(1);
    EXPECT_EQ(log_lines("You are playing dead: only the profession skill works."), 1);
    // "playdead" sits in the profession slot because the character is a novice, even with an empty
    // list of learned skills.
    bar->_on_profession_skill_pressed();
    ASSERT_TRUE(arrived("use_skill", 3));
    EXPECT_EQ(sent("use_skill")[2]["skill_id"], "playdead");
}

TEST_F(HotbarScene, TheSlotKeysPressTheirSlots) {
    start({{"hotbar", thirteen({"empty", "heal"})}});
    // Key 2 belongs to the second slot, which is index 1 and holds "heal".
    engine::InputEventKey two(engine::Key::KEY_2, true);
    hud->_input(two);
    // Marking the event as handled keeps the key from acting elsewhere as well.
    EXPECT_TRUE(two.is_handled());
    ASSERT_TRUE(arrived("use_skill", 1));
    EXPECT_EQ(sent("use_skill")[0]["skill_id"], "heal");
}

TEST_F(HotbarScene, OnlyTheOwnSkillEventsStartCooldownsAndFailuresShowTheirLines) {
    start({{"hotbar", thirteen({"slash", "heal"})}});
    // The own character has id 7 in this world, so a source of 8 stands for somebody else.
    auto skill_event = [](std::int64_t source, const char* skill, std::int64_t cooldown_ms) {
        return Value{{"type", "skill_use"}, {"source_id", source}, {"target_id", 0}, {"x", 0}, {"y", 0},
                     {"data", {{"skill_id", skill}, {"cooldown_ms", cooldown_ms}}}};
    };
    // Three events, one of which counts. The slash of id 8 belongs to another, the own heal has a
    // cooldown of 0, and the own slash of 4000 milliseconds becomes 4.0 seconds. A size of 1 shows
    // that a zero cooldown leaves no entry behind.
    ASSERT_TRUE(send_update({{"events", Value::array({skill_event(8, "slash", 3000), skill_event(7, "heal", 0),
                                                      skill_event(7, "slash", 4000)})}}));
    ASSERT_EQ(bar->skill_cooldown_durations.size(), 1u);
    EXPECT_DOUBLE_EQ(bar->skill_cooldown_durations.at("slash"), 4.0);
    step(1.0);
    // 4.0 seconds less the step of 1.0.
    EXPECT_EQ(bar->slot_button(0)->cooldown_text(), "3.0");
    EXPECT_FALSE(bar->slot_button(1)->cooldown_shown());

    // A reason that is unknown or empty stays silent, and so does a known one when the failure
    // belongs to another character.
    const struct {
        const char* reason;
        std::int64_t source;
        const char* line;  // null: nothing shown
    } failures[] = {{"cooldown", 7, "That is still cooling down."},
                    {"range", 7, "The target is out of range."},
                    {"pvp_safe_zone", 7, "This is a safe zone: no fighting here."},
                    {"no_such_reason", 7, nullptr},
                    {"", 7, nullptr},
                    {"mana", 8, nullptr}};
    for (const auto& f : failures) {
        // Lines pile up over the loop, so each case compares with the size just before its own
        // call.
        const std::size_t before = hud->game_log.size();
        bar->_on_skill_cast_failed(f.source, "slash", f.reason);
        if (f.line) {
            ASSERT_EQ(hud->game_log.size(), before + 1) << f.reason;
            EXPECT_EQ(hud->game_log.back(), f.line);
        } else {
            EXPECT_EQ(hud->game_log.size(), before) << f.reason;
        }
    }
    // Every reason of the table has a text in both languages.
    for (const char* reason : {"cooldown", "mana", "range", "blocked", "no_target", "unknown", "no_item", "no_ammo",
                               "wrong_ammo", "wrong_equipment", "two_handed", "stunned", "pvp_self", "pvp_safe_zone",
                               "pvp_target_protected", "playing_dead", "profession", "energy"}) {
        const char* key = HudHotbar::skill_fail_key(reason);
        // The key is null for a reason outside the table, so this must hold before the text is
        // looked up.
        ASSERT_NE(key, nullptr) << reason;
        for (const char* locale : {"pl", "en"}) {
            engine::TranslationServer::get().set_locale(locale);
            // A text counts as present when the lookup gives something other than the key itself.
            EXPECT_NE(engine::tr(key), key) << key << " " << locale;
        }
    }
    // The language is shared by the whole process, and other tests compare English lines.
    engine::TranslationServer::get().set_locale("en");
}

TEST_F(HotbarScene, TheCooldownOverlayFadesWithTheTimeLeft) {
    start({{"hotbar", thirteen({"heal"})}});
    game::SkillButton* button = bar->slot_button(0);
    // Opacity is 0.7 times the share of time left. With 2.5 of 5.0 seconds that is 0.5 x 0.7 =
    // 0.35, and with 0.04 it is 0.008 x 0.7 = 0.0056. While any time is left the number stays,
    // even when it rounds to "0.0"; at zero or below both go.
    const struct {
        double remaining;
        bool shown;
        const char* text;
        float opacity;
    } cases[] = {{2.5, true, "2.5", 0.35f}, {0.04, true, "0.0", 0.0056f}, {0.0, false, "", 0.0f}, {-1.0, false, "", 0.0f}};
    for (const auto& c : cases) {
        button->update_cooldown_display(c.remaining, 5.0);
        EXPECT_EQ(button->cooldown_shown(), c.shown) << c.remaining;
        EXPECT_EQ(button->cooldown_text(), c.text) << c.remaining;
        EXPECT_NEAR(button->cooldown_opacity(), c.opacity, 1e-4) << c.remaining;
    }
    // The frame step drives it: one skill shows one cooldown on every slot that holds it.
    bar->assign_skill_to_slot(4, "heal");
    // The cooldown is kept by skill and not by slot, so slots 0 and 4 show the same number.
    bar->trigger_skill_cooldown("heal", 5.0);
    step(2.5);
    const auto* overlay = button->get_node_as<engine::Control>("CooldownOverlay");
    EXPECT_GT(button->get_size().x, 0.0f);
    // An overlay of size zero would also count as visible, so its size is compared with the
    // button's, which was checked to be above zero.
    EXPECT_EQ(overlay->get_size(), button->get_size()) << "the overlay covers the whole button";
    EXPECT_TRUE(overlay->is_visible_in_tree());
    EXPECT_EQ(bar->slot_button(0)->cooldown_text(), "2.5");
    EXPECT_EQ(bar->slot_button(4)->cooldown_text(), "2.5");
    // 2.5 and 2.6 make 5.1 seconds, just past the end of the 5.0.
    step(2.6);
    EXPECT_FALSE(bar->slot_button(0)->cooldown_shown());
}

// --- drag and drop, the rich tooltip ---

TEST_F(HotbarScene, DropsSwapAssignAndClear) {
    start({{"hotbar", thirteen({"slash", "heal", "empty", "item_health_potion"})}, {"profession", "novice"},
           {"skills", {{"playdead", 1}}}});
    // The names follow the slot index, which starts at 0: index 3 holds the potion and index 7 is
    // empty.
    game::SkillButton* third = bar->slot_button(3);
    game::SkillButton* seventh = bar->slot_button(7);
    const Value from_third = third->_get_drag_data({});
    EXPECT_EQ(from_third, (Value{{"slot_index", 3}, {"skill_id", "item_health_potion"}, {"origin", "skill_bar"}}));
    ASSERT_TRUE(seventh->_can_drop_data({}, from_third));
    // The two slots trade entries, so the source takes over the "empty" of the target. Both
    // changes must go out in a single save.
    seventh->_drop_data({}, from_third);
    EXPECT_EQ(bar->skill_slots[3], "empty");
    EXPECT_EQ(bar->skill_slots[7], "item_health_potion");
    ASSERT_TRUE(arrived("update_hotbar", 1)) << "one save for a swap";
    // Source and target are the same slot, so nothing changes and the total stays at one.
    seventh->_drop_data({}, seventh->_get_drag_data({}));  // onto itself
    EXPECT_TRUE(arrived("update_hotbar", 1));

    // Off the bar: the HUD's background clears the slot it came from.
    auto* zone = hud->get_node_as<engine::Control>("Control/DropZone");
    ASSERT_NE(zone, nullptr);
    const Value from_first = bar->slot_button(0)->_get_drag_data({});
    ASSERT_TRUE(zone->_can_drop_data({}, from_first));
    // The zone takes drags that started on the bar. A skill from another window has no slot to
    // clear.
    EXPECT_FALSE(zone->_can_drop_data({}, {{"type", "skill"}, {"skill_id", "heal"}}));
    zone->_drop_data({}, from_first);
    EXPECT_EQ(bar->skill_slots[0], "empty");
    ASSERT_TRUE(arrived("update_hotbar", 2));

    // Items and skills from elsewhere.
    bar->slot_button(5)->_drop_data({}, {{"item_data", {{"item_id", "torch"}, {"name", "Torch"}}}, {"slot_index", 4},
                                         {"origin", "container"}});
    // The payload's slot index 4 counts within the container it came from. The item lands on the
    // slot it was dropped on, index 5.
    EXPECT_EQ(bar->skill_slots[5], "item_torch");
    // A payload that is a list and not a record must be turned down without reading fields from
    // it.
    EXPECT_FALSE(bar->slot_button(5)->_can_drop_data({}, Value::array({1})));
    // The drop is made without asking _can_drop_data first, so the refusal has to come from the
    // assignment itself. The total of three below counts the torch and nothing for this drop.
    bar->slot_button(6)->_drop_data({}, {{"type", "skill"}, {"skill_id", "iron_skin"}, {"name", "Iron Skin"}});
    EXPECT_EQ(bar->skill_slots[6], "empty") << "a passive skill is refused";
    ASSERT_TRUE(arrived("update_hotbar", 3));

    // The profession slot takes only a skill that may sit there, and drags nothing.
    game::SkillButton* profession = bar->profession_button();
    EXPECT_TRUE(profession->_get_drag_data({}).is_null());
    // In turn: a skill of the bar that is not the profession's, a skill of another profession, and
    // an item are refused. The novice's own skill is taken.
    EXPECT_FALSE(profession->_can_drop_data({}, from_first));
    EXPECT_FALSE(profession->_can_drop_data({}, {{"type", "skill"}, {"skill_id", "dash"}}));
    EXPECT_FALSE(profession->_can_drop_data({}, {{"item_data", {{"item_id", "torch"}}}}));
    EXPECT_TRUE(profession->_can_drop_data({}, {{"type", "skill"}, {"skill_id", "playdead"}}));
}

// The profession slot draws its skill's own picture, also for a skill the skill catalog does
// not list: the shared "?" only when the skill has no picture at all.
TEST_F(HotbarScene, TheProfessionSlotDrawsItsSkillsOwnPicture) {
    start({{"profession", "novice"}, {"skills", {{"playdead", 1}}}});
    const struct {
        const char* profession;
        const char* skill;
    } cases[] = {{"novice", "playdead"}, {"knight", "dash"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        // Changes the profession within one scene, so the second round also shows that the picture
        // is swapped when the skill changes.
        bar->_sync_profession_skill_from_stats({{"profession", c.profession}});
        ASSERT_EQ(bar->profession_skill_id, c.skill);
        // Keeps the case meaningful: were the skill in the catalog, the picture could come from
        // its entry there.
        ASSERT_FALSE(skills->has(c.skill));
        // Without a picture of its own the skill would get the shared one, and the comparison
        // below would pass without proving anything.
        ASSERT_NE(game::SkillCatalog::icon_path(c.skill), game::SkillCatalog::FALLBACK_ICON) << "packaged";
        EXPECT_EQ(bar->profession_button()->get_button_icon(), skills->icon_for(c.skill));
    }
}

TEST_F(HotbarScene, TheRichTooltipShowsChipsAndTheLevels) {
    // The current level is 2 of 5, so rows 1 and 2 are ticked, row 3 is marked as the next one,
    // and rows 4 and 5 are still ahead. Texts exist for four levels, so row 5 falls back to a
    // dash.
    const Value record = {{"name", "Slash"},       {"type", "Active"},   {"description", "A cut."},
                          {"mana_cost", 4},        {"cooldown", 1.5},    {"cast_time_ms", 500},
                          {"range", 2},            {"hotkey", "SHIFT+1"}, {"current_level", 2},
                          {"max_level", 5},        {"stat", "damage"},
                          {"levels", {{"1", "+5"}, {"2", "+9"}, {"3", "+14"}, {"4", "+20"}}}};
    // Built from the record alone, with no HUD or scene, which is why start comes later in this
    // test.
    const std::unique_ptr<engine::Control> tip = game::SkillSlot::make_tooltip(record, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_GE(tip->get_custom_minimum_size().x, 340.0f);
    std::vector<std::string> marks, effects;
    for (int level = 1; level <= 5; ++level) {
        // Rows are numbered from 1, like the levels.
        const std::string row = "Content/Levels/Level" + std::to_string(level);
        marks.push_back(tip->get_node_as<engine::Label>(row + "/Mark")->get_text());
        effects.push_back(tip->get_node_as<engine::Label>(row + "/Effect")->get_text());
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"✓", "✓", "◆", "·", "·"}));
    EXPECT_EQ(effects.back(), "—") << "a level without a text";
    EXPECT_EQ(tip->get_node_as<engine::Label>("Content/LevelHeading")->get_text(), "DAMAGE");
    EXPECT_NE(tip->get_node_as<engine::Label>("Content/Chips/Range")->get_text().find("2 tiles"), std::string::npos);
    EXPECT_NE(tip->get_node_as<engine::Label>("Content/Chips/Key")->get_text().find("[SHIFT+1]"), std::string::npos);
    EXPECT_NE(tip->get_node_as<engine::Label>("Content/Chips/Level")->get_text().find("Lv. 2/5"), std::string::npos);
    // A null record gives no tooltip at all, while an empty one still gives a tooltip, without
    // chips or level rows.
    EXPECT_EQ(game::SkillSlot::make_tooltip(nullptr, nullptr), nullptr);
    const std::unique_ptr<engine::Control> bare = game::SkillSlot::make_tooltip(Value::object(), nullptr);
    EXPECT_EQ(bare->get_node("Content/Chips/Mana"), nullptr) << "no chip without its number";
    EXPECT_EQ(bare->get_node("Content/Levels"), nullptr);

    // The bar's slots and the profession slot show the same tooltip from their records.
    start({{"hotbar", thirteen({"slash"})}});
    // The returned control belongs to the caller, and the unique_ptr frees it when the test ends.
    const std::unique_ptr<engine::Control> from_slot = bar->slot_button(0)->_make_custom_tooltip("");
    ASSERT_NE(from_slot, nullptr);
    EXPECT_EQ(from_slot->get_node_as<engine::Label>("Content/Header/Titles/Name")->get_text(), "Slash");
    EXPECT_NE(bar->profession_button()->_make_custom_tooltip(""), nullptr);

    // A skill icon of the character window drags its skill.
    game::SkillSlot icon;
    icon.skill_id = " slash ";
    // The drag payload takes its name from the first line of the tooltip and its description from
    // the rest.
    icon.set_tooltip_text("Slash\nA cut.");
    EXPECT_TRUE(icon.drag_payload().empty()) << "no picture";
    icon.set_texture(bar->slot_button(0)->get_button_icon());
    // The id loses its spaces, and the payload's texture is the text "slash" and not the picture
    // itself.
    EXPECT_EQ(icon.drag_payload(), (Value{{"type", "skill"}, {"skill_id", "slash"}, {"texture", "slash"}, {"name", "Slash"},
                                          {"description", "A cut."}}));
    icon.drag_enabled = false;
    EXPECT_TRUE(icon.drag_payload().empty());
}

// --- key labels ---

TEST_F(HotbarScene, KeyTextsOfBindings) {
    auto key = [](engine::Key code, std::uint8_t modifiers = engine::MOD_NONE) {
        engine::InputEventKey event(code, true, modifiers);
        return HudHotbar::_hotkey_event_text(event);
    };
    EXPECT_EQ(key(engine::Key::KEY_1, engine::MOD_SHIFT), "SHIFT+1");
    EXPECT_EQ(key(engine::Key::F, engine::MOD_CTRL | engine::MOD_ALT), "CTRL+ALT+F");
    EXPECT_EQ(key(engine::Key::SPACE), "SPACE");
    EXPECT_EQ(key(engine::Key::MINUS), "-");
    EXPECT_EQ(key(engine::Key::SHIFT), "SHIFT");
    start(Value::object());
    // Action names count from 1 and slot indexes from 0, so "action_slot_4" belongs to button 3.
    // The map is changed directly, so the bar has to be told before its labels follow.
    engine::InputMap::get().action_erase_events("action_slot_4");
    bar->_on_hotkeys_changed();
    EXPECT_EQ(bar->slot_button(3)->hotkey_label()->get_text(), "—");
    EXPECT_EQ(bar->slot_button(0)->hotkey_label()->get_text(), "1");
    EXPECT_EQ(bar->profession_button()->hotkey_label()->get_text(), "F");
}

// Feeds events to the label's signal and to the HUD's _input directly, so no position or focus
// plays a part in these tests.
class HotkeyCapture : public HotbarScene {
protected:
    void click_label(int slot) {
        engine::InputEventMouseButton click(engine::MouseButton::LEFT, true);
        engine::Label* label = bar->slot_button(slot)->hotkey_label();
        label->gui_input.emit(&click);
    }
    // Returns whether the HUD took the key; false means the key is left for others. echo marks the
    // repeats of a key held down.
    bool key(engine::Key code, bool pressed, std::uint8_t modifiers = engine::MOD_NONE, bool echo = false) {
        engine::InputEventKey event(code, pressed, modifiers);
        event.echo = echo;
        hud->_input(event);
        return event.is_handled();
    }
    // Keeps the order of the map, so the first text is the binding a capture replaces. Events that
    // are not keys are left out.
    [[nodiscard]] std::vector<std::string> bindings(const char* action) const {
        std::vector<std::string> out;
        for (const engine::InputEvent* e : engine::InputMap::get().action_get_events(action))
            if (auto* k = dynamic_cast<const engine::InputEventKey*>(e)) out.push_back(HudHotbar::_hotkey_event_text(*k));
        return out;
    }
};

TEST_F(HotkeyCapture, AClickCapturesTheNextKeyAndBlocksWalking) {
    start(Value::object());
    ASSERT_NE(own(), nullptr);
    click_label(0);
    EXPECT_EQ(bar->_hotkey_listening_action, "action_slot_1");
    EXPECT_EQ(bar->slot_button(0)->hotkey_label()->get_text(), "...");
    // Walking is switched off while the bar listens, or the captured key could also move the
    // character.
    EXPECT_FALSE(own()->input_enabled());
    // Shift going down is taken but binds nothing yet, because it may be the start of a
    // combination. The next key completes it as "SHIFT+1".
    EXPECT_TRUE(key(engine::Key::SHIFT, true, engine::MOD_SHIFT));
    EXPECT_TRUE(key(engine::Key::KEY_1, true, engine::MOD_SHIFT));
    EXPECT_EQ(bindings("action_slot_1"), (std::vector<std::string>{"SHIFT+1"}));
    EXPECT_EQ(bar->slot_button(0)->hotkey_label()->get_text(), "SHIFT+1");
    // The capture ends with the binding, so walking must come back without another click.
    EXPECT_TRUE(own()->input_enabled());
    EXPECT_TRUE(bar->_hotkey_listening_action.empty());
    ASSERT_TRUE(arrived("update_hotkeys", 1));
    EXPECT_FALSE(key(engine::Key::F12, true)) << "no capture: a key no action has goes on";
}

TEST_F(HotkeyCapture, AModifierAloneBindsOnItsReleaseAndEscapeRestores) {
    start(Value::object());
    click_label(1);
    EXPECT_TRUE(key(engine::Key::SHIFT, true, engine::MOD_SHIFT));
    // No other key came between press and release, so the modifier itself becomes the binding.
    EXPECT_TRUE(key(engine::Key::SHIFT, false));
    EXPECT_EQ(bindings("action_slot_2"), (std::vector<std::string>{"SHIFT"}));
    click_label(2);
    EXPECT_TRUE(key(engine::Key::ESCAPE, true));
    // The label showed the waiting dots during the capture and returns to the key that is still
    // bound.
    EXPECT_EQ(bar->slot_button(2)->hotkey_label()->get_text(), "3");
    EXPECT_TRUE(own()->input_enabled());
    // The one request comes from binding Shift earlier in this test.
    EXPECT_TRUE(arrived("update_hotkeys", 1)) << "Escape sends nothing";
}

TEST_F(HotkeyCapture, ABindingReplacesTheFirstKeyOnlyAndRepeatsBindOnce) {
    start(Value::object());
    engine::InputEventKey second(engine::Key::Q, true);
    // Adds Q behind the slot's default key, which gives the slot two bindings.
    engine::InputMap::get().action_add_event("action_slot_3", second);
    click_label(2);
    EXPECT_FALSE(key(engine::Key::E, true, engine::MOD_NONE, true)) << "a repeat is left alone";
    EXPECT_TRUE(key(engine::Key::E, true));
    // E is still held from the press that bound it. The capture is over, so this repeat is neither
    // taken nor bound again.
    EXPECT_FALSE(key(engine::Key::E, true, engine::MOD_NONE, true));
    // E takes the place of the default key at the front, and Q stays where it was.
    EXPECT_EQ(bindings("action_slot_3"), (std::vector<std::string>{"E", "Q"}));
    ASSERT_TRUE(arrived("update_hotkeys", 1));
}

}  // namespace

namespace {

TEST_F(HotbarScene, TheGuardianStrikeWalksToItsTargetBeforeItIsSent) {
    // SKILLS is shared by the tests of this file, so the extra skill goes into a copy.
    Value catalog = SKILLS;
    catalog.push_back({{"id", "guardian_strike"}, {"target_type", "entity"}, {"range", 3}});
    skills->apply_catalog(catalog);
    professions->apply_catalog(PROFESSIONS);
    start({{"hotbar", thirteen({"guardian_strike", "slash"})}, {"profession", "novice"}, {"skills", Value::object()}},
          false);
    auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"},
                                                         {"position", {{"x", SPAWN_X + 6}, {"y", SPAWN_Y}, {"z", 0}}}}})}}));
    // The entity manager goes on owning the monster; the scene is handed a plain pointer.
    root->set_current_target(root->entity_manager()->monsters.at(60).get());

    // Six cells away: nothing is sent until the walk is within three.
    bar->_on_skill_button_pressed(0);
    settle();
    EXPECT_TRUE(sent("use_skill").empty());
    // The press is remembered while the character walks, which tells a delayed request from a
    // refused one.
    EXPECT_FALSE(root->pending_entity_skill().empty());
    ASSERT_TRUE(pump_until([&] {
        // The condition itself moves game time on by a 64th of a second per check, because the
        // walk needs time that the waiting alone does not supply.
        step(1.0 / 64.0);
        return !sent("use_skill").empty();
    }));
    EXPECT_EQ(sent("use_skill")[0]["skill_id"], "guardian_strike");
    EXPECT_EQ(sent("use_skill")[0]["target_id"], 60);
    // The monster is 6 cells to the east and the range is 3, so the character must have reached at
    // least 3 cells past its spawn point.
    EXPECT_LE(SPAWN_X + 6 - own()->authoritative_grid.x, 3);

    // Another skill is sent at once, and the approach of none is left behind.
    bar->_on_skill_button_pressed(1);
    // A total of exactly two shows that the walk sent its skill once and that no second one was
    // left waiting.
    ASSERT_TRUE(arrived("use_skill", 2));
    EXPECT_EQ(sent("use_skill")[1]["skill_id"], "slash");
}

}  // namespace
