// The shape the interface works out reaches the system pointer: applied on
// attach, on every change, never twice for the same shape, and not after detach.
#include "tests/engine/ui/UiFixture.h"

#include <vector>

#include "engine/platform/CursorControl.h"
#include "engine/ui/Button.h"
#include "engine/ui/HSplitContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SplitContainer.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

class RecordingCursor : public CursorControl {
public:
    void set_cursor_shape(CursorShape shape) override { applied.push_back(shape); }
    std::vector<CursorShape> applied;
};

}  // namespace

class Cursor : public UiTest {
protected:
    void SetUp() override {
        field = add<LineEdit>("Name");
        field->set_rect({0, 0, 200, 30});
        plain = add<Button>("Ok");
        plain->set_rect({0, 50, 100, 30});
        link = add<Button>("Link");
        link->set_rect({0, 100, 100, 30});
        link->set_default_cursor_shape(CursorShape::POINTING_HAND);
        split = add<HSplitContainer>("Split");
        split->set_rect({300, 0, 200, 100});
        split->add_new<Control>()->set_custom_minimum_size({40, 0});
        split->add_new<Control>();
        flush();
    }
    [[nodiscard]] Vector2 on_split_bar() const { return split->get_position() + split->get_dragger_rect().center(); }

    RecordingCursor cursor;
    LineEdit* field = nullptr;
    Button* plain = nullptr;
    Button* link = nullptr;
    SplitContainer* split = nullptr;
};

TEST_F(Cursor, PointerOverControlsAppliesTheirShapes) {
    gui->set_cursor_control(&cursor);
    ASSERT_EQ(cursor.applied, std::vector{CursorShape::ARROW});  // the current shape at once
    cursor.applied.clear();

    const struct {
        const char* where;
        Vector2 at;
        CursorShape shape;
    } path[] = {
        {"text field", {50, 15}, CursorShape::IBEAM},
        {"plain button", {50, 65}, CursorShape::ARROW},
        {"button with a hand", {50, 115}, CursorShape::POINTING_HAND},
        {"split bar", on_split_bar(), CursorShape::HSPLIT},
        {"text field again", {20, 10}, CursorShape::IBEAM},
        {"no control", {250, 300}, CursorShape::ARROW},
    };
    for (const auto& step : path) {
        SCOPED_TRACE(step.where);
        move(step.at);
        ASSERT_FALSE(cursor.applied.empty());
        EXPECT_EQ(cursor.applied.back(), step.shape);
        EXPECT_EQ(gui->get_cursor_shape(), step.shape);
    }
    EXPECT_EQ(cursor.applied.size(), std::size(path));  // one application per change
}

TEST_F(Cursor, UnchangedShapeIsNotReapplied) {
    gui->set_cursor_control(&cursor);
    move({50, 15});
    move({60, 15});
    move({150, 20});
    // Arrow over the empty view and arrow over a plain button are the same shape.
    move({250, 300});
    move({50, 65});
    EXPECT_EQ(cursor.applied, (std::vector{CursorShape::ARROW, CursorShape::IBEAM, CursorShape::ARROW}));
}

TEST_F(Cursor, AttachShowsTheCurrentShapeAndDetachStopsUpdates) {
    std::vector<CursorShape> signalled;
    gui->cursor_shape_changed.connect([&](CursorShape s) { signalled.push_back(s); });
    move({50, 15});  // before any control is attached
    gui->set_cursor_control(&cursor);
    EXPECT_EQ(cursor.applied, std::vector{CursorShape::IBEAM});

    gui->set_cursor_control(nullptr);
    EXPECT_EQ(gui->get_cursor_control(), nullptr);
    move({50, 115});
    move(on_split_bar());
    EXPECT_EQ(cursor.applied, std::vector{CursorShape::IBEAM});
    // The signal goes on regardless of an attached control.
    EXPECT_EQ(signalled, (std::vector{CursorShape::IBEAM, CursorShape::POINTING_HAND, CursorShape::HSPLIT}));

    // Re-attaching catches up with what changed meanwhile.
    gui->set_cursor_control(&cursor);
    EXPECT_EQ(cursor.applied.back(), CursorShape::HSPLIT);
}
