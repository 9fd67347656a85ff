// Draw order and inherited state of canvas items, read from the recording
// canvas with no GPU.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SceneTree.h"
#include "engine/render/Camera2D.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Node2D.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Viewport.h"

using namespace engine;
using Names = std::vector<std::string>;

namespace {

// An item that draws one small rectangle, so it shows in the draw list.
class Box : public Node2D {
public:
    explicit Box(std::string name, int z = 0) : Node2D(std::move(name)) { set_z_index(z); }
    void _draw() override { draw_rect({0, 0, 4, 4}, Color{1, 1, 1, 1}); }
};

// order() rebuilds the list and returns names, while item() reads the list as it was last built. A
// test that checks an item's fields therefore has to build after its latest change to the tree.
class CanvasOrder : public ::testing::Test {
protected:
    SceneTree tree;
    Node* root() { return tree.get_root(); }
    Viewport& view() { return *Viewport::of_tree(&tree); }
    Names order() {
        list.build(view());
        return list.drawing_item_names();
    }
    // Finds the first listed item of that name, so names need to be unique within a test. The
    // result refers to an entry of the list, not a copy; read it before the next build.
    const DrawItem& item(const std::string& name) {
        for (const DrawItem& d : list.items())
            if (d.item->get_name() == name) return d;
        // A name that is not listed ends the test with that name in the message, since there is no
        // item to return a reference to.
        throw std::runtime_error("not drawn: " + name);
    }
    // Kept for the whole test, so repeated builds go through the same list object.
    CanvasDrawList list;
};

}  // namespace

// Effective z is A 2, B -1, C 0, D 0 and A1 0 + 2 = 2. C and D tie and keep the order they were
// added in; A and A1 tie and the parent goes first.
TEST_F(CanvasOrder, ZIndexFirstThenTreeOrderWithParentsBeneathChildren) {
    auto* a = root()->add_new<Box>("A", 2);
    root()->add_new<Box>("B", -1);
    root()->add_new<Box>("C", 0);
    root()->add_new<Box>("D", 0);
    a->add_new<Box>("A1", 0);  // relative: effective z 2, after its parent
    EXPECT_EQ(order(), (Names{"B", "C", "D", "A", "A1"}));
}

// Effective z is Rel 5 - 3 = 2, Abs 3, Q 4 and P 5, so both children are drawn before their own
// parent. Parent-first holds only between equal z values.
TEST_F(CanvasOrder, RelativeAndAbsoluteZ) {
    auto* parent = root()->add_new<Box>("P", 5);
    auto* relative = parent->add_new<Box>("Rel", -3);   // 2
    auto* absolute = parent->add_new<Box>("Abs", 3);    // 3
    // Without this, Abs would count from its parent, 5 + 3 = 8, and be drawn last.
    absolute->set_z_as_relative(false);
    root()->add_new<Box>("Q", 4);
    EXPECT_EQ(relative->get_effective_z_index(), 2);
    EXPECT_EQ(absolute->get_effective_z_index(), 3);
    EXPECT_EQ(order(), (Names{"Rel", "Abs", "Q", "P"}));
}

// The z values are 499, 99, 24, -405 and 110 in the order added. The boxes are siblings added out
// of order, so the expected list can come only from sorting by z.
TEST_F(CanvasOrder, FloorBandsFromMinusFourToFourKeepTheirOrder) {
    // floor * 100 + offset, offsets -5..99 (ground rings at -1, overlays up to 99).
    root()->add_new<Box>("top", 4 * 100 + 99);
    root()->add_new<Box>("f1_ring", 100 - 1);
    root()->add_new<Box>("f0_puff", 24);
    root()->add_new<Box>("bottom", -4 * 100 - 5);
    root()->add_new<Box>("f1_actor", 100 + 10);
    EXPECT_EQ(order(), (Names{"bottom", "f0_puff", "f1_ring", "f1_actor", "top"}));
}

