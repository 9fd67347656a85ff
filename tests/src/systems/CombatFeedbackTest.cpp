// Combat feedback through the real socket: one world update's hits, crits, heals
// and misses styled by their target and sounded once each, a multi-hit sequence
// presented and sounded hit by hit, the floor rule, entity speech in bubbles, and
// the own character's shield ghost only with a landed hit.

#include "engine/audio/AudioServer.h"
#include "engine/i18n/TranslationServer.h"
#include "src/stores/game_sfx.h"
#include "src/systems/network_router.h"
#include "tests/src/systems/world_ui_fixture.h"

namespace {

using engine::Color;
using engine::Value;
using game::NetworkRouter;

// What the player sees of one floating text, read back from the label's text and theme values, so
// the checks cover the finished label and not the router's intentions.
struct Shown {
    std::string text;
    Color colour;
    int size;
};

// Sends world updates through the fixture's connection and then looks at the labels, sounds and
// overhead records they produce. SetUp places two wolves, 60 on the player's floor and 61 one
// floor away, and a smith with id 70; the tests refer to them by these ids, and to the own
// character as 7.
class CombatFeedbackTest : public testfixture::WorldUIFixture {
protected:
    void SetUp() override {
        WorldUIFixture::SetUp();
        tree->add_autoload_new<engine::AudioServer>(engine::AudioServer::SERVICE_NAME,
                                                    engine::AudioServer::DeviceChoice::NULL_DEVICE);
        sfx = tree->add_autoload_new<game::GameSFX>(std::string(game::GameSFX::SERVICE_NAME), 99u);
        // Each sound is recorded by its event name in the order played, so tests can compare the
        // whole sequence and notice a sound that is missing, doubled or out of turn.
        sfx->sfx_played.connect([this](const std::string& event) { sounds.push_back(event); });
        step(1.0 / 60.0);
        ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", pos(11, 12)}},
                                                            {{"id", 61}, {"monster_id", "wolf"}, {"position", pos(12, 12, 1)}}})},
                                 {"npcs", Value::array({{{"id", 70}, {"npc_id", "smith"}, {"name", "Smith"},
                                                         {"position", pos(8, 12)}}})}}));
        frames(0.5);  // past every sound's cooldown
    }
    [[nodiscard]] std::vector<Shown> texts() const {
        std::vector<Shown> out;
        // The container also holds other children, so the meta mark picks out the floating texts.
        // They come back in child order, which the tests read as the order in which the texts were
        // made.
        for (const auto& child : ui->container()->children())
            if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && label->has_meta("standard_floating_text"))
                out.push_back({label->get_text(), label->get_theme_color("font_color"),
                               label->get_theme_font_size("font_size")});
        return out;
    }
    static Value damage(std::int64_t source, std::int64_t target, Value data) {
        return {{"type", "damage"}, {"source_id", source}, {"target_id", target}, {"data", std::move(data)}};
    }
    game::GameSFX* sfx = nullptr;
    std::vector<std::string> sounds;
};

TEST_F(CombatFeedbackTest, TheStyleTableByWordAndTarget) {
    struct Case {
        const char* word;
        int size;
        bool monster;
        Color colour;
        int shown_size;
    };
    // On a monster, gold becomes the crit colour and a size below 23 is raised to it, so 22 turns
    // into 23 while 30 stays. Red changes its colour there but not its size. Yellow looks like
    // gold on a player and is left alone on a monster, and an unknown word such as "mauve" falls
    // back to white.
    const Case cases[] = {
        {"gold", 22, true, NetworkRouter::MONSTER_CRIT_COLOR, 23},
        {"gold", 22, false, {1, 0.843f, 0, 1}, 22},
        {"gold", 30, true, NetworkRouter::MONSTER_CRIT_COLOR, 30},
        {"red", 16, true, NetworkRouter::MONSTER_DAMAGE_COLOR, 16},
        {"red", 16, false, {1, 0, 0, 1}, 16},
        {"yellow", 16, true, {1, 0.843f, 0, 1}, 16},
        {"grey", 16, false, {0.745f, 0.745f, 0.745f, 1}, 16},
        {"stunned", 16, true, {0.58f, 0.84f, 1.0f, 1}, 16},
        {"purple", 16, false, {0.576f, 0.439f, 0.859f, 1}, 16},
        {"white", 16, false, {1, 1, 1, 1}, 16},
        {"mauve", 16, true, {1, 1, 1, 1}, 16},
    };
    for (const Case& c : cases) {
        const auto style = NetworkRouter::floating_text_style(c.word, c.size, c.monster);
        EXPECT_EQ(style.color, c.colour) << c.word << " " << c.monster;
        EXPECT_EQ(style.font_size, c.shown_size) << c.word << " " << c.monster;
    }
    struct Outcome {
        Value data;
        const char* outcome;
    };
    // Several flags can be set at once, so the rows fix which one wins. A blocked crit is a block
    // when nothing came through (amount 0) but critical when 7 did, and a miss beats a crit. A
    // block without a crit stays a block even with 3 damage, and data without any flag is plain
    // damage.
    const Outcome outcomes[] = {
        {{{"is_blocked", true}, {"is_crit", true}, {"amount", 0}}, "block"},
        {{{"is_blocked", true}, {"is_crit", true}, {"amount", 7}}, "critical"},
        {{{"is_missed", true}, {"is_crit", true}}, "miss"},
        {{{"is_dodged", true}}, "dodge"},
        {{{"is_blocked", true}, {"amount", 3}}, "block"},
        {{{"is_absorbed", true}, {"amount", 0}}, "damage"},
        {Value::object(), "damage"},
    };
    for (const Outcome& o : outcomes) EXPECT_EQ(NetworkRouter::combat_outcome_from_data(o.data), o.outcome) << o.data.dump();
}

