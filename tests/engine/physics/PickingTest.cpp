// Point queries and pointer picking of collision objects: bodies and areas, the
// result cap, draw order (topmost first), the camera between the screen and the
// world, and that only events nobody handled are picked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/physics/Area2D.h"
#include "engine/physics/CharacterBody2D.h"
#include "engine/physics/CircleShape2D.h"
#include "engine/physics/CollisionShape2D.h"
#include "engine/physics/PhysicsSpace2D.h"
#include "engine/physics/RectangleShape2D.h"
#include "engine/physics/StaticBody2D.h"
#include "engine/render/Viewport.h"

namespace {

using namespace engine;

// Adds an object with a single collision shape placed at its origin. The shape node becomes child
// 0, which a test below relies on to take the shape away.
template <class T>
T* add_object(Node* parent, const std::string& name, Vector2 at, std::shared_ptr<Shape2D> shape) {
    auto* object = parent->add_new<T>(name);
    object->set_position(at);
    object->template add_new<CollisionShape2D>("Shape", std::move(shape));
    return object;
}

// Keeps the order of the query, so comparing names also checks which object is on top.
std::vector<std::string> names(const std::vector<CollisionObject2D*>& objects) {
    std::vector<std::string> out;
    for (const CollisionObject2D* object : objects) out.push_back(object->get_name());
    return out;
}

// Three pickable objects share the centre (100, 100): a small square wall, a circle of radius 16
// and a large area around both. They are added in the order wall, hero, zone, and later siblings
// are drawn on top, so the zone comes first in results.
class Picking : public ::testing::Test {
protected:
    void SetUp() override {
        world = tree.get_root()->add_new<Node2D>("World");
        wall = add_object<StaticBody2D>(world, "Wall", {100, 100}, std::make_shared<RectangleShape2D>(Vector2{32, 32}));
        hero = add_object<CharacterBody2D>(world, "Hero", {100, 100}, std::make_shared<CircleShape2D>(16.0f));
        zone = add_object<Area2D>(world, "Zone", {100, 100}, std::make_shared<RectangleShape2D>(Vector2{200, 200}));
        for (CollisionObject2D* object : std::vector<CollisionObject2D*>{wall, hero, zone}) {
            object->set_pickable(true);
            object->input_event.connect([this, object](InputEvent* event, int) {
                // The name is recorded before the event may be marked handled, so the object that
                // stops the event is still listed.
                picked.push_back(object->get_name());
                if (object->get_name() == stop_at) event->set_handled(true);
            });
        }
        space = PhysicsSpace2D::of_tree(&tree);
    }
    // Sends a left press in screen coordinates. Picking happens inside push_input(), so picked can
    // be checked right after the call.
    void click(Vector2 screen) {
        InputEventMouseButton press(MouseButton::LEFT, true, screen);
        tree.push_input(press);
    }

    SceneTree tree;
    Node2D* world = nullptr;
    StaticBody2D* wall = nullptr;
    CharacterBody2D* hero = nullptr;
    Area2D* zone = nullptr;
    PhysicsSpace2D* space = nullptr;
    std::vector<std::string> picked;
    std::string stop_at;
};

TEST_F(Picking, PointQueriesFindBodiesAndAreasOnRequestTopmostFirstUpToTheCap) {
    struct Case {
        const char* name;
        Vector2 point;
        int max_results;
        bool bodies, areas;
        std::vector<std::string> expected;
    };
    // The corner row uses (115, 115), which is 15 away from the centre on both axes: inside the
    // square, but about 21.2 from the centre and so outside the circle of radius 16.
    const std::vector<Case> cases = {
        {"bodies only, later in the tree on top", {100, 100}, 32, true, false, {"Hero", "Wall"}},
        {"areas too", {100, 100}, 32, true, true, {"Zone", "Hero", "Wall"}},
        {"areas only", {100, 100}, 32, false, true, {"Zone"}},
        {"the cap keeps the topmost", {100, 100}, 1, true, true, {"Zone"}},
        {"a zero cap finds nothing", {100, 100}, 0, true, true, {}},
        {"the wall's corner is outside the circle", {115, 115}, 32, true, false, {"Wall"}},
        {"outside every body, inside the area", {180, 20}, 32, true, true, {"Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(space->intersect_point(c.point, c.max_results, c.bodies, c.areas)), c.expected);
    }
    // The z index outranks tree order: the wall moves to the front while zone and hero keep their
    // order behind it.
    wall->set_z_index(5);  // drawn above the rest
    EXPECT_EQ(names(space->intersect_point({100, 100}, 32, true, true)), (std::vector<std::string>{"Wall", "Zone", "Hero"}));
    hero->get_child(0)->free();  // a body without shapes is never hit
    EXPECT_EQ(names(space->intersect_point({100, 100}, 32, true, false)), std::vector<std::string>{"Wall"});
    zone->free();
    // The hero still counts although it has lost its shape; only the freed zone has left the
    // space, and it does so at once.
    EXPECT_EQ(space->object_count(), 2u);
}

TEST_F(Picking, UnhandledClicksReachPickablesUnderThePointerTopmostFirstThroughTheCamera) {
    click({100, 100});
    EXPECT_EQ(picked, (std::vector<std::string>{"Zone", "Hero", "Wall"}));

    picked.clear();
    stop_at = "Hero";  // the first to mark it handled ends the stage
    click({100, 100});
    EXPECT_EQ(picked, (std::vector<std::string>{"Zone", "Hero"}));

    // Not pickable, or hidden: skipped.
    picked.clear();
    stop_at.clear();
    zone->set_pickable(false);
    hero->hide();
    click({100, 100});
    EXPECT_EQ(picked, std::vector<std::string>{"Wall"});

    // The camera scrolls and zooms the world: screen (400, 300) is world (100, 100).
    picked.clear();
    // The translation applies first, then the scale: screen = 2 * (world + (100, 50)). World (100,
    // 100) gives 2 * (200, 150) = (400, 300).
    Viewport::of_tree(&tree)->set_canvas_transform(Transform2D::scaling({2, 2}) * Transform2D::translation({100, 50}));
    click({100, 100});
    // Screen (100, 100) is now world (-50, 0), away from the wall. A hit here would mean that the
    // screen position was used without the camera.
    EXPECT_TRUE(picked.empty());
    click({400, 300});
    EXPECT_EQ(picked, std::vector<std::string>{"Wall"});

    // Motion is picked too; keys and handled events never.
    picked.clear();
    // Zone is still not pickable and hero still hidden, so the wall is the only candidate left.
    InputEventMouseMotion motion;
    motion.position = {400, 300};
    tree.push_input(motion);
    EXPECT_EQ(picked, std::vector<std::string>{"Wall"});
}

// Marks every event it receives as handled. Unhandled input has to be switched on in the
// constructor for the override to be called.
struct Swallower : Node {
    Swallower() : Node("Swallower") { set_process_unhandled_input(true); }
    void _unhandled_input(InputEvent& event) override { event.set_handled(true); }
};

TEST_F(Picking, AnEventHandledEarlierInTheTreeIsNeverPicked) {
    // Its handler runs before the picking stage, so the click arrives there already handled and
    // reaches none of the three objects.
    tree.get_root()->add_new<Swallower>();
    click({100, 100});
    EXPECT_TRUE(picked.empty());
}

}  // namespace
