// The controls of the draw-order comparison scene: picking, erasing, painting, the
// anchor dial and key 8, the stress batch, zoom, the state label and the report.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Image.h"
#include "engine/ui/HSlider.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sort_lines.h"
#include "tests/src/dev/render_compare_fixture.h"

namespace game::render_compare {
namespace {

using engine::Key;
using engine::Vector2;
using engine::Vector2i;
using R = RenderCompareRules;

// Gives a world point five pixels in from the top-left corner of a 32-pixel cell, so a click there
// falls clearly within that cell: (4, 16) gives (133, 517).
Vector2 inside(Vector2i cell) { return {cell.x * 32.0f + 5.0f, cell.y * 32.0f + 5.0f}; }

// Counts placed objects by their own cell, not by the cells their pictures reach over. Monsters
// are kept in a separate list, so one standing on the cell adds nothing.
int count_at(const RenderCompare& scene, Vector2i cell) {
    int n = 0;
    for (const PlacedObject& o : scene._objects) n += o.cell == cell;
    return n;
}

TEST_F(RenderCompareFixture, ErasingPicksTheGreatestKeyThenTheFirstPlaced) {
    scene->_place(R::TREE, {20, 30});
    scene->_place(R::TREE, {21, 30});  // overlaps the first; the greater key
    scene->_after_edit();
    // The point lies in cell (20, 29). A tree's picture spans two cells each way and ends at its
    // own cell, so these two cover columns 19 to 20 and 20 to 21 of rows 29 and 30, and both are
    // hit. Their keys are 50 * 4096 + 20 = 204820 and 51 * 4096 + 21 = 208917, so the tree on (21,
    // 30) goes.
    const Vector2 both{650.0f, 950.0f};
    scene->_erase_at(both);
    EXPECT_EQ(count_at(*scene, {21, 30}), 0);
    EXPECT_EQ(count_at(*scene, {20, 30}), 1);

    const PlacedObject* first = scene->_place(R::TREE + 1, {25, 30});
    // The name is copied because the erase removes the object, and the lookup after it must not
    // read through the old pointer.
    const std::string first_name = first->sprite->get_name();
    scene->_place(R::TREE + 2, {25, 30});  // the same key
    scene->_erase_at(inside({25, 30}));
    ASSERT_EQ(count_at(*scene, {25, 30}), 1);
    EXPECT_EQ(by_node(first_name), nullptr);
    for (const PlacedObject& o : scene->_objects)
        if (o.cell == Vector2i{25, 30}) {
            EXPECT_EQ(o.index, R::TREE + 2) << "the first placed went";
        }

    const std::size_t before = scene->_objects.size();
    // A point left of and above cell (0, 0) has to count as a plain miss.
    scene->_erase_at({-500.0f, -500.0f});
    EXPECT_EQ(scene->_objects.size(), before) << "empty ground erases nothing";
}

TEST_F(RenderCompareFixture, PaintingReplacesTheFirstObjectOfTheCellAndLeavesMonstersAlone) {
    // The brush stays set between paints, so the three paints below all use the shut door.
    scene->set_brush(R::DOOR_SHUT);
    scene->_paint_at(inside({3, 6}));
    ASSERT_EQ(count_at(*scene, {3, 6}), 1);
    EXPECT_EQ(by_node("drzwi_3_6")->name, "drzwi");

    scene->_paint_at(inside(R::CATALOGUE_FIRE_CELL));
    // The catalogue object carries a negative index because it belongs to no kind. Once it is
    // painted over, no negative index is left in the list.
    for (const PlacedObject& o : scene->_objects) EXPECT_GE(o.index, 0) << "the catalogue object was replaced";
    EXPECT_EQ(count_at(*scene, R::CATALOGUE_FIRE_CELL), 1);

    const Monster* slime = monster("slime");
    const Vector2 at = slime->sprite->get_position();
    // The slime is no placed object, so the paint must neither take it for the thing to replace
    // nor push it off the cell; door and slime then share it.
    scene->_paint_at(inside(slime->cell));
    EXPECT_EQ(count_at(*scene, slime->cell), 1);
    EXPECT_EQ(slime->sprite->get_position(), at);

    // A painted door swaps with the others.
    scene->_toggle_door();
    // The node name was fixed when the shut door was placed, while the object's name follows the
    // kind it shows now, so the old node name finds an open door.
    EXPECT_EQ(by_node("drzwi_3_6")->name, "drzwi otwarte");
}

TEST_F(RenderCompareFixture, TheAnchorDialShiftsTheSelectedKindAndKeyEightClearsIt) {
    scene->_select_at(inside({4, 16}));  // inside the picture of the "drzewo" on (4, 17)
    // Selecting goes by the picture under the point: this tree covers (3, 16) to (4, 17), so a
    // click one row above its own cell still finds it.
    ASSERT_EQ(scene->_selected, R::TREE);
    EXPECT_TRUE(scene->anchor_overlay()->is_visible());
    scene->anchor_dial()->set_value(2.0);
    // The shift moves only the cell the key is built from, never the object's own cell. With 2 on
    // the dial the tree on (4, 17) is sorted as if it stood on (4, 19), and other kinds stay as
    // they were.
    for (const PlacedObject& o : scene->_objects) {
        const int shift = o.index == R::TREE ? 2 : 0;
        EXPECT_EQ(o.key_cell, (Vector2i{o.cell.x, o.cell.y + shift})) << o.name;
    }
    EXPECT_NE(scene->state_label(), nullptr);

    EXPECT_TRUE(scene->press_key(Key::KEY_8));
    // The key has to put back the dial as well as the key cells, or the dial would show a shift
    // that no longer applies.
    EXPECT_DOUBLE_EQ(scene->anchor_dial()->get_value(), 0.0);
    EXPECT_EQ(scene->_selected, R::TREE) << "the selection stays";
    for (const PlacedObject& o : scene->_objects) EXPECT_EQ(o.key_cell, o.cell) << o.name;

    // The catalogue object selects nothing; a dial moved with nothing selected changes nothing.
    scene->_selected = -1;
    scene->_select_at(inside(R::CATALOGUE_FIRE_CELL));
    EXPECT_EQ(scene->_selected, -1);
    scene->anchor_dial()->set_value(1.0);
    for (const PlacedObject& o : scene->_objects) EXPECT_EQ(o.key_cell, o.cell) << o.name;
}

TEST_F(RenderCompareFixture, TwoStressPressesFillRows24To62) {
    const std::size_t before = scene->_objects.size();
    scene->press_key(Key::KEY_5);
    scene->press_key(Key::KEY_5);
    // One press adds a batch of 200, so two add 400. New objects go to the end of the list, which
    // lets the loop below look at them alone by starting at the old size.
    ASSERT_EQ(scene->_objects.size(), before + 400);
    int top = 1000, bottom = -1000, left = 1000, right = -1000;
    for (std::size_t i = before; i < scene->_objects.size(); ++i) {
        const Vector2i cell = scene->_objects[i].cell;
        EXPECT_EQ(scene->_objects[i].index, R::TREE);
        top = std::min(top, cell.y);
        bottom = std::max(bottom, cell.y);
        left = std::min(left, cell.x);
        right = std::max(right, cell.x);
    }
    // The bounds fit a grid on every second cell: columns 1 to 39 and rows 24 to 62 are 20 each,
    // which makes 400 trees. Ten rows hold one batch, so the second starts at row 24 + 20 = 44.
    EXPECT_EQ(top, 24);
    EXPECT_EQ(bottom, 62);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 39);
    EXPECT_EQ(scene->_objects[before + 200].cell, (Vector2i{1, 44}));
    EXPECT_NE(scene->state_lines()[8].find("5 +200 drzew"), std::string::npos);
}

TEST_F(RenderCompareFixture, PaintingAndStressStopAtTheObjectCap) {
    while (scene->_objects.size() + RenderCompare::STRESS_BATCH <= RenderCompare::MAX_OBJECTS) scene->_stress();
    // At this point less than a whole batch of room is left. A further press must add nothing at
    // all rather than fill the rest with part of a batch.
    const std::size_t full = scene->_objects.size();
    scene->_stress();
    EXPECT_EQ(scene->_objects.size(), full);
    while (scene->_objects.size() < RenderCompare::MAX_OBJECTS) ASSERT_NE(scene->_place(R::FIRE, {-1, -1}), nullptr);
    // At the cap placing returns null, so a caller has to check the result before using it. The
    // loop above also shows that a cell off the map, such as (-1, -1), is accepted.
    EXPECT_EQ(scene->_place(R::FIRE, {-1, -1}), nullptr);
    scene->set_brush(R::TREE);
    // Painting goes through the same limit and must cope with the refusal without adding an
    // object.
    scene->_paint_at(inside({30, 5}));
    EXPECT_EQ(scene->_objects.size(), RenderCompare::MAX_OBJECTS);
}

TEST_F(RenderCompareFixture, ZoomStaysWithinItsRange) {
    for (int i = 0; i < 100; ++i) scene->press_key(Key::Q);
    EXPECT_DOUBLE_EQ(scene->_zoom, RenderCompare::ZOOM_MAX);
    // Twice as many presses are used here because this run starts from the upper limit and has to
    // cross the whole range.
    for (int i = 0; i < 200; ++i) scene->press_key(Key::E);
    EXPECT_DOUBLE_EQ(scene->_zoom, RenderCompare::ZOOM_MIN);
}

TEST_F(RenderCompareFixture, TheStateLabelReadsTheHourTheLampAndTheStepDurations) {
    const auto lines = scene->state_lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[6], "SŁOŃCE 10:00 — światło dnia (1, 1, 1, 1), lampa postaci wył.");
    EXPECT_NE(lines[10].find("(225 ms/kratkę zamiast 450)"), std::string::npos);
    EXPECT_NE(lines[13].find("kratka (7, 4) | indeks postaci w drzewie: 0 z "), std::string::npos);
    // The fraction of the hour becomes minutes: 10.25 gives 10:15 and 0.5 gives 00:30. The end of
    // the dial reads 24:00 and does not wrap to 00:00.
    const struct {
        double hour;
        const char* start;
    } cases[] = {{10.25, "SŁOŃCE 10:15 "}, {24.0, "SŁOŃCE 24:00 "}, {0.5, "SŁOŃCE 00:30 "}};
    for (const auto& c : cases) {
        scene->hour_dial()->set_value(c.hour);
        // A reverse search limited to position 0 returns 0 only if the line starts with the text.
        EXPECT_EQ(scene->state_lines()[6].rfind(c.start, 0), 0u) << scene->state_lines()[6];
    }
}

