/*
 * Runs the frame over a tree of nodes and keeps the lists that make it cheap. Nodes report
 * entering, leaving and callback changes; these reports only leave notes, and
 * _update_process_lists turns the notes into patched or rebuilt lists before a walk needs them. A
 * step polls the network, runs process callbacks, tweens and timers, then fixed physics ticks,
 * then deferred calls, frees and a scene change, and draws last. Callbacks may change the tree at
 * nearly every point, so walks hold ObjectRefs and look each node up again before calling it.
 */
#include "engine/core/SceneTree.h"

#include <algorithm>
#include <chrono>

#include "engine/core/CallQueue.h"
#include "engine/core/InputEvent.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTreeTimer.h"

namespace engine {

namespace {
// Set by the constructor and again by each step, so with several trees the last one stepped or
// created answers current().
SceneTree* current_tree = nullptr;

double elapsed_usec(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

// Whether the node is on one of the per-frame lists (process, physics, input, unhandled input).
bool has_frame_callback(const Node& node) {
    return node.is_processing() || node.is_physics_processing() || node.is_processing_input() ||
           node.is_processing_unhandled_input();
}

}  // namespace

SceneTree* SceneTree::current() { return current_tree; }

// Only the branches that lead to a callback are walked.
void SceneTree::_collect(Node* node, std::vector<Node*>& out) {
    // A node is added before its children, which gives tree order; the rebuild relies on it and
    // does not sort by position itself.
    if (node->_framed_counted) out.push_back(node);
    for (const auto& child : node->children())
        if (child->_framed_below > 0) _collect(child.get(), out);
}

// The count of a node includes the node itself, so a child with a count of 0 can be skipped with
// its whole branch. The walk goes up through get_parent(), so the node must still be linked to its
// parent. The early return keeps a repeated report from counting twice.
void SceneTree::_count_framed(Node* node, bool framed) {
    if (node->_framed_counted == framed) return;
    node->_framed_counted = framed;
    for (Node* at = node; at; at = at->get_parent()) {
        if (framed)
            ++at->_framed_below;
        else
            --at->_framed_below;
    }
}

void SceneTree::_mark_process_stale() {
    _process_dirty = _process_stale = true;
    // A rebuild reads the whole tree, so the notes gathered so far are of no more use.
    _leaving.clear();
    _placing.clear();
}

// Past this many nodes a patch costs about what building the lists again does (a scene coming in).
constexpr std::size_t MOST_PATCHED = 256;

void SceneTree::_note_placing(Node* node, bool branch) {
    _process_dirty = true;
    if (_process_stale) return;
    if (_placing.size() >= MOST_PATCHED) return _mark_process_stale();
    // Held as a reference because the node may be freed before the patch is made.
    _placing.push_back({ObjectRef<Node>(node), branch});
}

void SceneTree::_note_leaving(const Node* node) {
    _process_dirty = true;
    if (_process_stale) return;
    if (_leaving.size() >= MOST_PATCHED) return _mark_process_stale();
    // The id is enough to find the entry later, even when the node itself is gone by then.
    _leaving.push_back(node->get_instance_id());
}

// Moves the list out instead of copying it, so the member is empty during the walk and a callback
// can cause a rebuild without touching the vector being iterated. _list_out forces such an update
// to rebuild, since a patch would work on the emptied list. The old flag is put back at the end
// because a callback may start a walk of its own.
template <class Call>
void SceneTree::_walk_list(std::vector<ObjectRef<Node>>& list, Call call) {
    std::vector<ObjectRef<Node>> walking = std::move(list);
    list.clear();
    const std::uint64_t round = _lists_round;
    const bool outer = _list_out;
    _list_out = true;
    for (const auto& ref : walking) {
        Node* node = ref.get();
        if (node && node->is_inside_tree() && node->can_process()) call(node);
    }
    _list_out = outer;
    // Unless the lists were built again meanwhile, the walked one is still theirs.
    if (_lists_round == round) list = std::move(walking);
}

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
    _previous_current = current_tree;
    current_tree = this;
    // current() and _previous_current are set before this, so code run while the root enters
    // already finds this tree.
    _root->_propagate_enter(this);
    _root->_propagate_ready();
}

// Nodes get their exit while the tree's members still exist, and only then is the root destroyed.
// The call queue is cleared after that, so calls queued by nodes on their way out are covered too.
// The former tree becomes current again only if no other tree has taken over since.
SceneTree::~SceneTree() {
    _root->_propagate_exit();
    _timers.clear();
    _root.reset();
    DispatchGuard::flush();
    CallQueue::main().clear();
    if (current_tree == this) current_tree = _previous_current;
}

Node* SceneTree::add_autoload(std::unique_ptr<Node> service) {
    // Services sit before the current scene so they process and receive input in declared order.
    Node* raw = _root->add_child(std::move(service));
    // The count of services added so far is the child index of the new one: with two present, the
    // third moves to index 2, ahead of a scene already under the root.
    int index = static_cast<int>(_autoloads.size());
    _root->move_child(raw, index);
    _autoloads.emplace_back(raw);
    return raw;
}

Node* SceneTree::get_autoload(std::string_view name) const {
    for (const auto& ref : _autoloads)
        if (Node* node = ref.get(); node && node->get_name() == name) return node;
    return nullptr;
}

void SceneTree::register_scene(std::string path, SceneFactory factory, SceneArguments arguments) {
    // The path is copied here and moved on the next line, so these two lines cannot be swapped.
    // Registering a path again replaces both entries.
    _scene_arguments[path] = std::move(arguments);
    _scenes[std::move(path)] = std::move(factory);
}

std::vector<std::string> SceneTree::get_scene_paths() const {
    std::vector<std::string> paths;
    paths.reserve(_scenes.size());
    for (const auto& [path, factory] : _scenes) paths.push_back(path);
    return paths;
}

const SceneArguments* SceneTree::get_scene_arguments(std::string_view path) const {
    auto it = _scene_arguments.find(path);
    return it == _scene_arguments.end() ? nullptr : &it->second;
}

std::string SceneTree::check_scene_arguments(std::string_view path, const std::vector<std::string>& args) const {
    const SceneArguments* arguments = get_scene_arguments(path);
    if (!arguments) return "unknown scene: " + std::string(path);
    // A scene's own check decides alone. Without one, arguments are refused only when the usage
    // text is empty; with a usage text, whatever is given passes.
    if (arguments->check) return arguments->check(args);
    if (arguments->usage.empty() && !args.empty())
        return std::string(path) + " takes no arguments (got " + args.front() + ")";
    return {};
}

bool SceneTree::has_scene(std::string_view path) const { return _scenes.find(path) != _scenes.end(); }

std::unique_ptr<Node> SceneTree::instantiate(std::string_view path) const {
    auto it = _scenes.find(path);
    if (it == _scenes.end() || !it->second) return nullptr;
    return it->second();
}

// Only stores the request; _flush_end_of_frame carries it out. A second request in the same frame
// replaces the first. The flag is separate from the factory, so an empty factory is still a
// request: the current scene is freed and none takes its place.
void SceneTree::change_scene_to(SceneFactory factory) {
    _pending_scene = std::move(factory);
    _has_pending_scene = true;
}

void SceneTree::set_current_scene(Node* scene) {
    if (scene && scene->get_parent() == _root.get()) _current_scene = ObjectRef<Node>(scene);
}

bool SceneTree::change_scene_to_file(std::string_view path) {
    auto it = _scenes.find(path);
    if (it == _scenes.end()) return false;
    change_scene_to(it->second);
    return true;
}

void SceneTree::set_pause(bool paused) { _paused = paused; }

void SceneTree::call_deferred(std::function<void()> call) { CallQueue::main().push(std::move(call)); }

std::shared_ptr<SceneTreeTimer> SceneTree::create_timer(double seconds, bool process_always) {
    auto timer = std::make_shared<SceneTreeTimer>(seconds, process_always);
    // The tree shares ownership until the timer fires, so it runs on even if the caller drops the
    // returned pointer.
    _timers.push_back(timer);
    return timer;
}

std::vector<Node*> SceneTree::get_nodes_in_group(std::string_view group) const {
    auto it = _groups.find(std::string(group));
    if (it == _groups.end()) return {};
    const Group& g = it->second;
    // UNORDERED means the membership changed, so the order is copied afresh from the set. Any
    // other difference means only the tree moved: the cached order is checked, and sorted only if
    // that check fails. The result is returned by value, so callers may change the group while
    // they go through it.
    if (g.ordered_at != _tree_order) {
        const auto before = [](const Node* a, const Node* b) { return a->is_before(b); };
        // The same members after the tree moved: usually still in order, which one pass tells.
        if (g.ordered_at == Group::UNORDERED) g.order.assign(g.members.begin(), g.members.end());
        if (!std::is_sorted(g.order.begin(), g.order.end(), before)) std::sort(g.order.begin(), g.order.end(), before);
        g.ordered_at = _tree_order;
    }
    return g.order;
}

Node* SceneTree::get_first_node_in_group(std::string_view group) const {
    auto nodes = get_nodes_in_group(group);
    return nodes.empty() ? nullptr : nodes.front();
}

// Members are fixed before the first call: a node that joins during the calls is not called, and
// one that was freed or left the tree meanwhile is skipped.
void SceneTree::call_group(std::string_view group, const std::function<void(Node*)>& call) {
    std::vector<ObjectRef<Node>> refs;
    for (Node* node : get_nodes_in_group(group)) refs.emplace_back(node);
    DispatchGuard guard;
    for (auto& ref : refs)
        if (Node* node = ref.get(); node && node->is_inside_tree()) call(node);
}

bool SceneTree::has_group(std::string_view group) const {
    auto it = _groups.find(std::string(group));
    return it != _groups.end() && !it->second.members.empty();
}

void SceneTree::_group_add(std::string_view group, Node* node) {
    Group& g = _groups[std::string(group)];
    // Adding a node that is already a member keeps the cached order.
    if (g.members.insert(node).second) g.ordered_at = Group::UNORDERED;
}

void SceneTree::_group_remove(std::string_view group, Node* node) {
    auto it = _groups.find(std::string(group));
    if (it == _groups.end()) return;
    if (it->second.members.erase(node) > 0) it->second.ordered_at = Group::UNORDERED;
    if (it->second.members.empty()) _groups.erase(it);
}

void SceneTree::_on_node_entered(Node* node) {
    ++_node_count;
    ++_tree_order;
    // Only nodes with a callback on change the lists; one that turns a callback on later tells itself.
    if (has_frame_callback(*node)) {
        _count_framed(node, true);
        _note_placing(node, false);
    }
    node_added.emit(node);
}

void SceneTree::_on_node_exiting(Node* node) {
    if (_node_count > 0) --_node_count;
    ++_tree_order;
    if (node->_framed_counted) {
        // The ancestors' counts are taken down through the parent link, which must therefore still
        // be in place when a node reports its exit.
        _count_framed(node, false);
        _note_leaving(node);
    }
    node_removed.emit(node);
}

void SceneTree::_on_callbacks_changed(Node* node) {
    const bool framed = has_frame_callback(*node);
    if (!framed && !node->_framed_counted) return;
    // Does nothing when the node was counted already, as when only its priority changed; it still
    // has to be taken out and placed again below.
    _count_framed(node, framed);
    // Out of every list it was on, and into those it wants now (a priority is a place too).
    _note_leaving(node);
    if (framed) _note_placing(node, false);
}

void SceneTree::_queue_delete(Node* node) { _delete_queue.emplace_back(node); }

void SceneTree::_mark_order_dirty(const Node* parent, Node* moved, int from, int to) {
    ++_tree_order;
    if (_process_stale) return;
    // The callback nodes below the parent that are not the parent itself: when one child holds
    // them all, no two of them changed order.
    const std::uint32_t below = parent->_framed_below - (parent->_framed_counted ? 1 : 0);
    const auto& children = parent->children();
    if (moved) {
        // With nothing to place, or with every callback node below the parent inside the moved
        // child, no listed pair can have changed order. Example: a parent with a count of 5 that
        // is counted itself has below = 4, and a moved child with 4 needs no work.
        if (moved->_framed_below == 0 || moved->_framed_below == below) return;
        // Only a callback among the siblings it passed changes places with it.
        const auto first = static_cast<std::size_t>(std::min(from, to));
        const auto last = static_cast<std::size_t>(std::max(from, to));
        for (std::size_t i = first; i <= last && i < children.size(); ++i)
            if (children[i].get() != moved && children[i]->_framed_below > 0) return _note_placing(moved, true);
        return;
    }
    for (const auto& child : children)
        if (child->_framed_below > 0) {
            // The first child with callbacks settles it: if it holds fewer than all of them,
            // another child has some too, and their order is unknown.
            if (child->_framed_below < below) _mark_process_stale();
            return;
        }
}

void SceneTree::_update_process_lists() {
    if (!_process_dirty) return;
    // The walked list is out of the tree: only building both again is sure to hold every node.
    if (_list_out || _process_stale || !_patch_process_lists()) _rebuild_process_lists();
    _leaving.clear();
    _placing.clear();
    _process_dirty = _process_stale = false;
    // Tells a _walk_list still under way that the list it took out has been replaced and must not
    // be put back.
    ++_lists_round;
}

bool SceneTree::_patch_process_lists() {
    std::vector<Node*> placing;
    for (const Placing& p : _placing) {
        Node* node = p.node.get();
        // Nodes freed, or gone from this tree since the note was made, have no place to find.
        if (!node || node->get_tree() != this) continue;
        if (p.branch)
            _collect(node, placing);
        else if (node->_framed_counted)
            placing.push_back(node);
    }
    // Sorted by address only to drop duplicates, since a node may be noted twice or also lie in a
    // noted branch; the insertion below finds the real place whatever the order here.
    std::sort(placing.begin(), placing.end());
    placing.erase(std::unique(placing.begin(), placing.end()), placing.end());
    // Each placed node costs a search of the lists in tree order, a build a pass over them: past
    // about one node in fifty, building is cheaper.
    const std::size_t listed = _process_list.size() + _physics_list.size() + _input_list.size() +
                               _unhandled_input_list.size();
    // Four nodes to place weigh 192: with 150 entries listed that means a rebuild, with 200 a
    // patch.
    if (placing.size() * 48 > listed) return false;
    // Placed nodes are taken out first as well, so none ends up listed twice and the entries left
    // are in order, as upper_bound needs.
    for (const Node* node : placing) _leaving.push_back(node->get_instance_id());
    std::sort(_leaving.begin(), _leaving.end());
    const auto leaves = [this](const ObjectRef<Node>& ref) {
        return std::binary_search(_leaving.begin(), _leaving.end(), ref.id());
    };
    for (auto* list : {&_process_list, &_physics_list, &_input_list, &_unhandled_input_list})
        if (!_leaving.empty()) std::erase_if(*list, leaves);
    // What stays kept its order: each placed node goes where a build would put it.
    bool sound = true;
    const auto put = [&sound](std::vector<ObjectRef<Node>>& list, Node* node, bool by_priority, bool reversed) {
        // Tells whether n belongs before the listed entry. An entry whose node is gone or outside
        // the tree cannot be compared, so the patch is declared unsound and the caller rebuilds.
        const auto after = [&](Node* n, const ObjectRef<Node>& ref) {
            const Node* other = ref.get();
            if (!other || !other->is_inside_tree()) {
                sound = false;
                return false;
            }
            if (reversed) return other->is_before(n);
            if (by_priority && n->get_process_priority() != other->get_process_priority())
                return n->get_process_priority() < other->get_process_priority();
            return n->is_before(other);
        };
        list.insert(std::upper_bound(list.begin(), list.end(), node, after), ObjectRef<Node>(node));
    };
    for (Node* node : placing) {
        if (node->is_processing()) put(_process_list, node, true, false);
        if (node->is_physics_processing()) put(_physics_list, node, true, false);
        if (node->is_processing_input()) put(_input_list, node, false, true);
        if (node->is_processing_unhandled_input()) put(_unhandled_input_list, node, false, true);
    }
    return sound;
}

void SceneTree::_rebuild_process_lists() {
    std::vector<Node*> all;
    all.reserve(_process_list.size() + _input_list.size());
    if (_root->_framed_below > 0) _collect(_root.get(), all);
    // The stable sort keeps tree order among equal priorities: A (0), B (-1), C (0) become B, A,
    // C. The input lists ignore priority and are reversed, so the same nodes come as C, B, A and
    // children come before their parents.
    auto pick = [&](std::vector<ObjectRef<Node>>& list, auto wants, bool by_priority, bool reversed) {
        std::vector<Node*> chosen;
        for (Node* n : all)
            if (wants(n)) chosen.push_back(n);
        if (by_priority)
            std::stable_sort(chosen.begin(), chosen.end(),
                             [](const Node* a, const Node* b) { return a->get_process_priority() < b->get_process_priority(); });
        if (reversed) std::reverse(chosen.begin(), chosen.end());
        list.clear();
        list.reserve(chosen.size());
        for (Node* n : chosen) list.emplace_back(n);
    };
    pick(_process_list, [](Node* n) { return n->is_processing(); }, true, false);
    pick(_physics_list, [](Node* n) { return n->is_physics_processing(); }, true, false);
    // Input goes to the deepest, last node first.
    pick(_input_list, [](Node* n) { return n->is_processing_input(); }, false, true);
    pick(_unhandled_input_list, [](Node* n) { return n->is_processing_unhandled_input(); }, false, true);
}

void SceneTree::set_input_as_handled() {
    // Has an effect only while push_input is running, as no event is current otherwise.
    if (_current_input) _current_input->set_handled(true);
}

void SceneTree::push_input(InputEvent& event) {
    _update_process_lists();
    DispatchGuard guard;
    // A handler may push another event; the outer one is restored at the end, so
    // set_input_as_handled acts on the right event again.
    InputEvent* outer = _current_input;
    _current_input = &event;
    input_event_received.emit(&event);
    auto deliver = [&](const std::vector<ObjectRef<Node>>& list, bool unhandled) {
        // Copied because a handler may change the tree and push input, which updates the member
        // list during this loop.
        std::vector<ObjectRef<Node>> snapshot = list;
        for (auto& ref : snapshot) {
            if (event.is_handled()) return;
            Node* node = ref.get();
            if (!node || !node->is_inside_tree() || !node->can_process()) continue;
            if (unhandled)
                node->_unhandled_input(event);
            else
                node->_input(event);
        }
    };
    deliver(_input_list, false);
    if (!event.is_handled() && _gui_input_hook && _gui_input_hook(event)) event.set_handled(true);
    if (!event.is_handled()) deliver(_unhandled_input_list, true);
    if (!event.is_handled() && _pick_input_hook) _pick_input_hook(event);
    _current_input = outer;
}

void SceneTree::_update_timers(double delta, bool /*physics*/) {
    if (_timers.empty()) return;
    auto timers = _timers;  // a timeout may create timers
    for (auto& timer : timers) {
        if (timer->_fired) continue;
        // A paused timer loses no time; it goes on from where it stood.
        if (_paused && !timer->_process_always) continue;
        timer->_time_left -= delta;
        // Within a nanosecond counts as reached: 1.9 s + 0.1 s of frames must fire a 2 s timer.
        if (timer->_time_left <= 1e-9) {
            timer->_time_left = 0.0;
            // Marked before the signal goes out, so the timer already counts as done while its
            // handlers run. Timers created by them are not in the copy and first count down in the
            // next step.
            timer->_fired = true;
            timer->timeout.emit();
        }
    }
    std::erase_if(_timers, [](const auto& t) { return t->_fired; });
}

void SceneTree::_free_queued(std::vector<ObjectRef<Node>>& queue) {
    // Siblings queued together leave their parent's child list in one pass, so
    // freeing thousands of children in a frame stays linear.
    std::vector<Node*> parents;
    std::unordered_map<Node*, std::vector<ObjectRef<Node>>> by_parent;
    for (auto& ref : queue) {
        Node* node = ref.get();
        if (!node) continue;
        Node* parent = node->get_parent();
        auto [it, inserted] = by_parent.try_emplace(parent);
        // Keeps the order in which parents were first met, as the unordered map has none.
        if (inserted) parents.push_back(parent);
        it->second.push_back(ref);
    }
    for (Node* parent : parents) {
        auto& refs = by_parent[parent];
        if (!parent || refs.size() < 2) {
            for (auto& ref : refs)
                if (Node* node = ref.get()) node->free();
            // Each reference is looked up again, as freeing one node may already have freed
            // another of them.
            continue;
        }
        std::vector<Node*> alive;
        for (auto& ref : refs)
            if (Node* node = ref.get(); node && node->get_parent() == parent) alive.push_back(node);
        free_children_batch(parent, alive);
    }
}

void SceneTree::_flush_end_of_frame() {
    // Deferred calls and queued frees can queue more of each other: loop until quiet.
    for (int round = 0; round < 1000; ++round) {
        std::size_t ran = CallQueue::main().drain();
        // Taken out whole, so nodes queued while these are freed go to a fresh queue for the next
        // round. The moved list keeps its references, so a round that freed something is followed
        // by another; the loop ends once a round finds neither calls nor frees, or after 1000
        // rounds.
        auto queue = std::move(_delete_queue);
        _delete_queue.clear();
        _free_queued(queue);
        if (ran == 0 && queue.empty()) break;
    }
    if (_has_pending_scene) {
        // Cleared before the factory runs, so a scene change requested while the new scene is
        // built or enters waits for the end of the next frame.
        _has_pending_scene = false;
        SceneFactory factory = std::move(_pending_scene);
        _pending_scene = nullptr;
        if (Node* old = _current_scene.get()) old->free();
        DispatchGuard::flush();
        if (factory) {
            std::unique_ptr<Node> scene = factory();
            if (scene) _current_scene = ObjectRef<Node>(_root->add_child(std::move(scene)));
        }
        // Runs what the new scene deferred while entering, before the frame is drawn.
        CallQueue::main().drain();
    }
}

bool SceneTree::step(double delta) {
    current_tree = this;
    _time += delta;
    // A counter instead of a flag, so is_stepping() stays true after a nested step ends.
    ++_stepping;
    {
        DispatchGuard guard;
        poll_network.emit();

        // Comes after the network poll, so nodes added by its handlers are already processed in
        // this frame.
        _update_process_lists();
        auto started = std::chrono::steady_clock::now();
        process_frame.emit();
        _walk_list(_process_list, [delta](Node* node) {
            // An earlier callback in the same walk may have switched this node's processing off,
            // which the walk itself does not check.
            if (node->is_processing()) node->_process(delta);
        });
        process_step.emit(delta);
        _update_timers(delta, false);
        _last_process_usec = elapsed_usec(started);

        started = std::chrono::steady_clock::now();
        constexpr double tick = 1.0 / PHYSICS_TICKS_PER_SECOND;
        _physics_accumulator += delta;
        int ticks = 0;
        // Runs as many whole ticks as the gathered time holds and keeps the rest for the next
        // frame. A delta of 0.05 s gives three ticks; the small tolerance keeps rounding from
        // losing the third. At most 8 run per step: a delta of 0.2 s is worth 12, so 8 run and the
        // remaining time is dropped below.
        while (_physics_accumulator + 1e-9 >= tick && ticks < 8) {
            _physics_accumulator -= tick;
            ++ticks;
            physics_frame.emit();
            // Repeated for each tick, since process callbacks, timers or the tick before may have
            // changed the tree.
            _update_process_lists();
            _walk_list(_physics_list, [](Node* node) {
                if (node->is_physics_processing()) node->_physics_process(tick);
            });
        }
        if (ticks == 8) _physics_accumulator = 0.0;  // far behind: drop the backlog
        _last_physics_usec = elapsed_usec(started);

        _flush_end_of_frame();
    }
    DispatchGuard::flush();
    {
        DispatchGuard guard;
        pre_draw.emit();
        draw_frame.emit();
    }
    DispatchGuard::flush();
    --_stepping;
    // Raised after drawing, so every signal of one step sees the same frame number.
    ++_frame;
    return !_quit_requested;
}

void SceneTree::quit(int exit_code) {
    // The frame under way is still finished and drawn; step then returns false.
    _quit_requested = true;
    _exit_code = exit_code;
}

}  // namespace engine