// Both children share P's z of 0. "back" is added after "front" and still ends up ahead of P, so
// the flag outranks tree order.
TEST_F(CanvasOrder, ChildDrawnBehindParentComesBeforeIt) {
    auto* p = root()->add_new<Box>("P");
    p->add_new<Box>("front");
    p->add_new<Box>("back")->set_draw_behind_parent(true);
    EXPECT_EQ(order(), (Names{"back", "P", "front"}));
}

// World is a bare Node2D that records no commands, so its name is missing from the expected order
// although it is the node that sorts.
TEST_F(CanvasOrder, YSortOrdersChildrenByTheirYWithTiesInTreeOrder) {
    auto* world = root()->add_new<Node2D>("World");
    world->set_y_sort_enabled(true);
    auto add = [&](const char* name, float y) { world->add_new<Box>(name)->set_position({0, y}); };
    add("low", 50);
    add("high", 10);
    add("tie_first", 30);
    add("tie_second", 30);
    EXPECT_EQ(order(), (Names{"high", "tie_first", "tie_second", "low"}));
}

// The layer number is compared before z: under_item on layer -1 comes first despite z 100, and
// hud_item on layer 2 comes last despite z -100. World items fall between layers -1 and 1.
TEST_F(CanvasOrder, CanvasLayersDrawByNumberAboveTheDefaultCanvasWhateverTheZ) {
    auto* hud = root()->add_new<CanvasLayer>("Hud");
    hud->set_layer(2);
    hud->add_new<Box>("hud_item", -100);
    auto* under = root()->add_new<CanvasLayer>("Under");
    under->set_layer(-1);
    under->add_new<Box>("under_item", 100);
    auto* overlay = root()->add_new<CanvasLayer>("Overlay");
    overlay->set_layer(1);
    overlay->add_new<Box>("overlay_item");
    root()->add_new<Box>("world_item", 50);
    EXPECT_EQ(order(), (Names{"under_item", "world_item", "overlay_item", "hud_item"}));
    EXPECT_EQ(item("hud_item").layer, 2);
    // Hiding the layer node drops the items below it, though hud_item's own visibility was never
    // changed.
    hud->hide();
    EXPECT_EQ(order(), (Names{"under_item", "world_item", "overlay_item"}));
}

// The box lies (10, 10) from the camera; zoom 2 makes that (20, 20), and adding the view's centre
// (100, 50) gives (120, 70). The layer's box takes only the layer's offset: (5, 7) + (1, 1) = (6,
// 8).
TEST_F(CanvasOrder, CameraMovesTheWorldButNotCanvasLayers) {
    view().set_size({200, 100});
    auto* world_box = root()->add_new<Box>("world_box");
    world_box->set_position({110, 60});
    auto* camera = root()->add_new<Camera2D>("Cam");
    camera->set_position({100, 50});
    camera->set_zoom({2, 2});
    auto* layer = root()->add_new<CanvasLayer>("Hud");
    layer->set_offset({5, 7});
    layer->add_new<Box>("hud_box")->set_position({1, 1});

    // Called for its build alone; the item() lookups below read the list it leaves.
    order();
    // Camera centre (100, 50) lands on the view's centre, distances doubled.
    EXPECT_EQ(item("world_box").transform.origin, (Vector2{120, 70}));
    EXPECT_EQ(item("hud_box").transform.origin, (Vector2{6, 8}));
    // The node computes the same canvas position itself, without going through the draw list, and
    // the two must agree.
    EXPECT_EQ(world_box->get_global_transform_with_canvas().origin, (Vector2{120, 70}));
    // At zoom 2 the 200 wide view shows 100 units of the world, from 100 - 50 = 50.
    const Rect2 seen = view().get_world_visible_rect();
    EXPECT_FLOAT_EQ(seen.position.x, 50);
    EXPECT_FLOAT_EQ(seen.size.x, 100);
}

