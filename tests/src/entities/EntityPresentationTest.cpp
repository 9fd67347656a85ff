// How a character is drawn beyond its frames: the token-guarded mobility
// presentation and its followers, death cutting it short, the carried light's
// growth, the hop of a "jump" skill move, the rings' states, and colours of looks.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <thread>

#include "engine/core/Messages.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/SpriteFrames.h"
#include "src/effects/asleep_vfx.h"
#include "src/entities/entity.h"
#include "src/entities/push_gesture.h"
#include "src/map/tile_light.h"
#include "src/core/log.h"
#include "src/stores/outfit_db.h"

namespace {

using engine::Value;
using engine::Vector2;
using game::Entity;

// Puts one Entity under the tree root with a sprite whose three animations hold six frames each at
// 10 fps, so a full play takes 0.6 s. Tests call the entity directly and advance time by hand
// through frames_for; cancelled gathers the tokens the entity's signal reports, in order, so a
// test can tell a cancelled presentation from an ended one.
class EntityPresentation : public ::testing::Test {
protected:
    // The anim sprite and its frames must be in place before a test asks for a move or a death,
    // because the entity picks animations by name from them.
    void SetUp() override {
        hero = tree.get_root()->add_new<Entity>("Hero");
        auto frames = std::make_shared<engine::SpriteFrames>();
        // An action and a facing together make a name: "jump" facing {0, 1} plays jump_down.
        // Nothing here begins with "roll", which the jump test relies on for its refusal.
        for (const char* name : {"idle_down", "jump_down", "death_down"}) {
            frames->add_animation(name);
            frames->set_animation_speed(name, 10.0);
            frames->set_animation_loop(name, false);
            // The frames carry null textures, since the tests read names, counts, offsets and
            // visibility, not pixels.
            for (int i = 0; i < 6; ++i) frames->add_frame(name, nullptr);
        }
        sprite = hero->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
        sprite->set_sprite_frames(frames);
        hero->set_position(Entity::cell_centre({5, 5}));
        hero->mobility_presentation_cancelled.connect([this](int token) { cancelled.push_back(token); });
    }
    // Steps the tree in sixtieths of a second until the time is covered: 0.3 s gives 18 steps.
    // Adding 1/60 repeatedly can leave t a hair under the target, so the 1e-9 margin keeps that
    // from causing one step too many.
    void frames_for(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) tree.step(1.0 / 60.0);
    }

    // hero and sprite are plain pointers to nodes living in this tree, so they are good for as
    // long as it is.
    engine::SceneTree tree;
    Entity* hero = nullptr;
    engine::AnimatedSprite2D* sprite = nullptr;
    std::vector<int> cancelled;
};

// A token is the caller's right to move the picture. Beginning a new presentation cancels the
// running one, after which the old token is refused by both update and end.
TEST_F(EntityPresentation, TokensRunOneAtATimeAndStaleOnesAreRefused) {
    const Vector2 at = hero->get_global_position();
    // Nothing has begun, so 0 names no presentation and the update is refused.
    EXPECT_EQ(hero->update_mobility_presentation(0, at), false);
    const int first = hero->begin_mobility_presentation(at + Vector2{40.4f, 0.0f});
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(sprite->is_visible());
    EXPECT_EQ(hero->presentation_world_position(), (at + Vector2{40.0f, 0.0f}));  // whole pixels
    // Beginning again without ending token 1 takes over: the signal reports 1 and the caller gets
    // 2.
    const int second = hero->begin_mobility_presentation(at + Vector2{10.0f, 0.0f});
    EXPECT_EQ(second, 2);
    EXPECT_EQ(cancelled, std::vector<int>{1});
    EXPECT_FALSE(hero->update_mobility_presentation(first, at));
    EXPECT_FALSE(hero->end_mobility_presentation(first));
    EXPECT_FALSE(hero->end_mobility_presentation(0));
    EXPECT_TRUE(hero->is_mobility_presentation_active(second));
    EXPECT_TRUE(hero->update_mobility_presentation(second, at + Vector2{20.0f, 0.0f}));
    EXPECT_TRUE(hero->end_mobility_presentation(second));
    EXPECT_FALSE(hero->is_mobility_presentation_active());
    EXPECT_TRUE(sprite->is_visible());
    // Ending drops the presented position, so the picture is back at the node, which stayed at its
    // place while the presentation moved.
    EXPECT_EQ(hero->presentation_world_position(), at);
    EXPECT_EQ(cancelled, std::vector<int>{1});  // ending is not cancelling

    // A dead entity starts nothing and returns 0, the same value update and end refuse, so a
    // caller that passes it on does no harm.
    hero->set_dead(true);
    EXPECT_EQ(hero->begin_mobility_presentation(at), 0);
}