TEST_F(RenderCompareFixture, TheReportListsTheContainerInOrderAndSkipsTheMonsters) {
    const auto lines = scene->report_lines();
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[0], "postać: kratka (7, 4), sortowana z (7, 4), ciało: cyklop");
    EXPECT_EQ(lines[1], "reguła kolejności: po kratkach");
    EXPECT_EQ(lines[2], "");
    std::set<int> listed;
    // Four heading lines come first. In the lines after them, characters 2 and 3 hold the child's
    // index in the container.
    for (std::size_t i = 4; i < lines.size(); ++i) listed.insert(std::stoi(lines[i].substr(2, 2)));
    // One line for each placed object and one for the character; monsters are children of the same
    // container but get no line.
    EXPECT_EQ(lines.size() - 4, scene->_objects.size() + 1);
    for (const Monster& m : scene->_monsters) EXPECT_FALSE(listed.contains(m.sprite->get_index())) << m.name;
    // The line can be found by the character's index only while no monster stands before it in the
    // container, because a skipped monster would move the later lines up.
    EXPECT_EQ(lines[4 + static_cast<std::size_t>(scene->character_index())].substr(4),
              "  >>> POSTAĆ <<<  kratka (7, 4)");
    bool tree_line = false;
    for (const std::string& line : lines)
        tree_line = tree_line || line.find("drzewo         kratka (3, 2)  obrazek zajmuje kratki (2, 1)..(3, 2)") !=
                                     std::string::npos;
    EXPECT_TRUE(tree_line);

    scene->press_key(Key::KEY_7);
    EXPECT_EQ(scene->report_lines()[1], "reguła kolejności: goły y-sort");
}