// Half the view is (100, 50), so the centre can go no nearer to a limit than that. (10, 10) is
// pushed to (100, 50), and (990, 990) back to (900, 950), where the view spans 800 to 1000 across
// and 900 to 1000 down. The camera's own position is not what is checked, only the centre derived
// from it.
TEST_F(CanvasOrder, CameraLimitsKeepTheViewInside) {
    view().set_size({200, 100});
    auto* camera = root()->add_new<Camera2D>("Cam");
    camera->set_limit(0, 0, 1000, 1000);
    camera->set_position({10, 10});
    EXPECT_EQ(camera->get_screen_center_position(), (Vector2{100, 50}));
    camera->set_position({990, 990});
    EXPECT_EQ(camera->get_screen_center_position(), (Vector2{900, 950}));
    EXPECT_EQ(camera->get_view_rect(), (Rect2{800, 900, 200, 100}));
}

// Two ways to lose a subtree: a hidden parent, and a parent whose visibility layer shares no bit
// with the view's cull mask. Setting the bit again brings masked and its child back, while the
// hidden pair stays out.
TEST_F(CanvasOrder, HiddenItemsAndLayerMaskedItemsLeaveOutTheirSubtrees) {
    auto* hidden = root()->add_new<Box>("hidden");
    hidden->add_new<Box>("under_hidden");
    hidden->hide();
    auto* masked = root()->add_new<Box>("masked");
    masked->set_visibility_layer(1u << 19);
    masked->add_new<Box>("under_masked");  // its own layer matches, its parent's does not
    root()->add_new<Box>("shown");
    view().set_canvas_cull_mask_bit(19, false);
    // The child was never hidden itself; the answer comes from its parent.
    EXPECT_FALSE(static_cast<CanvasItem*>(hidden->get_child(0))->is_visible_in_tree());
    EXPECT_EQ(order(), (Names{"shown"}));
    view().set_canvas_cull_mask_bit(19, true);
    EXPECT_EQ(order(), (Names{"masked", "under_masked", "shown"}));
}

// An item whose visibility layer misses the mask normally takes its children with it. If its
// pass-through layers match, the walk still goes on to the children and only the item's own
// drawing is left out.
TEST_F(CanvasOrder, APassThroughLayerWalksAnItemForItsChildrenWithoutDrawingIt) {
    auto* holder = root()->add_new<Box>("holder");
    holder->set_pass_through_layers(1u << 19);
    holder->add_new<Box>("twin")->set_visibility_layer(1u << 19);
    auto* sorted = root()->add_new<Box>("sorted");
    // Sorting must also work in an item that is only passed through: high_twin at y 0 comes before
    // low_twin at y 20, against the order they are added in.
    sorted->set_y_sort_enabled(true);
    sorted->set_pass_through_layers(1u << 19);
    auto* low = sorted->add_new<Box>("low_twin");
    low->set_visibility_layer(1u << 19);
    low->set_position({0, 20});
    sorted->add_new<Box>("high_twin")->set_visibility_layer(1u << 19);
    root()->add_new<Box>("plain");
    // With bit 19 off the twins fail the mask, and the two holders are drawn as ordinary items
    // through their default layer.
    view().set_canvas_cull_mask_bit(19, false);
    EXPECT_EQ(order(), (Names{"holder", "sorted", "plain"}));
    // With bit 19 alone the holders are no longer drawn themselves, yet the twins below them are
    // reached.
    view().set_canvas_cull_mask(1u << 19);
    EXPECT_EQ(order(), (Names{"twin", "high_twin", "low_twin"}));
    // With both bits set, holders and twins are drawn in normal order, and no item is listed twice
    // for matching in two ways.
    view().set_canvas_cull_mask((1u << 19) | 1u);
    EXPECT_EQ(order(), (Names{"holder", "twin", "sorted", "high_twin", "low_twin", "plain"}));
}