// Followers shift by the presentation's offset and later return to their own local positions.
// GameCamera, HeightProxy and Other are of the same type, so the name is what sets the first two
// apart.
TEST_F(EntityPresentation, DeathCancelsOnceAndBringsTheCameraAndLightsBack) {
    auto* camera = hero->add_new<engine::Node2D>("GameCamera");
    camera->set_position({1, 2});
    auto* lamp = hero->add_new<engine::PointLight2D>("Lamp");
    auto* proxy = hero->add_new<engine::Node2D>("HeightProxy");
    auto* other = hero->add_new<engine::Node2D>("Other");
    const int token = hero->begin_mobility_presentation(hero->get_global_position() + Vector2{50, 0});
    ASSERT_NE(token, 0);
    // The offset is added to the camera's own place, {1, 2} + {50, 0} = {51, 2}, rather than
    // replacing it.
    EXPECT_EQ(camera->get_position(), (Vector2{51, 2}));
    EXPECT_EQ(lamp->get_position(), (Vector2{50, 0}));
    EXPECT_EQ(proxy->get_position(), (Vector2{50, 0}));
    EXPECT_EQ(other->get_position(), (Vector2{}));  // not a follower
    // A light made mid-presentation travels with it.
    hero->apply_light(3, "#ffcc88");
    ASSERT_NE(hero->carried_light(), nullptr);
    EXPECT_EQ(hero->carried_light()->get_position(), (Vector2{50, 0}));
    hero->set_dead(true);
    // The repeated death must change nothing: cancelled still holds the token once.
    hero->set_dead(true);
    EXPECT_EQ(cancelled, std::vector<int>{token});
    // Back to {1, 2}, not to zero: a follower's own offset has to survive the presentation.
    EXPECT_EQ(camera->get_position(), (Vector2{1, 2}));
    EXPECT_EQ(lamp->get_position(), (Vector2{}));
    EXPECT_EQ(hero->carried_light()->get_position(), (Vector2{}));
    EXPECT_EQ(sprite->get_animation(), "death_down");
    // Beginning hid the sprite, so the cancel must show it again or the fall would play unseen.
    EXPECT_TRUE(sprite->is_visible());
}

TEST_F(EntityPresentation, AFirstLightGrowsFromNothingOverAThirdOfASecond) {
    hero->apply_light(0, "#ffffff");
    EXPECT_EQ(hero->carried_light(), nullptr);
    // With a text that is no colour and an energy of 0, the light still appears, in the default
    // colour and at energy 1.
    hero->apply_light(4, "not a colour", 0.0);
    game::TileLight* lamp = hero->carried_light();
    ASSERT_NE(lamp, nullptr);
    const double full = game::TileLight::scale_for_radius(4);
    // No step has run since the light was made, so its scale is still zero.
    EXPECT_EQ(lamp->get_scale().x, 0.0f);
    EXPECT_EQ(lamp->color(), Entity::DEFAULT_LIGHT_COLOR);
    EXPECT_EQ(lamp->energy(), 1.0);
    // Nine steps come to 0.15 s, a little under half of a third of a second, hence the margin of a
    // tenth of the full scale. The next twelve bring it to 0.35 s, past the end, where the scale
    // must rest at full and not overshoot.
    frames_for(0.15);
    EXPECT_NEAR(lamp->get_scale().x, full / 2, full * 0.1);
    frames_for(0.2);
    EXPECT_FLOAT_EQ(lamp->get_scale().x, static_cast<float>(full));
    // Outside values are kept within bounds.
    hero->apply_light(1e9, "#ff0000", 1e9);
    EXPECT_EQ(lamp->energy(), Entity::MAX_LIGHT_ENERGY);
    // Read straight after the call, with no step between, so the bound applies to the scale the
    // light is given and not to its growth.
    EXPECT_DOUBLE_EQ(lamp->light_scale(), game::TileLight::scale_for_radius(Entity::MAX_LIGHT_RADIUS));
    // A negative radius takes the light away. The check waits for a step of zero length, which
    // lets the tree do its work without any time passing.
    hero->apply_light(-1, "#ff0000");
    tree.step(0.0);
    EXPECT_EQ(hero->carried_light(), nullptr);
}

