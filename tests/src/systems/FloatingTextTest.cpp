// The world overlay's short-lived texts in the game scene: the pool of 64 live
// floating texts and its reuse, the drift by colour, reduced motion, multi-hit
// sequences and their refusals, clearing, and speech bubbles.

#include <set>

#include "engine/render/Viewport.h"
#include "engine/ui/VBoxContainer.h"
#include "src/effects/multi_hit_combo_vfx.h"
#include "tests/src/systems/world_ui_fixture.h"

namespace {

using engine::Color;
using engine::Value;
using engine::Vector2;

class FloatingTextTest : public testfixture::WorldUIFixture {
protected:
    [[nodiscard]] int texts_in_container() const {
        int n = 0;
        for (const auto& child : ui->container()->children()) n += child->has_meta("standard_floating_text");
        return n;
    }
};

TEST_F(FloatingTextTest, The65thTextEvictsTheOldestAndAReusedLabelOutlivesItsOldAnimation) {
    game::LocalPlayer* me = scene->local_player();
    std::vector<engine::Label*> shown;
    for (int i = 0; i < 64; ++i) shown.push_back(ui->show_floating_text(me, std::to_string(i), {1, 1, 1, 1}));
    EXPECT_EQ(ui->live_floating_texts(), 64u);
    frames(0.4);  // every text is falling now
    engine::Label* oldest = shown.front();
    ui->show_floating_text(me, "64", {1, 1, 1, 1});
    EXPECT_EQ(ui->live_floating_texts(), 64u);
    EXPECT_EQ(ui->floating_labels_created(), 65u);
    EXPECT_EQ(oldest->get_parent(), nullptr);  // gone at once, back in the pool
    EXPECT_FALSE(oldest->is_visible());
    // The next text takes the label given back last; the old fall's end must not hide it.
    engine::Label* reused = ui->show_floating_text(me, "65", {1, 1, 1, 1});
    EXPECT_EQ(reused, oldest);
    frames(0.35);
    EXPECT_EQ(reused->get_parent(), ui->container());
    EXPECT_TRUE(reused->is_visible());
    EXPECT_EQ(reused->get_text(), "65");
    // A long burst never makes more than 65 labels, and every text finishes.
    for (int i = 0; i < 300; ++i) ui->show_floating_text(me, "x", {1, 1, 1, 1});
    EXPECT_EQ(ui->floating_labels_created(), 65u);
    frames(1.0);
    EXPECT_EQ(ui->live_floating_texts(), 0u);
    EXPECT_EQ(texts_in_container(), 0);
}

TEST_F(FloatingTextTest, TextsDriftByColourRiseThenFallAndFade) {
    game::LocalPlayer* me = scene->local_player();
    struct Case {
        Color colour;
        int side;  // -1 left, 1 right, 0 either
    };
    const Case cases[] = {{{0.2f, 0.9f, 0, 1}, -1},  // heal
                          {{0.1f, 0, 0.9f, 1}, 1},   // mana
                          {{0.1f, 0.9f, 0.9f, 1}, -1},
                          {{1, 1, 1, 1}, 0},
                          {{1, 0.843f, 0, 1}, 0}};
    for (const Case& c : cases) {
        std::set<int> sides;
        for (int i = 0; i < 12; ++i) {
            engine::Label* label = ui->show_floating_text(me, "7", c.colour);
            const Vector2 start = label->get_position();
            frames(0.3);
            const float dx = label->get_position().x - start.x;
            EXPECT_NEAR(label->get_position().y, start.y - 30, 1.0f);  // risen to 60 above the anchor
            EXPECT_GE(std::abs(dx), 15.0f - 0.5f);  // half of 30..55
            EXPECT_LE(std::abs(dx), 27.5f + 0.5f);
            sides.insert(dx < 0 ? -1 : 1);
            frames(0.45);
            EXPECT_EQ(label->get_parent(), nullptr);  // finished: back in the pool
        }
        if (c.side == 0) EXPECT_EQ(sides.size(), 2u) << "picks a side at random";
        else EXPECT_EQ(sides, std::set<int>{c.side});
    }
}

TEST_F(FloatingTextTest, WithReducedMotionATextFadesWhereItWasPlaced) {
    global->save_general_setting("reduced_motion", true);
    game::LocalPlayer* me = scene->local_player();
    const engine::Camera2D* camera = engine::Viewport::of_tree(tree.get())->get_camera_2d();
    engine::Label* label = ui->show_floating_text(me, "5", {1, 0, 0, 1}, 20);
    const Vector2 anchor = ui->world_to_screen(me->overlay_world_position(), camera);
    const Vector2 placed = anchor + Vector2{-60, -30};
    EXPECT_EQ(label->get_position(), placed);
    EXPECT_EQ(label->get_size(), (Vector2{120, 30}));
    frames(0.35);
    EXPECT_EQ(label->get_position(), placed);
    EXPECT_GT(label->get_modulate().a, 0.0f);
    EXPECT_LT(label->get_modulate().a, 1.0f);
    frames(0.4);
    EXPECT_EQ(label->get_parent(), nullptr);
    // Sizes from outside are bounded.
    EXPECT_EQ(ui->show_floating_text(me, "9", {1, 1, 1, 1}, 500)->get_theme_font_size("font_size"), 64);
    EXPECT_EQ(ui->show_floating_text(me, "9", {1, 1, 1, 1}, 1)->get_theme_font_size("font_size"), 8);
}

TEST_F(FloatingTextTest, ASequencePresentsFrameByFrameAndIsRefusedWithoutTarget) {
    ASSERT_TRUE(players(Value::array({{{"id", 21}, {"name", "Bo"}, {"position", pos(9, 12)}}})));
    game::RemotePlayer* bo = other(21);
    const Value frames_list = Value::array({{{"text", "3"}, {"color", Value::array({1, 0, 0, 1})}},
                                            {{"text", "4"}, {"color", "red"}, {"font_size", 500}},
                                            {{"text", "STUN"}, {"color", Value::array({0.58, 0.84, 1.0})}}});
    EXPECT_EQ(ui->show_floating_text_sequence(bo, Value::array(), 0.1), nullptr);
    EXPECT_EQ(ui->show_floating_text_sequence(nullptr, frames_list, 0.1), nullptr);

    std::vector<std::string> texts;
    std::vector<Color> colours;
    engine::ObjectRef<game::MultiHitComboVFX> presenter = ui->show_floating_text_sequence(bo, frames_list, 0.1, 0.2);
    ASSERT_TRUE(presenter.get());
    presenter->frame_presented.connect([&](const Value& frame, Vector2) { texts.push_back(frame["text"]); });
    EXPECT_TRUE(presenter->has_meta("transient_world_ui"));
    frames(0.15);
    EXPECT_TRUE(texts.empty());
    frames(0.1);
    EXPECT_EQ(texts.size(), 1u);
    frames(0.25);
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "4", "STUN"}));
    step(1.0 / 60.0);
    EXPECT_FALSE(presenter.get());  // freed after its last frame
    for (const auto& child : ui->container()->children())
        if (auto* label = dynamic_cast<engine::Label*>(child.get()); label && child->has_meta("standard_floating_text"))
            colours.push_back(label->get_theme_color("font_color"));
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[1], (Color{1, 1, 1, 1}));  // a colour word is not a colour: white

    // A target already being freed gets nothing; clearing stops a running sequence and its texts.
    presenter = ui->show_floating_text_sequence(bo, frames_list, 0.1);
    frames(0.05);
    ui->clear_transient_feedback();
    EXPECT_EQ(texts_in_container(), 0);
    frames(0.5);
    EXPECT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts_in_container(), 0);
    bo->queue_free();
    EXPECT_EQ(ui->show_floating_text_sequence(bo, frames_list, 0.1), nullptr);
}

