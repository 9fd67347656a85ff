// Interface sounds: cooldowns, the click block, recordings in turn, the voice
// pool, and controls hooked as they enter the tree.

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/TabBar.h"
#include "src/ui/ui_sound.h"
#include "tests/src/stores/sound_test_kit.h"

namespace {

using game::UISound;

class UISoundTest : public sound_test::SoundTree {
protected:
    void SetUp() override {
        sound = tree.add_autoload_new<UISound>(std::string(UISound::SERVICE_NAME));
        tree.step(0.0);  // the start-of-service walk runs at the end of this frame
    }
    [[nodiscard]] int starts(std::string_view event) const { return sound->bank().start_count(event); }

    template <class T>
    T* add_control(engine::Rect2 rect) {
        auto* control = tree.get_root()->add_new<T>();
        control->set_position(rect.position);
        control->set_size(rect.size);
        return control;
    }

    UISound* sound = nullptr;
};

TEST_F(UISoundTest, LoadsEveryRecordingAndVoices) {
    const std::pair<std::string_view, int> expected[] = {{"click", 3},   {"toggle", 2},  {"select", 2}, {"tick", 2},
                                                         {"success", 2}, {"warning", 2}, {"error", 2}};
    for (const auto& [event, count] : expected) EXPECT_EQ(sound->bank().recording_count(event), count) << event;
    ASSERT_EQ(sound->voices()->get_size(), UISound::PLAYER_POOL_SIZE);
    EXPECT_EQ(sound->voices()->get_voice(0)->get_name(), "UIVoice1");
    EXPECT_EQ(sound->voices()->get_voice(7)->get_name(), "UIVoice8");
    EXPECT_EQ(sound->voices()->get_voice(3)->get_bus(), "Effects");
    EXPECT_EQ(UISound::get(), sound);
}

TEST_F(UISoundTest, ClickCooldown) {
    sound->play_click();
    wait_ms(10);
    sound->play_click();
    EXPECT_EQ(starts("click"), 1);
    wait_ms(15);  // 25 ms after the first
    sound->play_click();
    EXPECT_EQ(starts("click"), 2);
}

TEST_F(UISoundTest, BurstOfFiftyClicksPlaysWhatTheCooldownAllows) {
    for (int i = 0; i < 50; ++i) sound->play_click();
    EXPECT_EQ(starts("click"), 1);
    // 50 more, 5 ms apart over 245 ms: one start every 20 ms, at 0, 20, ..., 240.
    wait_ms(100);
    for (int i = 0; i < 50; ++i) {
        sound->play_click();
        EXPECT_LE(sound->voices()->get_playing_count(), UISound::PLAYER_POOL_SIZE);
        wait_ms(5);
    }
    EXPECT_EQ(starts("click"), 1 + 13);
}

TEST_F(UISoundTest, StateSoundsBlockClicksEvenWhenInCooldown) {
    sound->play_error();
    wait_ms(50);
    sound->play_click();
    EXPECT_EQ(starts("error"), 1);
    EXPECT_EQ(starts("click"), 0);
    wait_ms(25);  // 75 ms: the block is over
    sound->play_click();
    EXPECT_EQ(starts("click"), 1);

    // A warning refused by its cooldown still blocks clicks.
    sound->play_warning();
    wait_ms(100);
    sound->play_warning();  // 100 ms after the first: in cooldown
    EXPECT_EQ(starts("warning"), 1);
    wait_ms(50);
    sound->play_click();
    EXPECT_EQ(starts("click"), 1);
    wait_ms(30);
    sound->play_click();
    EXPECT_EQ(starts("click"), 2);
}

TEST_F(UISoundTest, RecordingsPlayInTurn) {
    std::vector<int> order;
    for (int i = 0; i < 4; ++i) {
        sound->play_click();
        order.push_back(sound->bank().last_index("click"));
        wait_ms(20);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(UISoundTest, NinthSoundCutsTheVoiceWhoseTurnItIs) {
    // No frame runs, so every voice is still sounding.
    for (int i = 0; i < 8; ++i) {
        sound->play_click();
        wait_ms(21);
    }
    auto* pool = sound->voices();
    EXPECT_EQ(pool->get_playing_count(), 8);
    EXPECT_EQ(pool->get_next_index(), 0);
    const auto first_voice_stream = pool->get_voice(0)->get_stream();
    sound->play_tick();
    EXPECT_EQ(pool->get_playing_count(), 8);
    EXPECT_EQ(pool->get_next_index(), 1);
    EXPECT_NE(pool->get_voice(0)->get_stream(), first_voice_stream);
    EXPECT_LE(audio->get_voice_count(), 8u);
    // Once the sounds end, the next one takes the first idle voice from the index.
    frame_ms(500);
    EXPECT_EQ(pool->get_playing_count(), 0);
    sound->play_toggle();
    EXPECT_TRUE(pool->get_voice(1)->is_playing());
}

TEST_F(UISoundTest, ControlsInTheTreeAtStartAreHookedAtTheEndOfTheFrame) {
    engine::SceneTree other;
    (void)engine::Viewport::of_tree(&other);
    auto* button = other.get_root()->add_new<engine::Button>();
    auto* service = other.add_autoload_new<UISound>(std::string(UISound::SERVICE_NAME));
    EXPECT_FALSE(service->is_control_wired(button));
    other.step(0.0);
    EXPECT_TRUE(service->is_control_wired(button));
    EXPECT_EQ(button->get_meta(UISound::WIRED_MARKER), true);
}

TEST_F(UISoundTest, ButtonsClickAndCheckBoxesToggle) {
    auto* button = add_control<engine::Button>({{10, 10}, {100, 30}});
    auto* check = add_control<engine::CheckBox>({{10, 60}, {100, 30}});
    frame_ms(1);
    ASSERT_TRUE(sound->is_control_wired(button));
    ASSERT_TRUE(sound->is_control_wired(check));
    click({50, 25});
    EXPECT_EQ(starts("click"), 1);
    EXPECT_EQ(starts("toggle"), 0);
    frame_ms(40);
    click({50, 75});
    EXPECT_EQ(starts("toggle"), 1);
    EXPECT_EQ(starts("click"), 1);
    // Hooked once: a second walk adds no second sound per press.
    sound->wire_control(button);
    frame_ms(40);
    button->pressed.emit();
    EXPECT_EQ(starts("click"), 2);
}

TEST_F(UISoundTest, OptOutByMarkerOrOwnGroupOnly) {
    auto* marked = add_control<engine::Button>({{0, 0}, {50, 20}});
    marked->set_meta(UISound::DISABLED_MARKER, true);  // set in the frame it entered: still in time
    auto* grouped = add_control<engine::Button>({{0, 30}, {50, 20}});
    grouped->add_to_group(UISound::DISABLED_GROUP);
    auto* box = add_control<engine::Control>({{0, 60}, {200, 100}});
    box->add_to_group(UISound::DISABLED_GROUP);
    auto* inner = box->add_new<engine::Button>();
    frame_ms(1);
    EXPECT_FALSE(sound->is_control_wired(marked));
    EXPECT_FALSE(sound->is_control_wired(grouped));
    EXPECT_TRUE(sound->is_control_wired(inner));
    marked->pressed.emit();
    grouped->pressed.emit();
    EXPECT_EQ(starts("click"), 0);
    inner->pressed.emit();
    EXPECT_EQ(starts("click"), 1);
}

TEST_F(UISoundTest, SliderTicksOnlyWhenThePlayerMovesIt) {
    auto* slider = add_control<engine::HSlider>({{100, 100}, {200, 20}});
    slider->set_max(100);
    frame_ms(1);
    ASSERT_TRUE(sound->is_control_wired(slider));
    slider->set_value(30);  // by code, no focus, no drag
    EXPECT_EQ(starts("tick"), 0);

    // Held inside the slider: ticks. (The pointer state alone, so the slider
    // itself does not move under the press.)
    pointer({150, 110}, true);
    frame_ms(60);
    slider->set_value(55);
    EXPECT_EQ(starts("tick"), 1);
    pointer({150, 110}, false);

    // Held outside it: silent.
    frame_ms(60);
    pointer({500, 400}, true);
    slider->set_value(70);
    EXPECT_EQ(starts("tick"), 1);
    pointer({500, 400}, false);

    // With the keyboard focus: ticks.
    slider->set_focus_mode(engine::Control::FocusMode::ALL);
    slider->grab_focus();
    frame_ms(60);
    slider->set_value(80);
    EXPECT_EQ(starts("tick"), 2);

    // Hidden: silent even with focus.
    frame_ms(60);
    slider->hide();
    slider->set_value(90);
    EXPECT_EQ(starts("tick"), 2);
}

TEST_F(UISoundTest, TabsAndDropDownChoicesSelect) {
    auto* tabs = add_control<engine::TabBar>({{0, 0}, {300, 30}});
    auto* option = add_control<engine::OptionButton>({{0, 100}, {150, 30}});
    option->add_item("a");
    option->add_item("b");
    frame_ms(1);
    tabs->tab_clicked.emit(1);
    EXPECT_EQ(starts("select"), 1);
    frame_ms(40);
    option->item_selected.emit(1);
    EXPECT_EQ(starts("select"), 2);
    frame_ms(40);
    option->hide();
    option->item_selected.emit(0);
    EXPECT_EQ(starts("select"), 2);

    auto* list = add_control<engine::ItemList>({{0, 200}, {150, 100}});
    frame_ms(40);
    list->item_selected.emit(0);
    EXPECT_EQ(starts("select"), 3);
    frame_ms(40);
    list->multi_selected.emit(1, false);
    EXPECT_EQ(starts("select"), 3);
    list->multi_selected.emit(1, true);
    EXPECT_EQ(starts("select"), 4);
}

TEST_F(UISoundTest, LeavingTheTreeDropsTheSubscription) {
    auto owned = tree.get_root()->remove_child(sound);
    auto* button = tree.get_root()->add_new<engine::Button>();
    frame_ms(1);
    EXPECT_FALSE(sound->is_control_wired(button));
    // Back in the tree, it hooks what enters from then on.
    tree.get_root()->add_child(std::move(owned));
    auto* later = tree.get_root()->add_new<engine::Button>();
    frame_ms(1);
    EXPECT_TRUE(sound->is_control_wired(later));
}

}  // namespace
