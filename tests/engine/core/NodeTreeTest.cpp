/*
 * Exercises the node tree: the order of callbacks, freeing, signals, groups, pausing, timers,
 * scene changes and input. Many tests build a small tree, call step to run a frame, and compare a
 * shared string log, to which the test nodes append their name and callback, with the exact order
 * wanted. Work put off during a frame, such as queued frees, deferred signals and scene changes,
 * must show only after step. The last and longest test changes a tree at random and checks it
 * against a plain walk that works the order out afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/InputEvent.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"

using namespace engine;

namespace {

// Processing is on from construction, so a Counter in the tree adds a process line each frame
// unless it is switched off or held by a pause. With no log it just counts frames.
struct Counter : Node {
    explicit Counter(std::string name, std::vector<std::string>* log = nullptr) : Node(std::move(name)), log(log) {
        set_process(true);
    }
    void _enter_tree() override { record("enter"); }
    void _ready() override { record("ready"); }
    void _exit_tree() override { record("exit"); }
    void _process(double) override {
        ++frames;
        record("process");
    }
    void record(const std::string& what) {
        if (log) log->push_back(get_name() + ":" + what);
    }
    int frames = 0;
    std::vector<std::string>* log;
    Signal<> poked;
};

}  // namespace

TEST(NodeTree, EnterReadyExitOrderAndUniqueNames) {
    std::vector<std::string> log;  // outlives the tree, whose teardown still logs exits
    SceneTree tree;
    auto parent = std::make_unique<Counter>("P", &log);
    // The children are added while P is still outside the tree, so nothing is logged until
    // add_child brings the whole branch in.
    parent->add_new<Counter>("C", &log);
    Node* second = parent->add_new<Counter>("C", &log);
    EXPECT_EQ(second->get_name(), "C2");
    Node* p = tree.get_root()->add_child(std::move(parent));
    // Enter runs from parent to child and ready from child to parent, so a node's children are
    // ready before it is.
    EXPECT_EQ((std::vector<std::string>{"P:enter", "C:enter", "C2:enter", "C:ready", "C2:ready", "P:ready"}), log);
    EXPECT_EQ(tree.get_root()->get_node("P/C2"), second);
    EXPECT_EQ(second->get_node("/root/P"), p);
    EXPECT_EQ(second->get_node(".."), p);
    log.clear();
    auto detached = tree.get_root()->remove_child(p);
    // Exit is the reverse of enter: the last child leaves first and the parent last. The nodes
    // stay alive in detached, so second can still be asked below.
    EXPECT_EQ((std::vector<std::string>{"C2:exit", "C:exit", "P:exit"}), log);
    EXPECT_FALSE(second->is_inside_tree());
}

TEST(NodeTree, OrderChildrenPutsTheListedInTheirPlacesInOnePass) {
    SceneTree tree;
    Node* root = tree.get_root();
    Node* a = root->add_new<Node>("A");
    Node* keep = root->add_new<Node>("Keep");
    Node* b = root->add_new<Node>("B");
    Node* c = root->add_new<Node>("C");
    const auto names = [&] {
        std::string out;
        for (const auto& child : root->children()) out += child->get_name() + " ";
        return out;
    };
    // The listed children share out the places they already hold. C, A and B hold 3, 0 and 2, so
    // in the order given they take 0, 2 and 3, and Keep stays at 1.
    EXPECT_TRUE(root->order_children({c, a, b}));
    EXPECT_EQ(names(), "C Keep A B ") << "the unlisted child keeps its place";
    const std::string before = names();
    Node stranger("Stranger");
    // One node that isn't a child, or one listed twice, is enough to refuse the whole list.
    EXPECT_FALSE(root->order_children({a, &stranger}));
    EXPECT_FALSE(root->order_children({a, a}));
    EXPECT_EQ(names(), before) << "a refused order moves nothing";
    EXPECT_EQ(keep->get_index(), 1);
}

TEST(NodeTree, QueueFreeWaitsForFrameEnd) {
    SceneTree tree;
    auto* node = tree.get_root()->add_new<Counter>("A");
    ObjectRef<Node> ref(node);
    node->queue_free();
    EXPECT_TRUE(node->is_queued_for_deletion());
    // Still alive here: code that runs later in the same frame may hold the node.
    EXPECT_TRUE(ref);
    tree.step(0.016);
    EXPECT_FALSE(ref);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
}

TEST(NodeTree, SiblingsQueuedTogetherLeaveInOnePass) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* parent = tree.get_root()->add_new<Node>("P");
    Node* a = parent->add_new<Counter>("A", &log);
    Node* keep = parent->add_new<Counter>("Keep", &log);
    Node* b = parent->add_new<Counter>("B", &log);
    Node* nested = b->add_new<Counter>("Inner", &log);
    nested->queue_free();  // also queued, but goes with its parent
    b->queue_free();
    a->queue_free();
    ObjectRef<Node> nested_ref(nested), keep_ref(keep);
    int exits_seen = 0;
    // The signal reports direct children: A and B make two, while Inner leaves under B and isn't
    // counted.
    parent->child_exiting_tree.connect([&](Node*) { ++exits_seen; });
    log.clear();
    tree.step(0.016);
    EXPECT_FALSE(nested_ref);
    EXPECT_TRUE(keep_ref);
    EXPECT_EQ(exits_seen, 2);
    ASSERT_EQ(parent->get_child_count(), 1);
    EXPECT_EQ(parent->get_child(0), keep);
    EXPECT_EQ(parent->get_node("B"), nullptr);
    // Process callbacks run before the frees at the frame's end and aren't under test here, so
    // their lines are dropped.
    std::erase_if(log, [](const std::string& line) { return line.ends_with(":process"); });
    // Each node exits once, although Inner was queued itself and also left with B.
    EXPECT_EQ((std::vector<std::string>{"Inner:exit", "B:exit", "A:exit"}), log);
    // Names of freed children are free again; duplicates stay unique.
    EXPECT_EQ(parent->add_new<Node>("A")->get_name(), "A");
    EXPECT_NE(parent->add_new<Node>("Keep")->get_name(), "Keep");
}

TEST(NodeTree, ImmediateFreeOfQueuedNodeAndFromOwnSignal) {
    SceneTree tree;
    auto* node = tree.get_root()->add_new<Counter>("A");
    ObjectRef<Node> ref(node);
    node->queue_free();
    // This destroys the node at once, while its entry from queue_free is still waiting for the end
    // of the frame.
    node->free();
    node = nullptr;
    EXPECT_FALSE(ref);
    tree.step(0.016);  // the queued free must not touch freed memory

    auto* b = tree.get_root()->add_new<Counter>("B");
    bool after_free_ran = false;
    b->poked.connect([b, &after_free_ran] {
        // The next call goes through the same pointer, so b's memory has to last at least while
        // its own signal is running.
        b->free();
        b->free();  // repeated free is harmless
        after_free_ran = true;
    });
    b->poked.connect([&after_free_ran] { after_free_ran = after_free_ran && true; });
    b->poked.emit();
    EXPECT_TRUE(after_free_ran);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
}

TEST(Signals, FreedReceiverNeverCalledAndOneShot) {
    SceneTree tree;
    Signal<int> sig;
    auto* receiver = tree.get_root()->add_new<Counter>("R");
    int tied_calls = 0, one_shot_calls = 0, plain = 0;
    // Tying the listener to receiver ends the connection when that node is freed, so the second
    // emit skips it. The plain listener gets both values, 1 + 2 = 3, and is the one left of three.
    sig.connect(receiver, [&](int) { ++tied_calls; });
    sig.connect([&](int) { ++one_shot_calls; }, CONNECT_ONE_SHOT);
    sig.connect([&](int v) { plain += v; });
    EXPECT_EQ(sig.listener_count(), 3u);
    sig.emit(1);
    receiver->free();
    sig.emit(2);
    EXPECT_EQ(tied_calls, 1);
    EXPECT_EQ(one_shot_calls, 1);
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(sig.listener_count(), 1u);
}

TEST(Signals, ConnectAndDisconnectDuringEmission) {
    Signal<> sig;
    std::vector<int> order;
    // Captured by reference, so the first listener sees the id assigned further down, before
    // anything is emitted.
    ConnectionId second = 0;
    sig.connect([&] {
        order.push_back(1);
        sig.disconnect(second);
        sig.connect([&] { order.push_back(9); });
    });
    second = sig.connect([&] { order.push_back(2); });
    sig.connect([&] { order.push_back(3); });
    sig.emit();
    // A listener removed during an emission isn't called, and one added waits for the next. The
    // second emission therefore gives 1, 3, 9, and the further 9 it adds waits in turn.
    EXPECT_EQ((std::vector<int>{1, 3}), order);
    order.clear();
    sig.emit();
    EXPECT_EQ((std::vector<int>{1, 3, 9}), order);
}

TEST(Signals, DeferredConnectionRunsAtFrameEnd) {
    SceneTree tree;
    Signal<int> sig;
    int got = 0;
    // The argument has to be kept with the deferred call, since emit has long returned when the
    // listener gets the 7.
    sig.connect([&](int v) { got = v; }, CONNECT_DEFERRED);
    sig.emit(7);
    EXPECT_EQ(got, 0);
    tree.step(0.016);
    EXPECT_EQ(got, 7);
}

TEST(NodeTree, GroupsInTreeOrder) {
    SceneTree tree;
    Node* a = tree.get_root()->add_new<Node>("A");
    Node* b = tree.get_root()->add_new<Node>("B");
    Node* a_child = a->add_new<Node>("AC");
    // Members join in the order B, AC, A, so the expected order can't come from the order of
    // joining.
    b->add_to_group("g");
    a_child->add_to_group("g");
    a->add_to_group("g");
    EXPECT_EQ((std::vector<Node*>{a, a_child, b}), tree.get_nodes_in_group("g"));
    int calls = 0;
    tree.call_group("g", [&](Node*) { ++calls; });
    EXPECT_EQ(calls, 3);
    tree.get_root()->remove_child(a);  // leaves with its child
    EXPECT_EQ((std::vector<Node*>{b}), tree.get_nodes_in_group("g"));
}

// A group asked again and again while the tree changes under it (the passes that ask each frame
// keep its last order): every answer is the tree order of its members at that moment.
TEST(NodeTree, AGroupAskedBetweenChangesIsAlwaysInTheTreeOrderOfThatMoment) {
    // Each row below builds on the tree left by the rows before it, so their order matters. The
    // row that changes nothing checks that a repeated question gets the same answer.
    SceneTree tree;
    Node* root = tree.get_root();
    Node* band = root->add_new<Node>("band");
    Node* x = band->add_new<Node>("x");
    Node* y = band->add_new<Node>("y");
    Node* deep = y->add_new<Node>("deep");
    Node* plain = band->add_new<Node>("plain");
    for (Node* n : {x, deep}) n->add_to_group("g");
    using Nodes = std::vector<Node*>;
    // Owns y while it is out of the tree, so deep stays alive and can come back with its group
    // membership.
    std::unique_ptr<Node> kept;
    Node* late = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        // A function and not a finished list, because late is null until its row has run; the
        // answer must be built after the change.
        std::function<Nodes()> expected;
    };
    const Step steps[] = {
        {"as built", [] {}, [&] { return Nodes{x, deep}; }},
        {"asked again", [] {}, [&] { return Nodes{x, deep}; }},
        {"a branch holding a member passes another", [&] { band->move_child(y, 0); }, [&] { return Nodes{deep, x}; }},
        {"a plain sibling moves", [&] { band->move_child(plain, 0); }, [&] { return Nodes{deep, x}; }},
        {"put back by one reorder", [&] { band->order_children({x, y}); }, [&] { return Nodes{x, deep}; }},
        {"a member joins at the front",
         [&] {
             late = root->add_new<Node>("late");
             late->add_to_group("g");
             root->move_child(late, 0);
         },
         [&] { return Nodes{late, x, deep}; }},
        {"a branch leaves", [&] { kept = band->remove_child(y); }, [&] { return Nodes{late, x}; }},
        {"and comes back first", [&] { root->move_child(root->add_child(std::move(kept)), 0); },
         [&] { return Nodes{deep, late, x}; }},
        {"a member leaves the group", [&] { late->remove_from_group("g"); }, [&] { return Nodes{deep, x}; }},
        {"a member is freed", [&] { x->free(); }, [&] { return Nodes{deep}; }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(tree.get_nodes_in_group("g"), step.expected()) << step.what;
    }
}

TEST(NodeTree, PauseModesAndPriorities) {
    std::vector<std::string> log;  // outlives the tree, whose teardown still logs exits
    SceneTree tree;
    auto* pausable = tree.get_root()->add_new<Counter>("pausable", &log);
    auto* always = tree.get_root()->add_new<Counter>("always", &log);
    auto* when_paused = tree.get_root()->add_new<Counter>("when_paused", &log);
    auto* inherits = always->add_new<Counter>("inherits", &log);
    auto* disabled = tree.get_root()->add_new<Counter>("disabled", &log);
    always->set_process_mode(Node::ProcessMode::ALWAYS);
    when_paused->set_process_mode(Node::ProcessMode::WHEN_PAUSED);
    disabled->set_process_mode(Node::ProcessMode::DISABLED);
    // pausable stands first in the tree, but its higher number puts it behind the rest, which keep
    // their tree order.
    pausable->set_process_priority(10);  // runs last
    log.clear();
    tree.step(0.016);
    // when_paused is silent while the tree runs, and disabled in both states. inherits takes
    // ALWAYS from its parent, so it goes on in the paused frame below.
    EXPECT_EQ((std::vector<std::string>{"always:process", "inherits:process", "pausable:process"}), log);
    tree.set_pause(true);
    tree.step(0.016);
    EXPECT_EQ(pausable->frames, 1);
    EXPECT_EQ(always->frames, 2);
    EXPECT_EQ(inherits->frames, 2);
    EXPECT_EQ(when_paused->frames, 1);
    EXPECT_EQ(disabled->frames, 0);
}

TEST(NodeTree, TimersHonourPause) {
    SceneTree tree;
    int pausable_fired = 0, always_fired = 0;
    tree.create_timer(0.5)->timeout.connect([&] { ++pausable_fired; });
    // The second argument lets this timer run through a pause.
    tree.create_timer(0.5, true)->timeout.connect([&] { ++always_fired; });
    tree.set_pause(true);
    // 40 frames of 1/60 s make 0.67 s, past the 0.5 s wait, so the first timer would have fired if
    // paused time counted.
    for (int i = 0; i < 40; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(pausable_fired, 0);
    EXPECT_EQ(always_fired, 1);
    tree.set_pause(false);
    for (int i = 0; i < 29; ++i) tree.step(1.0 / 60.0);
    EXPECT_EQ(pausable_fired, 0);
    // The 29 frames so far make 0.483 s. One more should reach 0.5, but the summed fractions may
    // fall just short, so a second frame is allowed before the check.
    tree.step(1.0 / 60.0);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(pausable_fired, 1);
    EXPECT_EQ(always_fired, 1);
}

TEST(NodeTree, ChangeSceneAtFrameEndAndAutoloadsFirst) {
    SceneTree tree;
    tree.add_autoload_new<Node>("Global");
    tree.register_scene("scenes/a", [] { return std::make_unique<Node>("SceneA"); });
    EXPECT_TRUE(tree.change_scene_to_file("scenes/a"));
    // The change waits for the end of the frame, so no scene is swapped in the middle of one.
    EXPECT_EQ(tree.get_current_scene(), nullptr);
    tree.step(0.016);
    ASSERT_NE(tree.get_current_scene(), nullptr);
    EXPECT_EQ(tree.get_current_scene()->get_name(), "SceneA");
    // An autoload added after the scene still goes in front of it, at index 1 right behind Global.
    tree.add_autoload_new<Node>("Log");
    EXPECT_EQ(tree.get_root()->get_child(0)->get_name(), "Global");
    EXPECT_EQ(tree.get_root()->get_child(1)->get_name(), "Log");
    EXPECT_EQ(tree.get_root()->get_node("/root/Log"), tree.get_autoload("Log"));
}

TEST(NodeTree, MetadataAndInstanceIds) {
    Node a, b;
    EXPECT_NE(a.get_instance_id(), b.get_instance_id());
    a.set_meta("atlas_page", true);
    EXPECT_TRUE(a.has_meta("atlas_page"));
    EXPECT_TRUE(a.get_meta("atlas_page").get<bool>());
    // A key that was never set reads as a null value.
    EXPECT_TRUE(a.get_meta("missing").is_null());
    a.remove_meta("atlas_page");
    EXPECT_FALSE(a.has_meta("atlas_page"));
}

TEST(NodeTree, ProcessOrderFollowsTheTreeAsNodesComeAndGo) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* root = tree.get_root();
    root->add_new<Counter>("a", &log);
    root->add_new<Counter>("c", &log);
    // The log is cleared before the step, so enter, ready and exit lines from changes made between
    // frames don't count.
    const auto frame = [&] {
        log.clear();
        tree.step(0.016);
        return log;
    };
    using Log = std::vector<std::string>;
    EXPECT_EQ(frame(), (Log{"a:process", "c:process"}));
    // Plain nodes come and go; a counter deep inside one is still found, in its tree place.
    auto plain = std::make_unique<Node>("plain");
    // b hangs below two nodes that have no callbacks, so the process order has to be found through
    // them.
    plain->add_new<Node>("leaf")->add_new<Counter>("b", &log);
    Node* placed = root->add_child(std::move(plain));
    root->move_child(placed, 1);
    root->add_new<Node>("more");
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "c:process"}));
    // A node that turns processing on after it entered, and one taken out but kept alive.
    auto* late = root->add_new<Counter>("late", &log);
    // Counter's constructor turned processing on; it goes off here before late has seen a frame.
    late->set_process(false);
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "c:process"}));
    late->set_process(true);
    // Held here, the node misses one frame and later returns with its processing still on.
    std::unique_ptr<Node> kept = root->remove_child(root->get_node("a"));
    EXPECT_EQ(frame(), (Log{"b:process", "c:process", "late:process"}));
    root->move_child(root->add_child(std::move(kept)), 0);
    log.clear();
    root->get_node("more")->queue_free();
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "c:process", "late:process"}));
}

namespace {

// Carries no data, so a new Poke is a full clone.
struct Poke : InputEvent {
    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override { return std::make_unique<Poke>(); }
    [[nodiscard]] std::string as_text() const override { return "poke"; }
};

// Logs its frame and input callbacks; each can be turned on or off.
struct Listener : Node {
    // Unlike Counter it turns nothing on itself, and log must not be null, since the callbacks
    // write to it unchecked.
    Listener(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log(log) {}
    void _process(double) override { log->push_back(get_name() + ":process"); }
    void _physics_process(double) override { log->push_back(get_name() + ":physics"); }
    void _input(InputEvent&) override { log->push_back(get_name() + ":input"); }
    std::vector<std::string>* log;
};

}  // namespace

// Branches that hold callbacks deep inside move among siblings with none, which is how map
// objects and characters live: every list follows each move, and only what has a callback runs.
TEST(NodeTree, EveryCallbackListFollowsBranchesMovedAmongPlainSiblings) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* root = tree.get_root();
    Node* band = root->add_new<Node>("band");
    for (int i = 0; i < 3; ++i) band->add_new<Node>("plain" + std::to_string(i));
    Node* x = band->add_new<Node>("x");
    // a lies two levels below band and b directly in it, so moving x shifts a's place in the lists
    // without a itself being moved.
    auto* a = x->add_new<Node>("deep")->add_new<Listener>("a", &log);
    auto* b = band->add_new<Listener>("b", &log);
    a->set_process(true);
    a->set_physics_process(true);
    a->set_process_input(true);
    b->set_process(true);
    b->set_process_input(true);
    using Log = std::vector<std::string>;
    const auto frame = [&] {
        log.clear();
        // A frame one physics tick long gives one physics pass, so a physics callback that is on
        // logs once per frame.
        tree.step(1.0 / SceneTree::PHYSICS_TICKS_PER_SECOND);
        Poke poke;
        tree.push_input(poke);
        return log;
    };
    // Input goes through the tree backwards, so b is asked before a, while process and physics go
    // forwards.
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "a:physics", "b:input", "a:input"}));
    band->move_child(b, 0);  // b passes the branch holding a
    EXPECT_EQ(frame(), (Log{"b:process", "a:process", "a:physics", "a:input", "b:input"}));
    // These three hold places 4, 1 and 0. x takes 0, the plain child keeps 1 and b takes 4, so a
    // leads again.
    ASSERT_TRUE(band->order_children({x, band->get_child(1), b}));  // and back behind it
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "a:physics", "b:input", "a:input"}));
    // Callbacks turned off and on again, and a branch that left and came back into another place.
    a->set_process(false);
    b->set_process_input(false);
    EXPECT_EQ(frame(), (Log{"b:process", "a:physics", "a:input"}));
    a->set_process(true);
    // Removing x takes all of a's callbacks out of the lists at once. b's input is still off, so a
    // single line remains.
    std::unique_ptr<Node> taken = band->remove_child(x);
    EXPECT_EQ(frame(), (Log{"b:process"}));
    root->move_child(root->add_child(std::move(taken)), 0);
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "a:physics", "a:input"}));
    // A plain sibling gains a callback below it: a later pass between the two is seen.
    Node* holds_c = band->get_child(2);
    holds_c->add_new<Listener>("c", &log)->set_process(true);
    EXPECT_EQ(frame(), (Log{"a:process", "c:process", "b:process", "a:physics", "a:input"}));
    band->move_child(b, 0);
    band->move_child(band->get_child(1), -1);  // a plain child moves: nothing changes
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "c:process", "a:physics", "a:input"}));
    // A callback's branch leaves and then only an order changes: the lists keep no trace of it.
    std::unique_ptr<Node> gone = band->remove_child(holds_c);
    band->move_child(b, -1);
    EXPECT_EQ(frame(), (Log{"a:process", "b:process", "a:physics", "a:input"}));
    band->move_child(band->add_child(std::move(gone)), 0);
    EXPECT_EQ(frame(), (Log{"a:process", "c:process", "b:process", "a:physics", "a:input"}));
}

TEST(NodeTree, TreeOrderOfTwoNodesAtAnyDepths) {
    // root: p (q (q1, q2), r), s (t (t1))
    Node root("root");
    Node* p = root.add_new<Node>("p");
    Node* q = p->add_new<Node>("q");
    Node* q1 = q->add_new<Node>("q1");
    Node* q2 = q->add_new<Node>("q2");
    Node* r = p->add_new<Node>("r");
    Node* s = root.add_new<Node>("s");
    Node* t1 = s->add_new<Node>("t")->add_new<Node>("t1");
    Node elsewhere("elsewhere");
    // The cases cover an ancestor and its descendant both ways, siblings, nodes in different
    // branches at unequal depths, and a node against itself or null, where the answer is false.
    struct Case {
        const Node* a;
        const Node* b;
        bool before;
    };
    const Case cases[] = {
        {&root, q1, true},  {q1, &root, false}, {p, q2, true},   {q2, p, false},  {q1, q2, true},
        {q2, q1, false},    {q2, r, true},      {r, q1, false},  {q1, t1, true},  {t1, q2, false},
        {r, s, true},       {s, r, false},      {t1, r, false},  {q1, q1, false}, {q1, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a->is_before(c.b), c.before) << c.a->get_name() << " before " << (c.b ? c.b->get_name() : "null");
    // Nodes of two trees still order one way round.
    EXPECT_NE(q1->is_before(&elsewhere), elsewhere.is_before(q1));
}

namespace {

// A node whose callbacks each log, and whose _process may run a hook (input pushed, nodes freed).
struct Actor : Node {
    Actor(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log(log) {}
    void _process(double) override {
        log->push_back(get_name() + ":process");
        // Emptying the member before the call lets the running hook work from its own copy,
        // whatever happens to hook meanwhile.
        if (hook) std::exchange(hook, nullptr)();  // once
    }
    void _physics_process(double) override { log->push_back(get_name() + ":physics"); }
    void _input(InputEvent&) override { log->push_back(get_name() + ":input"); }
    void _unhandled_input(InputEvent&) override { log->push_back(get_name() + ":unhandled"); }
    std::vector<std::string>* log;
    std::function<void()> hook;
};

// What each list must hold as the tree stands: tree order, priorities first where they count,
// input deepest and last first.
std::vector<std::string> expected_frame(Node* root) {
    // The result comes from the nodes' flags and positions, not from the tree's own callback
    // lists, so an error in those can't slip into it. Pausing and process modes are ignored, as
    // the test that calls this leaves them alone.
    std::vector<Node*> all;
    const std::function<void(Node*)> walk = [&](Node* n) {
        // Adding a node before its children is what makes this tree order.
        all.push_back(n);
        for (const auto& child : n->children()) walk(child.get());
    };
    walk(root);
    std::vector<std::string> log;
    const auto list = [&](auto wants, const char* what, bool by_priority, bool reversed) {
        std::vector<Node*> chosen;
        for (Node* n : all)
            if (wants(n)) chosen.push_back(n);
        // The sort is stable, so equal priorities keep tree order: with a at 0, b at -1 and c at 0
        // the result is b, a, c.
        if (by_priority)
            std::stable_sort(chosen.begin(), chosen.end(), [](Node* a, Node* b) {
                return a->get_process_priority() < b->get_process_priority();
            });
        // Turning the whole list round puts a child before its parent and a later sibling before
        // an earlier one.
        if (reversed) std::reverse(chosen.begin(), chosen.end());
        for (Node* n : chosen) log.push_back(n->get_name() + what);
    };
    list([](Node* n) { return n->is_processing(); }, ":process", true, false);
    list([](Node* n) { return n->is_physics_processing(); }, ":physics", true, false);
    list([](Node* n) { return n->is_processing_input(); }, ":input", false, true);
    list([](Node* n) { return n->is_processing_unhandled_input(); }, ":unhandled", false, true);
    return log;
}

}  // namespace

// Characters change draw bands and places within them several times a frame among map objects
// with no callbacks, turn callbacks on and off, come and go: every list follows the tree each frame.
TEST(NodeTree, EveryCallbackListFollowsCharactersAcrossBands) {
    std::vector<std::string> log;
    SceneTree tree;
    Node* root = tree.get_root();
    auto* hud = root->add_new<Actor>("hud", &log);
    hud->set_process(true);
    hud->set_process_input(true);
    Node* floor = root->add_new<Node>("floor");
    std::vector<Node*> bands;
    // The plain objects give bodies neighbours that appear in no callback list, so a body's index
    // in its band differs from its place in those lists.
    for (int b = 0; b < 6; ++b) {
        bands.push_back(floor->add_new<Node>("band" + std::to_string(b)));
        for (int i = 0; i < 3; ++i) bands.back()->add_new<Node>("object" + std::to_string(b) + "_" + std::to_string(i));
    }
    int made = 0;
    // References and not pointers, because bodies are freed during the test. Entries of freed
    // nodes stay in the vector and read as null.
    std::vector<ObjectRef<Actor>> actors;
    // made goes up while the sprite is named, so the flags see a count that starts at one. The
    // third call makes body2 and sprite2 with made at 3: body2 gets input but no physics, and
    // sprite2 no unhandled input.
    const auto make = [&](Node* band) {
        auto* body = band->add_new<Actor>("body" + std::to_string(made), &log);
        auto* sprite = body->add_new<Actor>("sprite" + std::to_string(made++), &log);
        body->set_process(true);
        body->set_process_input(made % 3 == 0);
        body->set_physics_process(made % 2 == 0);
        sprite->set_process(true);
        sprite->set_process_unhandled_input(made % 4 == 0);
        actors.emplace_back(body);
        actors.emplace_back(sprite);
    };
    // Ten bodies over six bands: the first four bands get two each, the last two one.
    for (int i = 0; i < 10; ++i) make(bands[static_cast<std::size_t>(i % 6)]);
    root->add_new<Actor>("menu", &log)->set_process_unhandled_input(true);

    // A fixed seed gives the same series of changes on each run, so a failing round can be
    // repeated.
    std::uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        // Unsigned arithmetic wraps, which this kind of generator relies on. The low 8 bits are
        // dropped because they repeat in short cycles, and the remainder gives 0 to below - 1, so
        // below must be above zero.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(below));
    };
    const auto any_band = [&] { return bands[static_cast<std::size_t>(next(6))]; };
    const auto any_actor = [&]() -> Actor* {
        // The tries are bounded, so the search ends even when many entries are dead; on null the
        // changes do nothing. Actors held in kept can be picked too, so flags also change outside
        // the tree.
        for (int tries = 0; tries < 20; ++tries)
            if (Actor* a = actors[static_cast<std::size_t>(next(static_cast<int>(actors.size())))].get()) return a;
        return nullptr;
    };
    const auto any_body = [&]() -> Actor* {
        // A body's grandparent is floor. A sprite's is a band, so it is refused, as is a body in
        // kept, which has no parent. Queued bodies are passed over, so kept never takes ownership
        // of a node that is due to be deleted.
        for (int tries = 0; tries < 20; ++tries)
            if (Actor* a = any_actor(); a && !a->is_queued_for_deletion() && a->get_parent() &&
                                        a->get_parent()->get_parent() == floor)
                return a;
        return nullptr;
    };
    // Owns the bodies taken out until a later change puts them back, the last one taken first.
    std::vector<std::unique_ptr<Node>> kept;
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // A change that finds no fitting node does nothing, yet it is still named in the round's list.
    const Change changes[] = {
        {"a body changes band", [&] { if (Actor* a = any_body()) { Node* to = any_band(); a->reparent(to); to->move_child(a, next(to->get_child_count())); } }},
        {"a body moves in its band", [&] { if (Actor* a = any_body()) a->get_parent()->move_child(a, next(a->get_parent()->get_child_count())); }},
        {"a plain object moves", [&] { Node* b = any_band(); b->move_child(b->get_child(0), -1); }},
        {"bands swap", [&] { floor->move_child(any_band(), next(6)); }},
        {"processing turns over", [&] { if (Actor* a = any_actor()) a->set_process(!a->is_processing()); }},
        {"input turns over", [&] { if (Actor* a = any_actor()) a->set_process_input(!a->is_processing_input()); }},
        {"a priority changes", [&] { if (Actor* a = any_actor()) a->set_process_priority(next(3) - 1); }},
        {"a body leaves, kept", [&] { if (Actor* a = any_body()) kept.push_back(a->get_parent()->remove_child(a)); }},
        {"a kept body comes back", [&] { if (!kept.empty()) { any_band()->add_child(std::move(kept.back())); kept.pop_back(); } }},
        {"a body is freed", [&] { if (Actor* a = any_body()) a->queue_free(); }},
        {"a body comes", [&] { make(any_band()); }},
        {"a processing body frees a later one and pushes input", [&] {
             Actor* a = any_body();
             // b can stand before or after a in the tree, so the free may hit a node already
             // processed or one still to come.
             Actor* b = any_body();
             if (!a || !b || a == b) return;
             ObjectRef<Actor> victim(b);
             // The hook runs in a later step, when this function has returned, so it holds victim
             // by value. By then the body may be gone, or be owned by kept, so it is freed only if
             // it is still in the tree.
             a->hook = [&tree, victim] {
                 if (Actor* v = victim.get(); v && v->is_inside_tree()) v->free();
                 struct Nudge : InputEvent {
                     [[nodiscard]] std::unique_ptr<InputEvent> clone() const override { return std::make_unique<Nudge>(); }
                     [[nodiscard]] std::string as_text() const override { return "nudge"; }
                 } nudge;
                 nudge.set_handled(true);  // seen by no node: only the lists are found again mid-walk
                 tree.push_input(nudge);
             };
         }},
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> done;
        // One to five changes are made before the next frame, so the lists often have to take in
        // several at once.
        for (int k = 1 + next(5); k > 0; --k) {
            const Change& change = changes[static_cast<std::size_t>(next(static_cast<int>(std::size(changes))))];
            change.apply();
            done.emplace_back(change.what);
        }
        // A hooked body changes the tree within the first frame: the second is the one compared.
        tree.step(1.0 / SceneTree::PHYSICS_TICKS_PER_SECOND);
        log.clear();
        tree.step(1.0 / SceneTree::PHYSICS_TICKS_PER_SECOND);
        Poke poke;
        tree.push_input(poke);
        std::string what;
        for (const auto& d : done) what += d + "; ";
        // ASSERT stops at the first mismatch, since later rounds would go on from the same tree.
        // The message names the changes of that round.
        ASSERT_EQ(log, expected_frame(root)) << "round " << round << ": " << what;
    }
}
