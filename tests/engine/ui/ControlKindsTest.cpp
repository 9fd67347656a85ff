// Controls told apart from other nodes by their class, once per class.
#include "tests/engine/ui/UiFixture.h"

#include <memory>

#include "engine/render/CanvasLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlKinds.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"

using namespace engine;
using engine::testing::UiTest;

namespace {

TEST(ControlKinds, EachNodeIsAControlExactlyWhenItsClassIsAndAskingAgainGivesTheSame) {
    struct Case {
        const char* what;
        std::unique_ptr<Node> node;
        bool control;
    };
    Case cases[] = {
        {"plain node", std::make_unique<Node>(), false},
        {"canvas layer", std::make_unique<CanvasLayer>(), false},
        {"control", std::make_unique<Control>(), true},
        {"button", std::make_unique<Button>(), true},
        {"label", std::make_unique<Label>(), true},
        {"panel container", std::make_unique<PanelContainer>(), true},
    };
    ControlKinds kinds;
    for (int round = 0; round < 2; ++round)
        for (Case& c : cases) {
            Node& node = *c.node;
            const Control* seen = kinds.as_control(node);
            EXPECT_EQ(seen != nullptr, c.control) << c.what << ", round " << round;
            if (seen) {
                EXPECT_EQ(static_cast<const Node*>(seen), &node) << c.what;
            }
            EXPECT_EQ(ControlKinds::as_control(nullptr, node), kinds.as_control(node)) << c.what;
        }
    // A second object of a class already seen is itself, not the first one.
    Button other;
    EXPECT_EQ(kinds.as_control(other), &other);
}

// Themes pass through nodes that are not controls (a layer, a plain node) to the controls below,
// and a control's parent control skips nothing that is one.
TEST_F(UiTest, AThemeAboveALayerAndAPlainNodeReachesTheControlsBelowThem) {
    auto* outer = add<Control>();
    auto theme = std::make_shared<Theme>();
    theme->set_color("font_color", "Label", Color{0.25f, 0.5f, 0.75f, 1});
    outer->set_theme(theme);
    auto* layer = outer->add_new<CanvasLayer>();
    auto* plain = layer->add_new<Node>();
    auto* panel = plain->add_new<PanelContainer>();
    auto* label = panel->add_new<Label>();
    flush();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(label->get_theme_color("font_color"), (Color{0.25f, 0.5f, 0.75f, 1})) << round;
        EXPECT_EQ(label->get_parent_control(), panel);
        EXPECT_EQ(panel->get_parent_control(), nullptr);
    }
}

// However deep the themed panels nest, a lookup walks every theme in force, nearest first: a
// font size only the outermost sets is found, and a colour the innermost sets wins.
TEST_F(UiTest, ALookupUnderMoreThemedPanelsThanItHoldsAtHandReachesTheOutermostTheme) {
    Control* at = add<Control>();
    for (int depth = 0; depth < 40; ++depth) {
        auto theme = std::make_shared<Theme>();
        theme->set_color("font_color", "Label", Color{static_cast<float>(depth) / 40.0f, 0, 0, 1});
        if (depth == 0) theme->set_default_font_size(23);
        at->set_theme(theme);
        at = at->add_new<PanelContainer>();
    }
    auto* label = at->add_new<Label>();
    flush();
    EXPECT_EQ(label->get_theme_default_font_size(), 23);
    EXPECT_EQ(label->get_theme_color("font_color"), (Color{39.0f / 40.0f, 0, 0, 1}));
}

}  // namespace