// The jump starts 64 px left of the node and ends on it, in 0.6 s. After 18 of 36 steps the
// picture is 32 px short of the node and at the top of its hop; up is negative y.
TEST_F(EntityPresentation, AJumpLifts14PixelsAtHalfItsLengthAndLandsOnTheNode) {
    const Vector2 node = hero->get_global_position();
    ASSERT_TRUE(hero->play_skill_move("jump", node - Vector2{64, 0}, {0, 1}));
    // Unlike a presentation begun directly, which hides the sprite, a skill move keeps it in view.
    EXPECT_TRUE(sprite->is_visible());  // the body picture itself travels
    frames_for(0.3);  // 6 frames at 10 fps: 0.6 s
    EXPECT_NEAR(hero->skill_lift().y, -Entity::JUMP_LIFT, 0.5f);
    EXPECT_NEAR(hero->presentation_world_position().x, node.x - 32.0f, 1.5f);
    // The height reaches the drawn sprite through its offset.
    EXPECT_NEAR(sprite->get_offset().y, -Entity::JUMP_LIFT, 0.5f);
    // 0.3 s + 0.35 s passes the 0.6 s end, so the move has finished by itself and left no lift,
    // sprite shift or active presentation behind.
    frames_for(0.35);
    EXPECT_FALSE(hero->is_mobility_presentation_active());
    EXPECT_EQ(hero->skill_lift(), (Vector2{}));
    EXPECT_EQ(sprite->get_position(), (Vector2{}));
    EXPECT_EQ(hero->presentation_world_position(), node);
    // An action the frames lack: refused, for the caller to show something else.
    EXPECT_FALSE(hero->play_skill_move("roll", node - Vector2{64, 0}));
}

// Being targeted and being shown are separate: a presentation or playing dead hides the ring but
// keeps the state, so it returns without a second set_support_targeted.
TEST_F(EntityPresentation, RingsFollowTheirStatesAndHideForPresentationsAndPlayingDead) {
    hero->set_targeted(false);  // no rings yet: the tint still goes back to white
    EXPECT_EQ(sprite->get_modulate(), (engine::Color{1, 1, 1, 1}));
    hero->_create_selection_ring();
    // Calling this twice is allowed, and neither call makes the support ring.
    hero->_create_selection_ring();
    EXPECT_EQ(hero->support_selection_ring(), nullptr) << "made when it first shows";
    hero->set_support_targeted(true);
    ASSERT_NE(hero->support_selection_ring(), nullptr);
    EXPECT_EQ(hero->support_selection_ring()->get_name(), "SupportSelectionRing");
    EXPECT_TRUE(hero->support_selection_ring()->is_visible());
    const int token = hero->begin_mobility_presentation(hero->get_global_position() + Vector2{8, 0});
    EXPECT_FALSE(hero->support_selection_ring()->is_visible());
    hero->end_mobility_presentation(token);
    EXPECT_TRUE(hero->support_selection_ring()->is_visible());
    hero->set_playing_dead(true);
    EXPECT_FALSE(hero->support_selection_ring()->is_visible());
    EXPECT_TRUE(game::AsleepVFX::is_attached(*hero));  // asleep while playing dead
    // Death takes the sleep effect off but leaves the playing-dead state set, which is why coming
    // back to life attaches it again with no new call.
    hero->set_dead(true);
    EXPECT_FALSE(game::AsleepVFX::is_attached(*hero));  // not while dead
    hero->set_dead(false);
    EXPECT_TRUE(game::AsleepVFX::is_attached(*hero));
    hero->set_playing_dead(false);
    EXPECT_FALSE(game::AsleepVFX::is_attached(*hero));
    hero->set_support_targeted(false);
    EXPECT_FALSE(hero->support_selection_ring()->is_visible());
}