// P shows modulate times self modulate, (0.5, 0.5, 1, 1). C gets only P's modulate, (0.5, 1, 1,
// 1), so the halved green stays with P. The tint node is a sibling of P and still multiplies C's
// blue down to 0.25.
TEST_F(CanvasOrder, ModulateIsInheritedSelfModulateIsNotAndCanvasModulateTintsAll) {
    auto* parent = root()->add_new<Box>("P");
    parent->set_modulate({0.5f, 1, 1, 1});
    parent->set_self_modulate({1, 0.5f, 1, 1});
    parent->add_new<Box>("C");
    order();
    EXPECT_EQ(item("P").modulate, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(item("C").modulate, (Color{0.5f, 1, 1, 1}));
    root()->add_new<CanvasModulate>("Tint")->set_color({1, 1, 0.25f, 1});
    // Built again because item() would otherwise return the colours from before the tint was
    // added.
    order();
    EXPECT_EQ(item("C").modulate, (Color{0.5f, 1, 0.25f, 1}));
}

// B sits below a plain Node, which has no transform to pass on, so its position counts from the
// canvas: (1, 2). C has the same position directly under A and gets (101, 2).
TEST_F(CanvasOrder, PlainNodesBreakTheTransformChain) {
    auto* a = root()->add_new<Box>("A");
    a->set_position({100, 0});
    auto* plain = a->add_new<Node>("Plain");
    auto* b = plain->add_new<Box>("B");
    b->set_position({1, 2});
    auto* c = a->add_new<Box>("C");
    c->set_position({1, 2});
    EXPECT_EQ(b->get_global_transform().origin, (Vector2{1, 2}));
    EXPECT_EQ(c->get_global_transform().origin, (Vector2{101, 2}));
    // The draw list has to agree with what the node itself answered for B.
    order();
    EXPECT_EQ(item("B").transform.origin, (Vector2{1, 2}));
}

// The main view lists neither the contents of the sub-viewport nor the proxy, whose bit 19 is
// cleared from the mask. Building from the sub-viewport lists only its own child.
TEST_F(CanvasOrder, SubViewportDrawsItsOwnSubtreeOrASharedWorldThroughItsMask) {
    root()->add_new<Box>("world_item");
    auto* proxy = root()->add_new<Box>("proxy");
    proxy->set_visibility_layer(1u << 19);
    auto* sub = root()->add_new<SubViewport>("Off");
    sub->add_new<Box>("inside");
    view().set_canvas_cull_mask_bit(19, false);

    EXPECT_EQ(order(), (Names{"world_item"}));
    list.build(*sub);
    EXPECT_EQ(list.drawing_item_names(), (Names{"inside"}));

    // A height view: the game's world, only the items carrying bit 19.
    auto* heights = root()->add_new<SubViewport>("Heights");
    // Sharing the world gives this view the main view's items, but the mask and canvas transform
    // remain its own. The proxy is at the origin, so it lands exactly on the translation, (192,
    // 192).
    heights->set_world_2d(view().get_world_2d());
    heights->set_canvas_cull_mask(1u << 19);
    heights->set_canvas_transform(Transform2D::translation({192, 192}));
    list.build(*heights);
    EXPECT_EQ(list.drawing_item_names(), (Names{"proxy"}));
    EXPECT_EQ(list.items()[0].transform.origin, (Vector2{192, 192}));
}

// The three commands are a line, the transform change and a second line. The change affects only
// what follows it: the first line stays at the item's position (5, 5), and the second maps x = 1
// to 1 * 2 + 10 + 5 = 17.
TEST_F(CanvasOrder, RecordedCommandsCarryTheTransformInForce) {
    class Twice : public Node2D {
    public:
        Twice() : Node2D("T") {}
        void _draw() override {
            draw_line({0, 0}, {1, 0}, Color{});
            draw_set_transform({10, 0}, 0.0f, {2, 2});
            draw_line({0, 0}, {1, 0}, Color{});
        }
    };
    auto* t = root()->add_new<Twice>();
    t->set_position({5, 5});
    list.build(view());
    const auto commands = list.commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].transform.origin, (Vector2{5, 5}));
    EXPECT_EQ(commands[2].transform.xform({1, 0}), (Vector2{17, 5}));
}

