#pragma once
// The scene-tree node: a name, an owned list of children, groups, per-frame
// callbacks with priorities and pause modes, deferred and immediate freeing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/Signal.h"

namespace engine {

using Value = nlohmann::ordered_json;
class SceneTree;
class InputEvent;

class Node : public Object {
public:
    enum class ProcessMode { INHERIT, PAUSABLE, WHEN_PAUSED, ALWAYS, DISABLED };

    explicit Node(std::string name = "");
    ~Node() override;

    // --- naming and hierarchy ---
    [[nodiscard]] const std::string& get_name() const { return _name; }
    void set_name(std::string_view name);  // uniquified among siblings
    [[nodiscard]] Node* get_parent() const { return _parent; }
    [[nodiscard]] int get_index() const;
    [[nodiscard]] int get_child_count() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] Node* get_child(int index) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& children() const { return _children; }

    Node* add_child(std::unique_ptr<Node> child);
    template <class T, class... A>
    T* add_new(A&&... args) {
        return static_cast<T*>(add_child(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Detaches the child (exit callbacks run) and hands its ownership back.
    std::unique_ptr<Node> remove_child(Node* child);
    void move_child(Node* child, int to_index);
    // Puts these children in this order, in the places they hold between them (the other
    // children keep theirs), in one pass; false, with nothing moved, unless each is a child
    // of this node listed once.
    bool order_children(const std::vector<Node*>& order);
    // Moves this node under another parent, keeping it alive (exit then enter).
    void reparent(Node* new_parent);

    // "A/B/C" relative, "/root/Global" absolute, ".." for the parent.
    [[nodiscard]] Node* get_node(std::string_view path) const;
    template <class T>
    [[nodiscard]] T* get_node_as(std::string_view path) const {
        return dynamic_cast<T*>(get_node(path));
    }
    [[nodiscard]] bool has_node(std::string_view path) const { return get_node(path) != nullptr; }
    // First descendant (depth-first) with this name.
    [[nodiscard]] Node* find_child(std::string_view name, bool recursive = true) const;
    [[nodiscard]] std::string get_path() const;
    [[nodiscard]] bool is_ancestor_of(const Node* node) const;
    // True when this node comes before `other` in tree order (depth-first, pre-order).
    [[nodiscard]] bool is_before(const Node* other) const;
    // A byte a pass may keep on the node about its class (a node's class never changes), so a walk
    // over every node each frame reads it beside the children instead of asking the class; 0xff
    // until set.
    static constexpr std::uint8_t NO_KIND_TAG = 0xff;
    [[nodiscard]] std::uint8_t kind_tag() const { return _kind_tag; }
    void set_kind_tag(std::uint8_t tag) const { _kind_tag = tag; }
    // Bytes a pass may keep beside the children, one a child in their order (the draw walk keeps
    // which are hidden, to pass over them without reading them). Null until kept, and again once
    // a child comes or `drop_child_marks` is called (a child whose byte is stale); a child that
    // moves or leaves takes its byte along.
    [[nodiscard]] const std::vector<std::uint8_t>* child_marks() const {
        return _child_marks_kept ? &_child_marks : nullptr;
    }
    // A zeroed byte a child, for the caller to fill at once; kept until dropped.
    [[nodiscard]] std::vector<std::uint8_t>& keep_child_marks() const {
        _child_marks.assign(_children.size(), 0);
        _child_marks_kept = true;
        return _child_marks;
    }
    void drop_child_marks() const { _child_marks_kept = false; }

    // --- tree membership ---
    [[nodiscard]] SceneTree* get_tree() const { return _tree; }
    [[nodiscard]] bool is_inside_tree() const { return _tree != nullptr; }
    [[nodiscard]] bool is_node_ready() const { return _ready_done; }

    // --- groups ---
    void add_to_group(std::string_view group);
    void remove_from_group(std::string_view group);
    [[nodiscard]] bool is_in_group(std::string_view group) const;
    [[nodiscard]] const std::vector<std::string>& get_groups() const { return _groups; }

    // --- processing ---
    void set_process(bool enabled);
    void set_physics_process(bool enabled);
    void set_process_input(bool enabled);
    void set_process_unhandled_input(bool enabled);
    [[nodiscard]] bool is_processing() const { return _process_enabled; }
    [[nodiscard]] bool is_physics_processing() const { return _physics_enabled; }
    [[nodiscard]] bool is_processing_input() const { return _input_enabled; }
    [[nodiscard]] bool is_processing_unhandled_input() const { return _unhandled_input_enabled; }
    void set_process_priority(int priority);
    [[nodiscard]] int get_process_priority() const { return _process_priority; }
    void set_process_mode(ProcessMode mode);
    [[nodiscard]] ProcessMode get_process_mode() const { return _process_mode; }
    // Whether this node runs now, given the tree's pause state and inherited modes.
    [[nodiscard]] bool can_process() const;

    // --- freeing ---
    // Freed at the end of the frame.
    void queue_free();
    [[nodiscard]] bool is_queued_for_deletion() const { return _queued_for_deletion; }
    // Exit callbacks run at once; memory goes when the running dispatch returns.
    // Safe on a queued node and safe to repeat.
    void free();

    // --- metadata bag ---
    void set_meta(std::string_view key, Value value);
    [[nodiscard]] const Value& get_meta(std::string_view key) const;  // null when absent
    [[nodiscard]] bool has_meta(std::string_view key) const;
    void remove_meta(std::string_view key);

    // --- signals ---
    Signal<> tree_entered;
    Signal<> ready;
    Signal<> tree_exiting;
    Signal<> tree_exited;
    Signal<Node*> child_entered_tree;
    Signal<Node*> child_exiting_tree;
    Signal<> renamed;

    // --- callbacks for subclasses ---
    virtual void _enter_tree() {}
    virtual void _ready() {}
    virtual void _exit_tree() {}
    virtual void _process(double /*delta*/) {}
    virtual void _physics_process(double /*delta*/) {}
    virtual void _input(InputEvent& /*event*/) {}
    virtual void _unhandled_input(InputEvent& /*event*/) {}
    // Notifications the engine's own node kinds use (drawing, layout).
    virtual void _on_parent_changed() {}
    virtual void _on_child_order_changed() {}

protected:
    // The scene tree sets membership; subclasses may react in the callbacks above.
    friend class SceneTree;
    void _propagate_enter(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit();

private:
    std::string _unique_child_name(std::string_view wanted, const Node* exclude);
    std::unique_ptr<Node> _detach_from_parent();
    // Frees several children in one pass over the child list (end-of-frame frees).
    friend void free_children_batch(Node* parent, const std::vector<Node*>& children);
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::string _name;
    Node* _parent = nullptr;
    mutable std::uint8_t _kind_tag = NO_KIND_TAG;
    mutable bool _child_marks_kept = false;
    // Whether this node is on one of its tree's frame lists, and how many nodes at or below it are
    // (SceneTree keeps both while the node is in the tree): walks for the lists pass over branches
    // with none, and a move among siblings tells at once whether it reorders any callback.
    bool _framed_counted = false;
    std::uint32_t _framed_below = 0;
    std::vector<std::unique_ptr<Node>> _children;
    mutable std::vector<std::uint8_t> _child_marks;  // see child_marks()
    // Children by name, and the next number to try per base name, so naming stays O(1).
    std::unordered_map<std::string, Node*, NameHash, std::equal_to<>> _child_by_name;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> _next_suffix;
    SceneTree* _tree = nullptr;
    std::vector<std::string> _groups;
    std::unique_ptr<Value> _meta;
    int _process_priority = 0;
    ProcessMode _process_mode = ProcessMode::INHERIT;
    bool _process_enabled = false;
    bool _physics_enabled = false;
    bool _input_enabled = false;
    bool _unhandled_input_enabled = false;
    bool _ready_done = false;
    bool _queued_for_deletion = false;
    bool _freed = false;
};

void free_children_batch(Node* parent, const std::vector<Node*>& children);
// Every child of `parent` out of it at once, freed as one batch (a container then lays out
// only what comes after); null does nothing.
void free_all_children(Node* parent);

}  // namespace engine
