/*
 * Keeps a tree of owned nodes consistent while callbacks edit it. The child vector owns the
 * children and fixes their order, and the name map beside it must change in step, as must the
 * per-child marks when kept. Attaching links a child first, then walks its branch to enter the
 * tree and again to make it ready; detaching runs the exit walk first and unlinks after. Freeing
 * also marks the whole branch dead and leaves its memory to DispatchGuard.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/CallQueue.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"

namespace engine {

namespace {
const Value& null_meta() {
    static const Value null;
    return null;
}

// Visits parents before children. The mark is a callback because a free function cannot reach
// _freed or invalidate_references, while the lambdas of Node::free and the befriended
// free_children_batch can.
void invalidate_subtree(Node* node, const std::function<void(Node*)>& mark) {
    mark(node);
    for (const auto& child : node->children()) invalidate_subtree(child.get(), mark);
}
}  // namespace

Node::Node(std::string name) : _name(name.empty() ? std::string("Node") : std::move(name)) {}

Node::~Node() {
    // Children go first, deepest first, while their parent is still whole.
    invalidate_references();
    // Each child is popped and loses its parent pointer before it is destroyed, so its destructor
    // cannot climb to this half-destroyed node.
    while (!_children.empty()) {
        std::unique_ptr<Node> last = std::move(_children.back());
        _children.pop_back();
        last->_parent = nullptr;
        last.reset();
    }
}

// Clashes are resolved before the comparison, with this node excluded so that its own name counts
// as free; renamed fires only if the final name differs.
void Node::set_name(std::string_view name) {
    std::string wanted = name.empty() ? std::string("Node") : std::string(name);
    if (_parent) wanted = _parent->_unique_child_name(wanted, this);
    if (wanted == _name) return;
    if (_parent) {
        _parent->_child_by_name.erase(_name);
        _parent->_child_by_name.emplace(wanted, this);
    }
    _name = std::move(wanted);
    renamed.emit();
}

// Returns wanted if it is free, otherwise its base plus the first free number from the stored
// hint. With "Item2" taken and no hint yet, n=2 gives "Item2", taken, then "Item3" is returned and
// the hint becomes 4. exclude is null for a node not yet in the map.
std::string Node::_unique_child_name(std::string_view wanted, const Node* exclude) {
    auto taken = [&](std::string_view candidate) {
        auto it = _child_by_name.find(candidate);
        return it != _child_by_name.end() && it->second != exclude;
    };
    if (!taken(wanted)) return std::string(wanted);
    // Strip a trailing number so "Item2" duplicates become "Item3", not "Item22".
    std::string base(wanted);
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    // A name of digits only would strip to nothing, so it stays whole: a second "42" becomes
    // "422".
    if (base.empty()) base = std::string(wanted);
    // Numbers below the hint were all taken when it was set; freed ones are not reused.
    auto [hint, inserted] = _next_suffix.try_emplace(base, 2);
    if (_next_suffix.size() > 4096 && inserted) {  // many distinct bases: keep the table small
        // Clearing invalidates the iterator in hint, so the base is inserted again. Lost hints
        // cost only time, since every candidate is still probed.
        _next_suffix.clear();
        hint = _next_suffix.try_emplace(base, 2).first;
    }
    for (int n = hint->second;; ++n) {
        std::string candidate = base + std::to_string(n);
        if (!taken(candidate)) {
            hint->second = n + 1;
            return candidate;
        }
    }
}

int Node::get_index() const {
    if (!_parent) return -1;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

Node* Node::get_child(int index) const {
    // Negative indexes count from the end: with three children -1 becomes 2, while -4 becomes -1
    // and yields null.
    if (index < 0) index += get_child_count();
    if (index < 0 || index >= get_child_count()) return nullptr;
    return _children[static_cast<std::size_t>(index)].get();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    Node* raw = child.get();
    raw->_name = _unique_child_name(raw->_name, nullptr);
    _child_by_name.emplace(raw->_name, raw);
    raw->_parent = this;
    _children.push_back(std::move(child));
    // The kept marks have no byte for the newcomer, so they no longer match the children.
    drop_child_marks();
    raw->_on_parent_changed();
    _on_child_order_changed();
    // The enter walk over the branch finishes before the ready walk starts, so _ready can count on
    // the tree being reachable from the nodes below.
    if (_tree) {
        raw->_propagate_enter(_tree);
        child_entered_tree.emit(raw);
        raw->_propagate_ready();
    }
    return raw;
}

// Runs the exit walk while the node is still linked, so callbacks can see its parent, and only
// then unlinks it. The caller must keep the returned pointer, or the branch is destroyed.
std::unique_ptr<Node> Node::_detach_from_parent() {
    Node* parent = _parent;
    if (!parent) return nullptr;
    if (_tree) {
        parent->child_exiting_tree.emit(this);
        _propagate_exit();
    }
    auto& siblings = parent->_children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;  // already moved out by an exit callback
    std::unique_ptr<Node> owned = std::move(*it);
    if (parent->_child_marks_kept)  // the parent's kept marks close up
        parent->_child_marks.erase(parent->_child_marks.begin() + (it - siblings.begin()));
    siblings.erase(it);
    parent->_child_by_name.erase(_name);
    _parent = nullptr;
    _on_parent_changed();
    parent->_on_child_order_changed();
    return owned;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
    if (!child || child->_parent != this) return nullptr;
    return child->_detach_from_parent();
}

// to_index is the final position, clamped into range after negatives count from the end. In [A, B,
// C, D], moving A to 2 leaves [B, C, D], then inserts at 2: [B, C, A, D].
void Node::move_child(Node* child, int to_index) {
    if (!child || child->_parent != this) return;
    int from = child->get_index();
    int count = get_child_count();
    if (to_index < 0) to_index += count;
    to_index = std::clamp(to_index, 0, count - 1);
    if (from == to_index) return;
    auto owned = std::move(_children[static_cast<std::size_t>(from)]);
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + to_index, std::move(owned));
    if (_child_marks_kept) {  // the marks move with their children (characters move among map objects each frame)
        const std::uint8_t mark = _child_marks[static_cast<std::size_t>(from)];
        _child_marks.erase(_child_marks.begin() + from);
        _child_marks.insert(_child_marks.begin() + to_index, mark);
    }
    if (_tree) _tree->_mark_order_dirty(this, child, from, to_index);
    _on_child_order_changed();
}

// Sorting the listed children's current slots gives the places to fill. For [A, B, C, D] and the
// order {D, B}, slots are {3, 1} and targets {1, 3}, giving [A, D, C, B]. All checks finish before
// the first move.
bool Node::order_children(const std::vector<Node*>& order) {
    std::unordered_map<const Node*, std::size_t> place;
    place.reserve(_children.size());
    for (std::size_t i = 0; i < _children.size(); ++i) place.emplace(_children[i].get(), i);
    std::vector<std::size_t> slots;
    slots.reserve(order.size());
    for (const Node* child : order) {
        const auto it = place.find(child);
        if (!child || it == place.end() || it->second == SIZE_MAX) return false;
        slots.push_back(it->second);
        it->second = SIZE_MAX;  // listed once
    }
    std::vector<std::size_t> targets = slots;
    std::sort(targets.begin(), targets.end());
    bool moved = false;
    // The owners are all lifted out first; writing straight into a target slot could destroy a
    // child still waiting its turn.
    std::vector<std::unique_ptr<Node>> taken(order.size());
    std::vector<std::uint8_t> taken_marks(_child_marks_kept ? order.size() : 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        taken[i] = std::move(_children[slots[i]]);
        if (_child_marks_kept) taken_marks[i] = _child_marks[slots[i]];
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        moved = moved || targets[i] != slots[i];
        _children[targets[i]] = std::move(taken[i]);
        if (_child_marks_kept) _child_marks[targets[i]] = taken_marks[i];
    }
    if (!moved) return true;
    if (_tree) _tree->_mark_order_dirty(this, nullptr);
    _on_child_order_changed();
    return true;
}

void Node::reparent(Node* new_parent) {
    // Moving under itself or a descendant would make a cycle of nodes owning each other. A node
    // without a parent stays as it is.
    if (!new_parent || new_parent == _parent || is_ancestor_of(new_parent) || new_parent == this) return;
    std::unique_ptr<Node> owned = _parent ? _detach_from_parent() : nullptr;
    if (owned) new_parent->add_child(std::move(owned));
}

Node* Node::get_node(std::string_view path) const {
    const Node* at = this;
    // An absolute path starts at the topmost ancestor, whose name has to match. Under a root
    // called "root", "/root/A" leaves "A" to resolve, and "/" alone gives null.
    if (!path.empty() && path.front() == '/') {
        while (at->_parent) at = at->_parent;
        path.remove_prefix(1);
        // The first component names the root itself.
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        if (first != at->_name) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" and "A/" resolve like "A/B" and "A".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->_parent;
            if (!at) return nullptr;
            continue;
        }
        auto found = at->_child_by_name.find(part);
        if (found == at->_child_by_name.end()) return nullptr;
        at = found->second;
    }
    return const_cast<Node*>(at);
}

// An earlier sibling's descendants win over a later sibling of the same name. This visits nodes
// one by one, whereas get_node uses the name map.
Node* Node::find_child(std::string_view name, bool recursive) const {
    for (const auto& child : _children) {
        if (child->_name == name) return child.get();
        if (recursive)
            if (Node* found = child->find_child(name, true)) return found;
    }
    return nullptr;
}

std::string Node::get_path() const {
    if (!_parent) return _tree ? "/" + _name : _name;
    return _parent->get_path() + "/" + _name;
}

bool Node::is_ancestor_of(const Node* node) const {
    for (const Node* at = node ? node->_parent : nullptr; at; at = at->_parent)
        if (at == this) return true;
    return false;
}

// The answer lies with the two ancestors that share a parent: for root/A/X and root/B, X climbs
// once to A, then A and B are looked for in root's child list. A node is never before itself, as
// sorting requires.
bool Node::is_before(const Node* other) const {
    if (other == this || !other) return false;
    // No lists of ancestors: both climb to the same depth, then together to the common parent
    // (sorting a group asks this of many pairs every frame).
    const auto depth = [](const Node* n) {
        int d = 0;
        for (; n->_parent; n = n->_parent) ++d;
        return d;
    };
    const int depth_a = depth(this), depth_b = depth(other);
    const Node* a = this;
    const Node* b = other;
    for (int d = depth_a; d > depth_b; --d) a = a->_parent;
    for (int d = depth_b; d > depth_a; --d) b = b->_parent;
    if (a == b) return depth_a < depth_b;  // one holds the other: the holder comes first
    while (a->_parent != b->_parent) {
        a = a->_parent;
        b = b->_parent;
    }
    if (!a->_parent) return this < other;  // different trees: any stable order
    for (const auto& child : a->_parent->_children) {
        if (child.get() == a) return true;
        if (child.get() == b) return false;
    }
    return false;
}

// Outside a tree the name is only stored; _propagate_enter registers the stored groups when the
// node goes in.
void Node::add_to_group(std::string_view group) {
    if (is_in_group(group)) return;
    _groups.emplace_back(group);
    if (_tree) _tree->_group_add(group, this);
}

void Node::remove_from_group(std::string_view group) {
    auto it = std::find(_groups.begin(), _groups.end(), group);
    if (it == _groups.end()) return;
    _groups.erase(it);
    if (_tree) _tree->_group_remove(group, this);
}

bool Node::is_in_group(std::string_view group) const {
    return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

// Only a real change reaches the tree. The setters below do the same, except set_process_mode:
// can_process reads the modes afresh on each call.
void Node::set_process(bool enabled) {
    if (_process_enabled == enabled) return;
    _process_enabled = enabled;
    if (_tree) _tree->_on_callbacks_changed(this);
}
void Node::set_physics_process(bool enabled) {
    if (_physics_enabled == enabled) return;
    _physics_enabled = enabled;
    if (_tree) _tree->_on_callbacks_changed(this);
}
void Node::set_process_input(bool enabled) {
    if (_input_enabled == enabled) return;
    _input_enabled = enabled;
    if (_tree) _tree->_on_callbacks_changed(this);
}
void Node::set_process_unhandled_input(bool enabled) {
    if (_unhandled_input_enabled == enabled) return;
    _unhandled_input_enabled = enabled;
    if (_tree) _tree->_on_callbacks_changed(this);
}
void Node::set_process_priority(int priority) {
    if (_process_priority == priority) return;
    _process_priority = priority;
    if (_tree) _tree->_on_callbacks_changed(this);
}
void Node::set_process_mode(ProcessMode mode) { _process_mode = mode; }

// The nearest mode other than INHERIT, from this node upwards, decides, so an INHERIT child of an
// ALWAYS parent runs during a pause. Flags such as _process_enabled are not considered.
bool Node::can_process() const {
    if (!_tree) return false;
    ProcessMode mode = ProcessMode::INHERIT;
    for (const Node* at = this; at && mode == ProcessMode::INHERIT; at = at->_parent) mode = at->_process_mode;
    if (mode == ProcessMode::INHERIT) mode = ProcessMode::PAUSABLE;
    switch (mode) {
        case ProcessMode::DISABLED: return false;
        case ProcessMode::ALWAYS: return true;
        case ProcessMode::WHEN_PAUSED: return _tree->is_paused();
        default: return !_tree->is_paused();
    }
}

void Node::queue_free() {
    if (_queued_for_deletion || _freed) return;
    _queued_for_deletion = true;
    if (_tree) {
        _tree->_queue_delete(this);
    } else {
        // The weak reference covers an orphan destroyed by its holder before the queue runs: get
        // then returns null.
        ObjectRef<Node> self(this);
        CallQueue::main().push([self] {
            if (Node* node = self.get()) node->free();
        });
    }
}

void Node::free() {
    if (_freed) return;
    // Set first, so an exit callback that calls free again returns at once. References are cut
    // only after the detach, so they still resolve inside those callbacks.
    _freed = true;
    std::unique_ptr<Node> owned = _parent ? _detach_from_parent() : nullptr;
    invalidate_subtree(this, [](Node* n) {
        n->_freed = true;
        n->invalidate_references();
    });
    if (owned) {
        // Memory waits until the running dispatch (a signal, a callback) returns.
        std::shared_ptr<Node> holder(std::move(owned));
        DispatchGuard::release_when_idle([holder]() mutable { holder.reset(); });
    }
    // An orphan is owned by whoever holds it; it is only marked freed here.
}

void free_all_children(Node* parent) {
    if (!parent) return;
    std::vector<Node*> old;
    old.reserve(parent->children().size());
    for (const auto& child : parent->children()) old.push_back(child.get());
    free_children_batch(parent, old);
}

// Does the work of free for many children with one sweep of the child list instead of a search and
// erase for each, and one order notification at the end.
void free_children_batch(Node* parent, const std::vector<Node*>& children) {
    std::vector<Node*> leaving;
    leaving.reserve(children.size());
    for (Node* child : children) {
        // Since _freed is set just below, a child listed twice is handled once.
        if (child->_freed || child->_parent != parent) continue;
        child->_freed = true;
        if (child->_tree) {
            parent->child_exiting_tree.emit(child);
            child->_propagate_exit();
        }
        leaving.push_back(child);
    }
    // Exit callbacks may have moved a child elsewhere; only those still here leave.
    std::unordered_map<Node*, bool> still_here;
    for (Node* child : leaving)
        if (child->_parent == parent) still_here.emplace(child, true);
    if (still_here.empty()) return;
    std::vector<std::unique_ptr<Node>> owned;
    owned.reserve(still_here.size());
    std::erase_if(parent->_children, [&](std::unique_ptr<Node>& slot) {
        if (!still_here.count(slot.get())) return false;
        owned.push_back(std::move(slot));
        return true;
    });
    // The sweep does not close up the marks as a single detach does, so they are dropped.
    parent->drop_child_marks();
    for (auto& child : owned) {
        parent->_child_by_name.erase(child->_name);
        child->_parent = nullptr;
        child->_on_parent_changed();
        invalidate_subtree(child.get(), [](Node* n) {
            n->_freed = true;
            n->invalidate_references();
        });
    }
    parent->_on_child_order_changed();
    auto holder = std::make_shared<std::vector<std::unique_ptr<Node>>>(std::move(owned));
    DispatchGuard::release_when_idle([holder]() mutable { holder.reset(); });
}

void Node::set_meta(std::string_view key, Value value) {
    if (!_meta) _meta = std::make_unique<Value>(Value::object());
    (*_meta)[std::string(key)] = std::move(value);
}

// The reference points into the bag or at the shared null. Copy it before the next set_meta or
// remove_meta, as ordered_json keeps its entries in a vector.
const Value& Node::get_meta(std::string_view key) const {
    if (!_meta) return null_meta();
    auto it = _meta->find(key);
    return it == _meta->end() ? null_meta() : *it;
}

bool Node::has_meta(std::string_view key) const { return _meta && _meta->contains(key); }

void Node::remove_meta(std::string_view key) {
    if (_meta) _meta->erase(std::string(key));
}

// _tree is set before the callbacks, so a child added from _enter_tree is taken in by add_child
// itself, and the loop's check keeps it from entering twice.
void Node::_propagate_enter(SceneTree* tree) {
    _tree = tree;
    tree->_on_node_entered(this);
    for (const auto& group : _groups) tree->_group_add(group, this);
    _enter_tree();
    tree_entered.emit();
    // Children may be added or removed by callbacks: iterate by index.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        if (!child->_tree) child->_propagate_enter(tree);
    }
}

// Children become ready before their parent, so _ready may use them. The exit walk leaves
// _ready_done set, so coming back does not run _ready again.
void Node::_propagate_ready() {
    for (std::size_t i = 0; i < _children.size(); ++i) {
        Node* child = _children[i].get();
        if (child->_tree && !child->_ready_done) child->_propagate_ready();
    }
    if (!_tree || _ready_done) return;
    _ready_done = true;
    _ready();
    ready.emit();
}

void Node::_propagate_exit() {
    if (!_tree) return;
    // Children exit first, last child first.
    for (std::size_t i = _children.size(); i-- > 0;) {
        if (i < _children.size()) _children[i]->_propagate_exit();
    }
    // Callbacks and group removal run while _tree is still set; tree_exited listeners already see
    // the node outside.
    SceneTree* tree = _tree;
    tree_exiting.emit();
    _exit_tree();
    for (const auto& group : _groups) tree->_group_remove(group, this);
    tree->_on_node_exiting(this);
    _tree = nullptr;
    tree_exited.emit();
}

}  // namespace engine