// The walk keeps on each node what it found the node to be; climbing to the canvas afterwards
// reads that and must give what a cast gives: an item's parent is an item, a plain node, a
// layer or a view ends the chain.
TEST_F(CanvasOrder, AfterAWalkItemsStillClimbOnlyThroughItemParents) {
    auto* a = root()->add_new<Box>("A");
    a->set_position({100, 0});
    auto* in_item = a->add_new<Box>("InItem");
    auto* in_plain = a->add_new<Node>("Plain")->add_new<Box>("InPlain");
    auto* layer = root()->add_new<CanvasLayer>("Layer");
    layer->set_layer(1);
    auto* in_layer = layer->add_new<Box>("InLayer");
    auto* sub = root()->add_new<SubViewport>("Sub");
    auto* in_view = sub->add_new<Box>("InView");
    for (Box* box : {in_item, in_plain, in_layer, in_view}) box->set_position({1, 2});
    // The first pass runs on nodes no walk has seen and the second on the same nodes after both
    // views were walked; the answers must not differ.
    for (int pass = 0; pass < 2; ++pass) {  // before any walk, and after one
        SCOPED_TRACE(pass);
        EXPECT_EQ(in_item->get_parent_item(), a);
        EXPECT_EQ(in_item->get_global_transform().origin, (Vector2{101, 2}));
        for (Box* box : {in_plain, in_layer, in_view}) {
            EXPECT_EQ(box->get_parent_item(), nullptr) << box->get_name();
            EXPECT_EQ(box->get_global_transform().origin, (Vector2{1, 2})) << box->get_name();
        }
        a->hide();
        EXPECT_FALSE(in_item->is_visible_in_tree());
        // The plain node between them ends the chain, so hiding A does not reach this box.
        EXPECT_TRUE(in_plain->is_visible_in_tree());
        layer->hide();
        EXPECT_FALSE(in_layer->is_visible_in_tree());
        // Shown again before the builds, so that the walk really reaches the items below A and the
        // layer.
        a->show();
        layer->show();
        order();
        // The main view's walk does not enter the sub-viewport, so in_view is only reached by
        // building from that view.
        list.build(*sub);
    }
}

namespace {

// What a walk gives, item by item, to compare two walks exactly.
struct Drawn {
    std::string name;
    Transform2D transform;
    Color modulate;
    int z = 0;
    // Compares floats exactly: both walks should do the same arithmetic on the same tree, so no
    // tolerance is needed.
    bool operator==(const Drawn&) const = default;
};

// Copies the values out, so a result stays usable after the list is built again or the nodes
// change.
std::vector<Drawn> drawn_items(CanvasDrawList& list, Viewport& view) {
    list.build(view);
    std::vector<Drawn> out;
    for (const DrawItem& d : list.items()) out.push_back({d.item->get_name(), d.transform, d.modulate, d.z});
    return out;
}

// Drops the kept marks at this node and at every node below it, which makes the next walk read the
// children afresh.
void drop_marks_below(const Node& node) {
    node.drop_child_marks();
    for (const auto& child : node.children()) drop_marks_below(*child);
}

// Its drawing shows another item (a label that brings its icon back), during the walk.
class Shower : public Box {
public:
    using Box::Box;
    // Null until a step sets it, so the earlier walks draw this item as a plain Box.
    CanvasItem* shows = nullptr;
    void _draw() override {
        Box::_draw();
        if (shows) shows->show();
    }
};

}  // namespace

