/*
 * Drives timers, easing curves and tweens by hand in frames of 0.1 s, so expected values can be
 * worked out from the number of frames run. Timers are nodes in the tree. A tween is held by the
 * tree while it runs and may be bound to a node, whose pausing and freeing it then follows. Its
 * steps run one after another unless parallel joins them, and time left over from one step flows
 * into the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Easing.h"
#include "engine/core/Messages.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {
constexpr double FRAME = 0.1;  // exact enough steps for a manual clock

void run(SceneTree& tree, int frames) {
    for (int i = 0; i < frames; ++i) tree.step(FRAME);
}
}  // namespace

TEST(Timer, OneShotRepeatingAndAutostart) {
    SceneTree tree;
    auto* once = tree.get_root()->add_new<Timer>("Once");
    once->set_one_shot(true);
    once->set_wait_time(0.25);
    int once_count = 0;
    once->timeout.connect([&] { ++once_count; });
    once->start();

    auto repeating = std::make_unique<Timer>("Repeat");
    repeating->set_wait_time(0.3);
    // No start call follows: entering the tree has to start this timer, which is why it is set up
    // outside and added afterwards.
    repeating->set_autostart(true);
    int repeat_count = 0;
    repeating->timeout.connect([&] { ++repeat_count; });
    Timer* rep = static_cast<Timer*>(tree.get_root()->add_child(std::move(repeating)));
    EXPECT_FALSE(rep->is_stopped());

    run(tree, 2);
    EXPECT_EQ(once_count, 0);
    run(tree, 1);  // 0.3 >= 0.25
    EXPECT_EQ(once_count, 1);
    EXPECT_EQ(repeat_count, 1);
    EXPECT_TRUE(once->is_stopped());
    run(tree, 7);  // 1.0 s in all
    EXPECT_EQ(once_count, 1);
    EXPECT_EQ(repeat_count, 3);  // 0.3, 0.6, 0.9
    // After 0.9 the next timeout is due at 1.2, which leaves 0.2 at 1.0 s.
    EXPECT_NEAR(rep->get_time_left(), 0.2, 1e-9);
}

TEST(Timer, PausedOnItsOwnAndWithTheTree) {
    SceneTree tree;
    auto* timer = tree.get_root()->add_new<Timer>();
    timer->set_wait_time(0.5);
    int fired = 0;
    timer->timeout.connect([&] { ++fired; });
    timer->start();
    timer->set_paused(true);
    run(tree, 10);
    EXPECT_EQ(fired, 0);
    timer->set_paused(false);
    tree.set_pause(true);
    run(tree, 10);
    EXPECT_EQ(fired, 0);
    // The tree is still paused here. Time spent in either pause didn't count, so the full 0.5 s,
    // five frames, is still to run.
    timer->set_process_mode(Node::ProcessMode::ALWAYS);
    run(tree, 5);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, FreedFromItsOwnTimeout) {
    SceneTree tree;
    auto* timer = tree.get_root()->add_new<Timer>();
    timer->set_wait_time(0.1);
    // The timer is freed while its own signal is being emitted, in the first frame; the second
    // would show up anything that still reaches for it.
    timer->timeout.connect([timer] { timer->free(); });
    timer->start();
    ObjectRef<Node> ref(timer);
    run(tree, 2);
    EXPECT_FALSE(ref);
}

TEST(Easing, EndpointsAndShapes) {
    const TransitionType all[] = {TransitionType::LINEAR, TransitionType::SINE,  TransitionType::QUAD,
                                  TransitionType::CUBIC,  TransitionType::QUART, TransitionType::QUINT,
                                  TransitionType::EXPO,   TransitionType::CIRC,  TransitionType::BACK,
                                  TransitionType::ELASTIC, TransitionType::BOUNCE};
    const EaseType eases[] = {EaseType::IN, EaseType::OUT, EaseType::IN_OUT, EaseType::OUT_IN};
    for (auto t : all)
        for (auto e : eases) {
            // The ends are exact for every pair of curve and ease, so an animation lands on its
            // target and not just near it.
            EXPECT_DOUBLE_EQ(Easing::apply(t, e, 0.0), 0.0);
            EXPECT_DOUBLE_EQ(Easing::apply(t, e, 1.0), 1.0);
            EXPECT_NEAR(Easing::apply(t, EaseType::IN_OUT, 0.5), 0.5, 1e-9);
        }
    EXPECT_DOUBLE_EQ(Easing::apply(TransitionType::QUAD, EaseType::IN, 0.5), 0.25);
    // OUT mirrors IN: 1 - 0.5 * 0.5 = 0.75. In the next check, IN_OUT at 0.25 is IN at 0.5 halved:
    // 0.125 / 2 = 0.0625.
    EXPECT_DOUBLE_EQ(Easing::apply(TransitionType::QUAD, EaseType::OUT, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(Easing::apply(TransitionType::CUBIC, EaseType::IN_OUT, 0.25), 0.0625);
    EXPECT_LT(Easing::apply(TransitionType::BACK, EaseType::IN, 0.2), 0.0);  // pulls back first
    EXPECT_GT(Easing::apply(TransitionType::ELASTIC, EaseType::OUT, 0.2), 1.0);  // overshoots
    EXPECT_NEAR(Easing::apply(TransitionType::BOUNCE, EaseType::OUT, 1.0 / 2.75), 1.0, 1e-9);  // first landing
    EXPECT_DOUBLE_EQ(Easing::apply(TransitionType::LINEAR, EaseType::IN, 2.0), 1.0);  // clamped
}

TEST(Tween, SequenceOfPropertyIntervalAndCallbackOnAManualClock) {
    SceneTree tree;
    auto* node = tree.get_root()->add_new<Node>();
    float alpha = 1.0f;
    std::vector<std::string> log;
    auto tween = Tween::create(node);
    tween->tween_property<float>([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 0.4);
    tween->tween_interval(0.2);
    tween->tween_callback([&] { log.push_back("called"); });
    tween->finished.connect([&] { log.push_back("finished"); });
    // A weak reference shows when the tree lets go of the tween without keeping it alive.
    std::weak_ptr<Tween> weak = tween;
    tween.reset();  // the tree keeps it running

    run(tree, 1);
    EXPECT_FLOAT_EQ(alpha, 0.75f);  // linear by default: 1 - 0.1 / 0.4
    run(tree, 3);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    EXPECT_TRUE(log.empty());
    run(tree, 2);  // the interval ends at 0.6 and the callback follows in the same frame
    EXPECT_EQ(log, (std::vector<std::string>{"called", "finished"}));
    run(tree, 1);
    EXPECT_TRUE(weak.expired());  // released once done
}

TEST(Tween, ParallelStepsEasingsRelativeAndLeftOverTime) {
    SceneTree tree;
    double x = 0.0, y = 10.0;
    Vector2 pos;
    auto tween = Tween::create(tree);
    tween->tween_property<double>([&] { return x; }, [&](double v) { x = v; }, 1.0, 0.2)
        .set_trans(TransitionType::QUAD)
        .set_ease(EaseType::IN);
    // Delay and duration make 0.6 s, so the step lasts that long although x is done at 0.2, and
    // the tween_method below starts at 0.6.
    tween->parallel()
        .tween_property<double>([&] { return y; }, [&](double v) { y = v; }, 5.0, 0.4)
        .as_relative()
        .set_delay(0.2);
    tween->tween_method<Vector2>([&](Vector2 v) { pos = v; }, {0, 0}, {10, 20}, 0.2);
    run(tree, 1);
    EXPECT_NEAR(x, 0.25, 1e-9);  // quad in at t = 0.5
    EXPECT_DOUBLE_EQ(y, 10.0);   // still in its delay
    run(tree, 2);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_NEAR(y, 11.25, 1e-9);  // 10 + 5 * 0.1 / 0.4
    EXPECT_EQ(pos, Vector2());    // waits for the slower parallel tweener
    tween->custom_step(0.35);     // 0.3 ends the step; the 0.05 left over goes to the next
    EXPECT_DOUBLE_EQ(y, 15.0);
    EXPECT_NEAR(pos.x, 2.5f, 1e-5);
    EXPECT_NEAR(pos.y, 5.0f, 1e-5);
    // pos has used 0.05 of its 0.2 s, so 0.15 more ends the last step, and the false result goes
    // with a tween that is done.
    EXPECT_FALSE(tween->custom_step(0.15));
    EXPECT_EQ(pos, Vector2(10, 20));
    EXPECT_FALSE(tween->is_valid());
}

TEST(Tween, LoopsKillPauseAndBoundNodeLifetime) {
    SceneTree tree;
    auto* node = tree.get_root()->add_new<Node>();
    int calls = 0, loops = 0;
    auto tween = Tween::create(node);
    tween->set_loops(3).tween_interval(0.1);
    tween->tween_callback([&] { ++calls; });
    tween->loop_finished.connect([&](int) { ++loops; });
    run(tree, 5);
    EXPECT_EQ(calls, 3);
    // Three rounds give two loop_finished signals, because the last round ends the tween instead
    // of starting another.
    EXPECT_EQ(loops, 2);
    EXPECT_FALSE(tween->is_valid());

    // Honours the tree's pause through the bound node.
    double v = 0.0;
    auto paused = Tween::create(node);
    paused->tween_method<double>([&](double d) { v = d; }, 0.0, 1.0, 1.0);
    tree.set_pause(true);
    run(tree, 3);
    EXPECT_DOUBLE_EQ(v, 0.0);
    node->set_process_mode(Node::ProcessMode::ALWAYS);
    run(tree, 1);
    EXPECT_NEAR(v, 0.1, 1e-9);
    // The node now runs through the tree's pause, so what holds the value in the next frames is
    // the tween's own pause.
    paused->pause();
    run(tree, 2);
    EXPECT_NEAR(v, 0.1, 1e-9);
    paused->play();
    tree.set_pause(false);

    // A freed node takes its tweens with it: the setter is never called again.
    node->queue_free();
    run(tree, 1);
    // Read after the frame in which the node is freed, since the tween may still move v before the
    // free at that frame's end.
    double after = v;
    run(tree, 3);
    EXPECT_DOUBLE_EQ(v, after);
    EXPECT_FALSE(paused->is_valid());

    // Killed: no more steps, no finished.
    bool finished = false;
    // Made on the tree, as node is gone. The 20 frames after the kill make 2 s, twice the tween's
    // length, so it would have finished by then.
    auto killed = Tween::create(tree);
    killed->tween_method<double>([&](double d) { v = d; }, 5.0, 6.0, 1.0);
    killed->finished.connect([&] { finished = true; });
    run(tree, 1);
    killed->kill();
    double at_kill = v;
    run(tree, 20);
    EXPECT_DOUBLE_EQ(v, at_kill);
    EXPECT_FALSE(finished);
}

TEST(Tween, EndlessZeroLengthLoopIsStoppedAndColorsMix) {
    MessageCapture capture;
    SceneTree tree;
    int calls = 0;
    auto tween = Tween::create(tree);
    // Zero means endless, and a callback takes no time, so the rounds would never use up the
    // frame. The tween is stopped after one call with one error, which capture picks up.
    tween->set_loops(0).tween_callback([&] { ++calls; });
    run(tree, 1);
    EXPECT_FALSE(tween->is_valid());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.errors().size(), 1u);

    Color c;
    auto colour = Tween::create(tree);
    // No node is bound, so this mode is what lets the tween run while the tree is paused. One
    // frame is half of 0.2 s, hence 0.5.
    colour->set_pause_mode(Tween::PauseMode::PROCESS);
    colour->tween_method<Color>([&](Color v) { c = v; }, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.2);
    tree.set_pause(true);
    run(tree, 1);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
}