// Most characters of a crowd never show a ring or the push line: each is made the first time it
// shows, kept after, and put among its siblings where it stood when all were made at entry.
TEST_F(EntityPresentation, RingsAndThePushLineAreMadeWhenFirstShownInTheirOldPlaceAndKept) {
    hero->add_pick_shape();
    hero->_create_selection_ring();
    // A marker for order: rings and line must be put in before this node, so simply appending them
    // would fail the lists below.
    hero->add_new<engine::Node2D>("AddedLater");
    game::PushGesture push;
    const auto names = [&] {
        std::vector<std::string> out;
        for (const auto& child : hero->children()) out.emplace_back(child->get_name());
        return out;
    };
    // A ring not made yet is null and counts as hidden, so one list of four covers both cases.
    const auto shown = [&] {
        std::vector<bool> out;
        for (engine::Sprite2D* ring : {hero->selection_ring(), hero->support_selection_ring(), hero->follow_selection_ring()})
            out.push_back(ring && ring->is_visible());
        out.push_back(push.line_visible());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"anim", "PickShape", "AddedLater"}));
    // One change with the children and visibility expected after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> children;
        std::vector<bool> shown;  // attack, support, follow, line
    };
    // The steps build on one another, so their order matters. The final sibling order is line,
    // attack, support, follow, whichever was made first: follow comes first here, and attack is
    // then put in before it. Support asked for while dead makes no ring; the request is remembered
    // and the ring is made on revival. Death hides the follow ring but not the attack ring.
    // Letting go hides nodes without removing them.
    const std::vector<Step> steps{
        {"followed", [&] { hero->set_follow_targeted(true); },
         {"anim", "PickShape", "FollowSelectionRing", "AddedLater"}, {false, false, true, false}},
        {"targeted", [&] { hero->set_targeted(true); },
         {"anim", "PickShape", "AttackSelectionRing", "FollowSelectionRing", "AddedLater"}, {true, false, true, false}},
        {"a press alone", [&] { push.press({0, 0}); },
         {"anim", "PickShape", "AttackSelectionRing", "FollowSelectionRing", "AddedLater"}, {true, false, true, false}},
        {"dragged far enough", [&] { push.motion(*hero, {0, 20}); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "FollowSelectionRing", "AddedLater"},
         {true, false, true, true}},
        {"released", [&] { push.release(*hero); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "FollowSelectionRing", "AddedLater"},
         {true, false, true, false}},
        {"supported while dead", [&] { hero->set_dead(true); hero->set_support_targeted(true); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "FollowSelectionRing", "AddedLater"},
         {true, false, false, false}},
        {"alive again", [&] { hero->set_dead(false); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "SupportSelectionRing", "FollowSelectionRing",
          "AddedLater"},
         {true, true, true, false}},
        {"all let go", [&] { hero->set_targeted(false); hero->set_support_targeted(false); hero->set_follow_targeted(false); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "SupportSelectionRing", "FollowSelectionRing",
          "AddedLater"},
         {false, false, false, false}},
        {"dragged again", [&] { push.press({0, 0}); push.motion(*hero, {-20, 0}); },
         {"anim", "PickShape", "PushLine", "AttackSelectionRing", "SupportSelectionRing", "FollowSelectionRing",
          "AddedLater"},
         {false, false, false, true}},
    };
    for (const Step& step : steps) {
        // Names the step in a failure message, since the checks share the same two lines.
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(names(), step.children);
        EXPECT_EQ(shown(), step.shown);
    }
    ASSERT_NE(push.line(), nullptr);
    // The line has been dragged twice by now, and two points show that the second drag replaced
    // the first one's instead of adding to them.
    EXPECT_EQ(push.line()->get_points().size(), 2u);
}