// The walk keeps, beside each node's children, which are hidden, and passes over those without
// reading them. After each change below, a walk on the kept bytes gives exactly what a walk that
// reads every child afresh gives.
TEST_F(CanvasOrder, HiddenChildrenPassedOverUnreadStillLeaveTheWalkAsAFreshOneAfterEveryChange) {
    auto* sorted = root()->add_new<Box>("Sorted");
    sorted->set_y_sort_enabled(true);
    std::vector<Box*> in_sort;
    for (int i = 0; i < 5; ++i) {
        in_sort.push_back(sorted->add_new<Box>("S" + std::to_string(i)));
        // y falls as i grows (40, 33, 26, 19, 12), so the sorted order is the reverse of tree
        // order and a walk that skipped the sort would show.
        in_sort.back()->set_position({static_cast<float>(i), static_cast<float>(40 - i * 7)});
        in_sort.back()->add_new<Box>("S" + std::to_string(i) + "Kid")->set_position({1, 1});
    }
    auto* plain = root()->add_new<Node>("Plain");
    auto* parent = root()->add_new<Box>("P");
    parent->set_position({50, 50});
    parent->set_modulate(Color{1, 0.5f, 1, 1});
    std::vector<Box*> kids;
    // z alternates 0, 1, 0, 1, so the siblings also need sorting by z.
    for (int i = 0; i < 4; ++i) kids.push_back(parent->add_new<Box>("K" + std::to_string(i), i % 2));
    kids[1]->set_draw_behind_parent(true);
    auto* in_plain = plain->add_new<Box>("InPlain");
    auto* shower = parent->add_new<Shower>("Shower");
    auto* shown_late = parent->add_new<Box>("ShownLate");
    shown_late->hide();
    in_sort[2]->hide();
    kids[1]->hide();

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another, each starting from the tree the last one left. A step may
    // not use a node that an earlier one freed, such as in_plain once the plain node's children
    // are gone.
    const std::vector<Step> steps = {
        {"nothing", [] {}},
        {"a sorted child hidden", [&] { in_sort[0]->hide(); }},
        {"a sorted child shown", [&] { in_sort[2]->show(); }},
        {"a plain node's child hidden", [&] { in_plain->hide(); }},
        {"a hidden behind child shown", [&] { kids[1]->show(); }},
        {"a shown child put behind its parent", [&] { kids[2]->set_draw_behind_parent(true); }},
        {"a behind child put before its parent again", [&] { kids[1]->set_draw_behind_parent(false); }},
        {"a child hidden", [&] { kids[3]->hide(); }},
        {"the hidden child moved first", [&] { parent->move_child(kids[3], 0); }},
        {"children put in another order", [&] { parent->order_children({shower, shown_late, kids[2], kids[1], kids[0], kids[3]}); }},
        {"a hidden child added", [&] { parent->add_new<Box>("Late")->hide(); }},
        {"a shown child added", [&] { sorted->add_new<Box>("Joined")->set_position({3, 12}); }},
        {"a shown child added last", [&] { parent->add_new<Box>("Later"); }},
        {"a shown child taken out ahead of hidden ones", [&] { (void)parent->remove_child(kids[0]); }},
        {"a hidden child moved to the sort", [&] { kids[3]->reparent(sorted); }},
        {"a hidden one shown by a sibling's drawing", [&] { shower->shows = shown_late; shower->queue_redraw(); }},
        {"a plain node's children freed at once", [&] { free_all_children(plain); }},
        {"the sort's holder hidden", [&] { sorted->hide(); }},
        {"the sort's holder shown, its child hidden", [&] { sorted->show(); in_sort[4]->hide(); }},
    };
    CanvasDrawList fresh;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The kept walk has to come first. Once the marks are dropped, or the fresh walk has
        // renewed them, there would be nothing stale left to catch.
        const std::vector<Drawn> kept = drawn_items(list, view());
        drop_marks_below(*root());
        EXPECT_EQ(kept, drawn_items(fresh, view()));
    }
    // Only the Shower's drawing shows this box, so this proves that step took effect during a
    // walk.
    EXPECT_TRUE(shown_late->is_visible());
}

