/*
 * Builds the comparison scene afresh for each test and finds its monsters and placed objects by
 * name. SetUp sets the data root and clears the input before the scene is made, then fixes the
 * state that would vary between runs. A test then advances the tree with tick() and reads the
 * scene directly.
 */
#pragma once
// The draw-order comparison scene built in a tree without a renderer, its monsters held
// still so every case sees the same plot.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"
#include "src/dev/render_compare_scene.h"

namespace game::render_compare {

class RenderCompareFixture : public ::testing::Test {
protected:
    static constexpr double TICK = 1.0 / 60.0;

    void SetUp() override {
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Input::get().reset();
        tree.add_autoload_new<Log>("Log");
        RenderCompare::register_scene(tree, {});
        tree.get_root()->add_child(tree.instantiate(RenderCompare::SCENE));
        scene = dynamic_cast<RenderCompare*>(tree.get_root()->find_child("RenderCompare", false));
        ASSERT_NE(scene, nullptr);
        // A wait this large does not run out within the sixtieth-second ticks of a test.
        for (Monster& m : scene->_monsters) m.wait = 1e9;
        // A zero direction and a released shift take the place of the real keys.
        scene->held_override = engine::Vector2i{};
        scene->shift_override = false;
    }
    void TearDown() override {
        engine::Input::get().reset();
        engine::Paths::set_data_root({});
    }
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) tree.step(TICK);
    }
    // The pointer leads into the scene's own list, so changes through it reach the scene; an
    // unknown name gives null.
    PlacedObject* by_node(std::string_view name) {
        for (PlacedObject& o : scene->_objects)
            if (o.sprite->get_name() == name) return &o;
        return nullptr;
    }
    Monster* monster(std::string_view name) {
        for (Monster& m : scene->_monsters)
            if (m.name == name) return &m;
        return nullptr;
    }

    engine::SceneTree tree;
    RenderCompare* scene = nullptr;
};

}  // namespace game::render_compare