// Wears a real outfit from the source tree, then tries an unknown one, then dresses a dead wearer.
TEST(EntityLooks, AnOutfitIsWornTintedAnUnknownOneWarnsOnceAndADeadWearerStaysDown) {
    // The data root is shared by the whole process, so it is set back to empty at the end for the
    // tests that follow.
    engine::Paths::set_data_root(SOURCE_ROOT);
    // Set up before the tree, so that messages from the tree's nodes are caught from the start.
    engine::MessageCapture capture;
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    outfits->apply_catalog(Value::array({{{"id", "Knight_Male"}, {"gender", 0}}}));
    // The sheets become ready some time after the catalog is applied, so this polls up to 5000
    // times with a millisecond between. Running out is not reported here; the frames check below
    // then fails.
    for (int i = 0; i < 5000 && !outfits->poll_sheets(-1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto* hero = tree.get_root()->add_new<Entity>("Hero");
    auto* sprite = hero->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));

    hero->apply_outfit_from_data({{"id", "Knight_Male"}, {"body", "#ff0000"}, {"legs", "not a colour"}});
    ASSERT_NE(sprite->get_sprite_frames(), nullptr);
    EXPECT_EQ(hero->outfit_id, "Knight_Male");
    EXPECT_EQ(sprite->get_animation(), "idle_down");
    EXPECT_EQ(hero->sprite_base_offset(), outfits->get_outfit_offset("Knight_Male"));
    auto* material = dynamic_cast<engine::ShaderMaterial*>(sprite->get_material().get());
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_body")), (engine::Vector3f{1, 0, 0}));
    // The bad legs colour falls back to white by itself and does not spoil the valid body colour.
    EXPECT_EQ(std::get<engine::Vector3f>(material->get_shader_parameter("outfit_legs")), (engine::Vector3f{1, 1, 1}));

    // Kept to compare by identity: a refused outfit must leave this very set of frames on the
    // sprite.
    const auto frames = sprite->get_sprite_frames();
    hero->apply_outfit("No_Such", {});
    hero->apply_outfit("No_Such", {});
    EXPECT_EQ(sprite->get_sprite_frames(), frames);  // the old outfit stays on
    EXPECT_EQ(hero->outfit_id, "Knight_Male");
    int warnings = 0;
    // Adds 1 for a message containing the text and 0 otherwise. Two failed tries with the same id
    // must give one warning.
    for (const auto& m : capture.messages()) warnings += m.text.find("outfit_apply_failed") != std::string::npos;
    EXPECT_EQ(warnings, 1);

    // Worn while dead: the last frame of the fall, paused.
    hero->set_dead(true);
    hero->apply_outfit("Knight_Male", {});
    EXPECT_EQ(sprite->get_animation(), "death_down");
    // Frames count from 0, so the last is the count less one. A newly dressed corpse lies still
    // instead of falling again.
    EXPECT_EQ(sprite->get_frame(), frames->get_frame_count("death_down") - 1);
    EXPECT_FALSE(sprite->is_playing());
    engine::Paths::set_data_root({});
}

// Here the order is reversed: the entity asks for its outfit first and must remember the id and
// colours until the catalog and sheets are there.
TEST(EntityLooks, AnOutfitSeenBeforeTheCatalogIsWornWhenTheCatalogArrives) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    auto* hero = tree.get_root()->add_new<Entity>("Hero");
    auto* sprite = hero->add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));

    hero->apply_outfit_from_data({{"id", "Knight_Male"}, {"body", "#00ff00"}});
    EXPECT_EQ(sprite->get_sprite_frames(), nullptr);
    outfits->apply_catalog(Value::array({{{"id", "Knight_Male"}, {"gender", 0}}}));
    // An empty outfit_id means nothing is worn yet, so the loop waits on the entity itself. No
    // tree step runs, so the outfit has to go on without one.
    for (int i = 0; i < 5000 && hero->outfit_id.empty(); ++i) {
        outfits->poll_sheets(-1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(hero->outfit_id, "Knight_Male");
    EXPECT_NE(sprite->get_sprite_frames(), nullptr);
    // The colours given with the early request must still be there once the outfit is on.
    EXPECT_EQ(engine::val::get_string(hero->outfit_colors, "body"), "#00ff00");
    engine::Paths::set_data_root({});
}

TEST(EntityLooks, AColourTextThatIsNoColourIsWhite) {
    EXPECT_EQ(Entity::_hex_to_color("#ff0000"), (engine::Color{1, 0, 0, 1}));
    // Empty, not hexadecimal, too short and an unfilled placeholder: each gives opaque white, not
    // an error or a half-read colour.
    for (const char* text : {"", "#zzzzzz", "#12", "{0}"}) EXPECT_EQ(Entity::_hex_to_color(text), (engine::Color{1, 1, 1, 1})) << text;
}

}  // namespace
