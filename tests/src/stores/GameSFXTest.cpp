// World sounds: cooldowns per event, recordings that never repeat, pitch
// spread, the bounded voice pool and unknown combat outcomes.

#include <set>

#include <gtest/gtest.h>

#include "src/stores/game_sfx.h"
#include "tests/src/stores/sound_test_kit.h"

namespace {

using game::GameSFX;

// Plays world sounds through the service and checks which requests really start. A request must be
// outside its event's cooldown; the bank then supplies a recording, one of a fixed pool of voices
// plays it, and sfx_played reports the event. Tests move time with wait_ms or frame_ms, then read
// start counts from the bank and the reported names from played.
class GameSFXTest : public sound_test::SoundTree {
protected:
    void SetUp() override {
        sfx = tree.add_autoload_new<GameSFX>(std::string(GameSFX::SERVICE_NAME), 1234u);
        // Connected before the first tree step and before any test plays a sound, so played holds
        // the whole sequence of a test.
        sfx->sfx_played.connect([this](const std::string& event) { played.push_back(event); });
        tree.step(0.0);
    }
    [[nodiscard]] int starts(std::string_view event) const { return sfx->bank().start_count(event); }

    GameSFX* sfx = nullptr;
    std::vector<std::string> played;
};

TEST_F(GameSFXTest, LoadsEveryRecordingAndVoices) {
    const std::pair<std::string_view, int> expected[] = {{"damage", 5}, {"critical", 5}, {"miss", 2},  {"dodge", 4},
                                                         {"block", 5},  {"footstep", 10}, {"potion", 1}};
    for (const auto& [event, count] : expected) EXPECT_EQ(sfx->bank().recording_count(event), count) << event;
    ASSERT_EQ(sfx->voices()->get_size(), GameSFX::PLAYER_POOL_SIZE);
    // Voice names count from 1 while indexes count from 0, so index 11 is GameplayVoice12.
    EXPECT_EQ(sfx->voices()->get_voice(0)->get_name(), "GameplayVoice1");
    EXPECT_EQ(sfx->voices()->get_voice(11)->get_name(), "GameplayVoice12");
    EXPECT_EQ(sfx->voices()->get_voice(5)->get_bus(), "Effects");
    EXPECT_TRUE(messages.warnings().empty());
}

TEST_F(GameSFXTest, EveryCooldownOfTheTable) {
    struct Case {
        std::string_view event;
        int cooldown_ms;
        // Lambdas without captures convert to plain function pointers, which lets three different
        // play methods share one table.
        void (*play)(GameSFX&);
    };
    const Case cases[] = {
        {"damage", 25, [](GameSFX& s) { s.play_combat_outcome("damage"); }},
        {"critical", 35, [](GameSFX& s) { s.play_combat_outcome("critical"); }},
        {"miss", 70, [](GameSFX& s) { s.play_combat_outcome("miss"); }},
        {"dodge", 70, [](GameSFX& s) { s.play_combat_outcome("dodge"); }},
        {"block", 55, [](GameSFX& s) { s.play_combat_outcome("block"); }},
        {"footstep", 140, [](GameSFX& s) { s.play_footstep(); }},
        {"potion", 250, [](GameSFX& s) { s.play_potion(); }},
    };
    for (const Case& c : cases) {
        const int before = starts(c.event);
        c.play(*sfx);
        // Stops one millisecond short of the cooldown. Damage plays at 0, is refused at 24 and
        // plays again at 25, which also shows that a refused request does not restart the
        // cooldown.
        wait_ms(c.cooldown_ms - 1);
        c.play(*sfx);
        EXPECT_EQ(starts(c.event), before + 1) << c.event << " replayed inside its cooldown";
        wait_ms(1);
        c.play(*sfx);
        EXPECT_EQ(starts(c.event), before + 2) << c.event << " refused after its cooldown";
        // Longer than the longest cooldown in the table, 250 ms, so each event begins well clear
        // of the one before.
        wait_ms(300);
    }
    // Seven events with two accepted plays each make 14; the refused ones send no signal.
    EXPECT_EQ(played.size(), 14u);
    EXPECT_EQ(played.front(), "damage");
    EXPECT_EQ(played.back(), "potion");
}

TEST_F(GameSFXTest, BurstIsBoundedByCooldownAndPool) {
    // 50 footsteps 10 ms apart over 490 ms: one every 140 ms, at 0, 140, 280, 420.
    for (int i = 0; i < 50; ++i) {
        sfx->play_footstep();
        wait_ms(10);
    }
    EXPECT_EQ(starts("footstep"), 4);
    // Damage every 25 ms with nothing mixed in between: the pool stays at 12 voices.
    for (int i = 0; i < 40; ++i) {
        sfx->play_combat_outcome("damage");
        EXPECT_LE(sfx->voices()->get_playing_count(), GameSFX::PLAYER_POOL_SIZE);
        wait_ms(25);
    }
    // The 25 ms step equals the damage cooldown, so all 40 requests start. With only 12 voices,
    // later sounds have to take over voices that still count as playing.
    EXPECT_EQ(starts("damage"), 40);
    EXPECT_EQ(sfx->voices()->get_playing_count(), GameSFX::PLAYER_POOL_SIZE);
    EXPECT_LE(audio->get_voice_count(), static_cast<std::size_t>(GameSFX::PLAYER_POOL_SIZE));
}

TEST_F(GameSFXTest, RecordingsNeverRepeatAndPitchStaysInItsSpread) {
    // No recording has index -1, so the first pick passes the comparison below.
    int previous = -1;
    std::set<int> used;
    for (int i = 0; i < 200; ++i) {
        sfx->play_combat_outcome("block");
        const int index = sfx->bank().last_index("block");
        EXPECT_NE(index, previous);
        used.insert(index);
        previous = index;
        // The next index already points past the voice just used. Adding 11 modulo 12 steps back
        // one without going negative: 5 gives 4, and 0 gives 11.
        const auto* voice = sfx->voices()->get_voice((sfx->voices()->get_next_index() + 11) % 12);
        // Block may vary its pitch by 0.025 either way; the 1e-9 only absorbs rounding.
        EXPECT_GE(voice->get_pitch_scale(), 1.0 - 0.025 - 1e-9);
        EXPECT_LE(voice->get_pitch_scale(), 1.0 + 0.025 + 1e-9);
        // Must exceed the 55 ms block cooldown. A refused play would leave last_index unchanged
        // and look like a repeated recording.
        frame_ms(60);
    }
    EXPECT_EQ(used.size(), 5u);
}

TEST_F(GameSFXTest, PotionTwiceWithinItsCooldownPlaysOnceAndKeepsItsOnlyRecording) {
    sfx->play_potion();
    wait_ms(200);
    sfx->play_potion();
    EXPECT_EQ(starts("potion"), 1);
    // 200 + 60 = 260 ms after the first play, just past the 250 ms cooldown.
    wait_ms(60);
    sfx->play_potion();
    EXPECT_EQ(starts("potion"), 2);
    // With a single recording the no-repeat rule has to give way, or potion could play only once.
    EXPECT_EQ(sfx->bank().last_index("potion"), 0);
}

TEST_F(GameSFXTest, UnknownOutcomeWarnsOncePerValueAndPlaysNothing) {
    // Both values are repeated five times with pauses, so a warning per call would show up as five
    // and not one.
    for (int i = 0; i < 5; ++i) {
        sfx->play_combat_outcome("parry");
        sfx->play_combat_outcome("heal");
        wait_ms(100);
    }
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(sfx->voices()->get_playing_count(), 0);
    int parry = 0, heal = 0;
    for (const std::string& line : messages.warnings()) {
        if (line.find("sfx_outcome_unknown") == std::string::npos) continue;
        // The comparison adds 1 when the line names this outcome and 0 otherwise.
        parry += line.find("outcome=parry") != std::string::npos;
        heal += line.find("outcome=heal") != std::string::npos;
    }
    EXPECT_EQ(parry, 1);
    EXPECT_EQ(heal, 1);
}

TEST_F(GameSFXTest, NothingPlaysWithoutRecordings) {
    sfx->play_combat_outcome("miss");
    // An event that has recordings does play here, so the refusal below comes from the empty
    // event.
    EXPECT_EQ(played.size(), 1u);
    game::SoundBank bank(game::SoundBank::Order::RANDOM_NO_REPEAT, 7);
    bank.add_event({"empty", "assets/audio/none", {"nothing_here"}, 0.0, 10});
    // The event is registered without any recording; picking from it fails and leaves a warning.
    EXPECT_EQ(bank.recording_count("empty"), 0);
    EXPECT_FALSE(bank.pick("empty", 1000, true));
    EXPECT_TRUE(messages.contains(engine::MessageChannel::WARNING, "sound_unavailable"));
}

}  // namespace