TEST_F(CombatFeedbackTest, AWorldUpdatesHitsAreStyledAndSoundedOnceEachOnTheLocalFloorOnly) {
    ASSERT_TRUE(send_update({{"events", Value::array({
        damage(7, 60, {{"amount", 12}}),
        damage(7, 60, {{"amount", 30}, {"is_crit", true}}),
        damage(60, 7, {{"amount", 0}, {"is_missed", true}}),
        {{"type", "heal"}, {"source_id", 7}, {"target_id", 7}, {"data", {{"amount", 9}}}},
        damage(7, 61, {{"amount", 5}}),  // another floor: no text, no sound
    })}}));
    const std::vector<Shown> shown = texts();
    // Five events give four texts, because wolf 61 stands on another floor, and three sounds,
    // because the heal shows its text silently.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].colour, NetworkRouter::MONSTER_DAMAGE_COLOR);
    EXPECT_EQ(shown[1].colour, NetworkRouter::MONSTER_CRIT_COLOR);
    EXPECT_GE(shown[1].size, NetworkRouter::MONSTER_CRIT_FONT_SIZE);
    EXPECT_EQ(shown[2].colour, (Color{0.745f, 0.745f, 0.745f, 1}));
    EXPECT_EQ(shown[3].colour, (Color{0, 1, 0, 1}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"damage", "critical", "miss"}));

    // Three hits of one sequence ending in a stun: four texts in turn, three sounds in step with them.
    frames(1.0);
    // The second before this lets the first part's texts run out, which the empty check further
    // down depends on, and the clear drops their sounds from the comparison.
    sounds.clear();
    const auto hit = [](int index, Value more) {
        Value data = {{"amount", 4 + index}, {"skill_id", "flurry"}, {"sequence_id", 5}, {"sequence_index", index},
                      {"sequence_count", 3}};
        if (index == 3) data["sequence_end"] = true;
        // `more` is merged last and overwrites the defaults. The amounts would be 5, 6 and 7, but
        // the third hit replaces its 7 with 0, and a blocked hit with amount 0 sounds as "block".
        data.update(more);
        return damage(7, 60, data);
    };
    ASSERT_TRUE(send_update({{"events", Value::array({
        hit(1, Value::object()), hit(2, {{"is_crit", true}}), hit(3, {{"is_blocked", true}, {"amount", 0}}),
        {{"type", "condition_applied"}, {"source_id", 7}, {"target_id", 60},
         {"data", {{"condition_id", "stunned"}, {"sequence_id", 5}}}},
    })}}));
    EXPECT_TRUE(sounds.empty());  // the flagged copies are silent; the presenter sounds them
    EXPECT_TRUE(texts().empty());
    // After 0.23 seconds one hit has been shown and sounded. Another 0.15 seconds, 0.38 in all,
    // bring the other two hits and the stun. The stun adds a fourth text but no sound, so the
    // sounds stay at three.
    frames(0.23);
    EXPECT_EQ(texts().size(), 1u);
    EXPECT_EQ(sounds.size(), 1u);
    frames(0.15);
    const std::vector<Shown> sequence = texts();
    ASSERT_EQ(sequence.size(), 4u);
    EXPECT_EQ(sequence[3].colour, (Color{0.58f, 0.84f, 1.0f, 1}));  // the stun word last
    EXPECT_EQ(sounds, (std::vector<std::string>{"damage", "critical", "block"}));
}