// A hidden branch costs the walk nothing below its parent's listing: its nodes are not visited.
TEST_F(CanvasOrder, AHiddenBranchIsNotVisited) {
    auto* shown = root()->add_new<Box>("Shown");
    auto* hidden = shown->add_new<Box>("Hidden");
    for (int i = 0; i < 30; ++i) hidden->add_new<Box>("Under" + std::to_string(i));
    hidden->hide();
    list.build(view());
    list.build(view());
    // Only Shown is counted, after two builds, so the count covers the latest build alone.
    EXPECT_EQ(list.visited_nodes(), 1u);
    EXPECT_EQ(order(), (Names{"Shown"}));
    hidden->show();
    list.build(view());
    // Shown, Hidden and the 30 boxes below it.
    EXPECT_EQ(list.visited_nodes(), 32u);
}

namespace {

// Draws its rectangle only while `drawing`.
class Sometimes : public Node2D {
public:
    explicit Sometimes(std::string name, bool drawing) : Node2D(std::move(name)), drawing(drawing) {}
    // Changing this is not enough by itself: the recorded commands stay until queue_redraw() makes
    // _draw run again.
    bool drawing;
    void _draw() override {
        if (drawing) draw_rect({0, 0, 4, 4}, Color{1, 1, 1, 1});
    }
};

// Draws nothing itself, but makes its child when it first draws (as a tile layer makes its quadrants).
class Maker : public Node2D {
public:
    using Node2D::Node2D;
    void _draw() override {
        // The check on the child count keeps a later redraw from adding a second "Made".
        if (get_child_count() == 0) add_new<Box>("Made")->set_position({2, 2});
    }
};

}  // namespace

// An item that draws nothing is not listed, but its state still reaches its children (also those
// it makes as it draws); one that starts to draw is listed in its place from the next walk, and
// one that stops leaves the list.
TEST_F(CanvasOrder, ItemsThatDrawNothingAreLeftOutWhileTheirChildrenDrawWithTheirState) {
    // Body and Shape start out drawing nothing, while Picture below Body draws from the start.
    // Body's z of 2 puts its whole branch after the items at z 0.
    auto* body = root()->add_new<Sometimes>("Body", false);
    body->set_position({10, 20});
    body->set_modulate(Color{1, 0.5f, 1, 1});
    body->set_z_index(2);
    auto* picture = body->add_new<Box>("Picture");
    picture->set_position({1, 1});
    auto* shape = body->add_new<Sometimes>("Shape", false);
    shape->set_position({3, 0});
    root()->add_new<Box>("After");
    root()->add_new<Maker>("Maker")->set_position({40, 0});

    list.build(view());
    EXPECT_EQ(list.item_names(), (Names{"After", "Made", "Picture"}));
    // Made was added during this same walk and already has its parent's offset: 40 + 2 = 42.
    EXPECT_EQ(item("Made").transform.origin, (Vector2{42, 2}));
    // Body is not in the list, yet its position, colour and z all reach Picture: (10 + 1, 20 + 1),
    // half green and z 2.
    EXPECT_EQ(item("Picture").transform.origin, (Vector2{11, 21}));
    EXPECT_EQ(item("Picture").modulate, (Color{1, 0.5f, 1, 1}));
    EXPECT_EQ(item("Picture").z, 2);

    shape->drawing = true;
    shape->queue_redraw();
    body->drawing = true;
    body->queue_redraw();
    // Body takes its place ahead of Picture, as a parent does at equal z, and is not appended at
    // the end.
    EXPECT_EQ(order(), (Names{"After", "Made", "Body", "Picture", "Shape"}));
    EXPECT_EQ(item("Shape").transform.origin, (Vector2{13, 20}));

    shape->drawing = false;
    shape->queue_redraw();
    picture->hide();
    EXPECT_EQ(order(), (Names{"After", "Made", "Body"}));
    // Walked once more with nothing changed, to show that Shape and Picture stay out.
    list.build(view());
    EXPECT_EQ(list.item_names(), (Names{"After", "Made", "Body"}));
}