TEST_F(RenderCompareFixture, ReloadBuildsTheSceneAgainWithEveryFirstValue) {
    const std::size_t planned = scene->_objects.size();
    scene->press_key(Key::KEY_5);
    scene->press_key(Key::F);
    scene->hour_dial()->set_value(20.0);
    scene->_selected = R::TREE;
    scene->press_key(Key::R);
    tick();
    EXPECT_EQ(scene->_objects.size(), planned);
    EXPECT_EQ(scene->_door_states(), "zamknięte/otwarte");
    EXPECT_DOUBLE_EQ(scene->_hour, 10.0);
    // The dial and the stored hour are checked separately, since a rebuild could reset one and
    // leave the other at 20.
    EXPECT_DOUBLE_EQ(scene->hour_dial()->get_value(), 10.0);
    EXPECT_EQ(scene->_selected, -1);
    EXPECT_EQ(scene->_stress_trees, 0);
    EXPECT_EQ(scene->_player.grid, (Vector2i{7, 4}));
    // The container must hold the planned objects, the monsters and the character, and no node
    // left over from the build before.
    EXPECT_EQ(scene->props()->get_child_count(), static_cast<int>(planned + scene->_monsters.size() + 1));
}

TEST_F(RenderCompareFixture, MonstersKeepToTheirAreaOffBlockedCellsAndTheCharacter) {
    // With the waiting time cleared the monsters may set off at once, so the ticks below are spent
    // on steps.
    for (Monster& m : scene->_monsters) m.wait = 0.0;
    scene->_collide = false;
    scene->_place_on_grid({15, 10});  // inside the area, in their way
    int steps = 0;
    for (int i = 0; i < 3000; ++i) {
        tick();
        for (const Monster& m : scene->_monsters) {
            // A monster's cell is already the destination while it steps, so these checks cover
            // the cell it is heading for and not only the one it has reached.
            ASSERT_TRUE(R::in_mob_area(m.cell)) << m.name;
            ASSERT_NE(m.cell, scene->_player.grid) << m.name;
            for (const PlacedObject& o : scene->_objects) {
                if (!scene->props_of(o).solid) continue;
                ASSERT_NE(m.cell, o.cell) << m.name << " on " << o.name;
            }
            // Progress is still zero only on the tick a step begins, so each step is counted once.
            steps += m.stepping && m.progress == 0.0;
            if (m.stepping) {
                // Straight steps take 450 ms and diagonal ones 637; the halved times belong to the
                // character with Shift.
                EXPECT_TRUE(m.step_ms == 450 || m.step_ms == 637) << m.step_ms;
            }
        }
    }
    // Without this, monsters that never moved would pass all the checks above.
    EXPECT_GT(steps, 0);
}

TEST_F(RenderCompareFixture, AShotWritesThePictureAndAReportWithoutATrailingLineFeed) {
    // The process id keeps test runs at the same time out of each other's directory. The reports
    // directory inside it is not made here, so writing the shot has to create it.
    const auto dir = std::filesystem::temp_directory_path() / ("render_compare_" + std::to_string(::getpid()));
    const std::string png = (dir / "reports" / "render_compare_1.png").string();
    ASSERT_TRUE(scene->write_shot(engine::Image(4, 4), png));
    EXPECT_TRUE(std::filesystem::exists(png));
    // The report lies beside the picture under the same name with a txt ending. Binary mode keeps
    // the bytes as written, so a line feed at the end would be seen.
    std::ifstream in(dir / "reports" / "render_compare_1.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("postać: kratka (7, 4)", 0), 0u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(scene->state_lines()[9].find(":  " + scene->_last_shot), std::string::npos);
    // Here the parent of the target is the picture file itself, so no directory can be made there
    // and the call must report failure.
    EXPECT_FALSE(scene->write_shot(engine::Image(4, 4), (dir / "reports" / "render_compare_1.png" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::render_compare