TEST_F(CombatFeedbackTest, SpeechShowsInOrangeWithoutANameOnlyForKnownKeysAndLivingSpeakers) {
    game::NPCEntity* smith = reg->npcs.begin()->second.get();
    const auto speech = [](std::int64_t source, const char* type, const char* key) {
        return Value{{"type", "entity_speech"}, {"source_id", source}, {"target_id", 0},
                     {"data", {{"entity_type", type}, {"text_key", key}}}};
    };
    // Only one of these four may produce a bubble. The first has spaces around its key, the second
    // names a key without a translation, the third writes the key in lower case, and the last
    // calls 60 a player although it is a wolf.
    ASSERT_TRUE(send_update({{"events", Value::array({speech(70, "npc", " DEATH_LABEL "), speech(70, "npc", "NO_SUCH_KEY_9"),
                                                     speech(70, "npc", "death_label"), speech(60, "player", "DEATH_LABEL")})}}));
    engine::VBoxContainer* chat = record(smith)->chat.get();
    ASSERT_NE(chat, nullptr) << "made by the first bubble";
    ASSERT_EQ(chat->get_child_count(), 1);
    auto* bubble = dynamic_cast<engine::Label*>(chat->get_child(0));
    EXPECT_EQ(bubble->get_text(), engine::tr("DEATH_LABEL"));
    EXPECT_EQ(bubble->get_theme_color("font_color"), NetworkRouter::OVERHEAD_SPEECH_COLOR);

    // A dead monster says nothing, and with bubbles off nobody does.
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"hp", 0}, {"is_dead", true}}})},
                             {"events", Value::array({speech(60, "monster", "DEATH_LABEL")})}}));
    // Either no overhead record or a record without a chat box is right here, so both cases are
    // reduced to a null pointer.
    EXPECT_EQ(record(monster(60)) ? record(monster(60))->chat.get() : nullptr, nullptr) << "no bubble was ever wanted";
    global->save_chat_setting("bubbles", false);
    ASSERT_TRUE(send_update({{"events", Value::array({speech(70, "npc", "DEATH_LABEL")})}}));
    // No time has passed since the first bubble, so it is still in the box, and a count of 2 would
    // mean that the setting had been ignored.
    EXPECT_EQ(chat->get_child_count(), 1);
}

TEST_F(CombatFeedbackTest, TheOwnShieldShowsItsGhostOnlyWhenAHitLanded) {
    game::LocalPlayer* me = scene->local_player();
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"hp", 100}, {"max_hp", 100}, {"shield", 20}}})));
    game::EntityUIRecord* r = record(me);
    EXPECT_FALSE(r->ghost_active);  // a shield's gain is silent
    // The shield drops from 20 to 0 in the same update as a dodged hit. The event still carries
    // the amount 20, so the amount alone must not be taken as proof of a landed hit.
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 7}, {"shield", 0}}})},
                             {"events", Value::array({damage(60, 7, {{"amount", 20}, {"is_dodged", true}})})}}));
    EXPECT_FALSE(r->ghost_active);
    // The shield is filled again so that the next update repeats the same loss, with only the
    // dodge flag left out.
    ASSERT_TRUE(players(Value::array({{{"id", 7}, {"shield", 20}}})));
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 7}, {"shield", 0}}})},
                             {"events", Value::array({damage(60, 7, {{"amount", 20}})})}}));
    EXPECT_TRUE(r->ghost_active);
    // The ghost marks the total before the hit, hit points and shield together: 100 + 20 = 120.
    EXPECT_DOUBLE_EQ(*r->ghost_value, 120.0);
}

// A monster's hit points lost in its first second on screen are the snapshot catching up,
// not a hit: no damage ghost then; later losses show it.
TEST_F(CombatFeedbackTest, AMonstersFirstSecondShowsNoDamageGhost) {
    // A new wolf is needed because those from SetUp have already been on screen for half a second.
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 62}, {"monster_id", "wolf"}, {"position", pos(13, 12)},
                                                         {"hp", 50}, {"max_hp", 50}}})}}));
    game::EntityUIRecord* r = record(monster(62));
    ASSERT_NE(r, nullptr);
    // No frame runs between the wolf's arrival and this loss of 10, so it falls inside the first
    // second.
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 62}, {"hp", 40}}})}}));
    EXPECT_FALSE(r->ghost_active);
    // This carries the wolf past its first second, and the same loss of 10, now from 40 to 30,
    // must show the ghost.
    frames(1.1);
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 62}, {"hp", 30}}})}}));
    EXPECT_TRUE(r->ghost_active);
}

}  // namespace