TEST_F(FloatingTextTest, BubblesStackThreeHighAndFadeFiveSecondsAfterTheirOwnArrival) {
    game::LocalPlayer* me = scene->local_player();
    EXPECT_EQ(record(me)->chat.get(), nullptr) << "made by the first bubble";
    ui->show_entity_chat(me, "one");
    engine::VBoxContainer* chat = record(me)->chat.get();
    ASSERT_NE(chat, nullptr);
    frames(2.0);
    ui->show_entity_chat(me, "two", {1, 1, 1, 1}, false);
    ui->show_entity_chat(me, "three\u202e\x07 " + std::string(400, 'z'));
    ASSERT_EQ(chat->get_child_count(), 3);
    const auto text = [&](int i) { return dynamic_cast<engine::Label*>(chat->get_child(i))->get_text(); };
    EXPECT_EQ(text(0), me->player_name + ": one");
    EXPECT_EQ(text(1), "two");
    EXPECT_EQ(text(2).find("three z"), me->player_name.size() + 2);  // control and bidi characters gone
    EXPECT_LE(text(2).size(), me->player_name.size() + 2 + 200 + 2);  // at most 200 characters and "…"
    EXPECT_TRUE(chat->is_visible());
    step(1.0 / 60.0);
    step(1.0 / 60.0);  // a wrapped bubble knows its height once the stack has laid it out
    EXPECT_FLOAT_EQ(chat->get_position().y + chat->get_size().y, game::WorldUI::CHAT_BUBBLE_OFFSET_Y);
    EXPECT_GE(chat->get_size().x, game::WorldUI::BUBBLE_MIN_WIDTH);

    frames(1.0);
    ui->show_entity_chat(me, "four");  // pushes out the oldest
    ASSERT_EQ(chat->get_child_count(), 3);
    EXPECT_EQ(text(0), "two");
    frames(5.1);  // "two" and "three" arrived over 6 s ago: gone; "four" is fading
    ASSERT_EQ(chat->get_child_count(), 1);
    EXPECT_EQ(text(0), "Ann: four");
    EXPECT_LT(dynamic_cast<engine::Label*>(chat->get_child(0))->get_modulate().a, 1.0f);
    frames(1.2);
    EXPECT_EQ(chat->get_child_count(), 0);
    EXPECT_FALSE(chat->is_visible());

    EXPECT_EQ(game::WorldUI::_format_overhead_message("", "hi"), "hi");
    EXPECT_EQ(game::WorldUI::_format_overhead_message("Ann", "hi"), "Ann: hi");
    EXPECT_EQ(game::WorldUI::_format_overhead_message("Ann", "hi", false), "hi");
    // Without a display: one warning per run however often.
    game::Entity stranger;
    ui->show_entity_chat(&stranger, "a");
    ui->show_entity_chat(&stranger, "b");
    EXPECT_EQ(logged("world_ui_entity_unregistered"), 1);
}

}  // namespace
