#pragma once
// The main loop's tree: root, process-wide services, the current scene, pause,
// deferred calls, timers and one frame step that a test drives with a manual clock.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTreeTimer.h"
#include "engine/core/Signal.h"

namespace engine {

class InputEvent;

using SceneFactory = std::function<std::unique_ptr<Node>()>;

// What a scene takes from the command line, so the client can list it and refuse bad arguments
// before anything starts.
struct SceneArguments {
    std::string usage;  // e.g. "<map> <x> <y> [<floor>]"; empty: the scene takes none
    // The first fault in the arguments as one line ("unknown map: x"); empty when they are good.
    // Unset: any argument is a fault when `usage` is empty, and none is otherwise.
    std::function<std::string(const std::vector<std::string>&)> check;
};

class SceneTree {
public:
    static constexpr double PHYSICS_TICKS_PER_SECOND = 60.0;

    SceneTree();
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    [[nodiscard]] Node* get_root() const { return _root.get(); }

    // --- process-wide services: created in the declared order under the root ---
    Node* add_autoload(std::unique_ptr<Node> service);
    template <class T, class... A>
    T* add_autoload_new(std::string name, A&&... args) {
        auto node = std::make_unique<T>(std::forward<A>(args)...);
        node->set_name(name);
        return static_cast<T*>(add_autoload(std::move(node)));
    }
    [[nodiscard]] Node* get_autoload(std::string_view name) const;

    // --- scenes ---
    void register_scene(std::string path, SceneFactory factory, SceneArguments arguments = {});
    [[nodiscard]] bool has_scene(std::string_view path) const;
    [[nodiscard]] std::vector<std::string> get_scene_paths() const;  // sorted
    [[nodiscard]] const SceneArguments* get_scene_arguments(std::string_view path) const;
    // Empty when `path` is registered and takes `args`; else the fault as one line.
    [[nodiscard]] std::string check_scene_arguments(std::string_view path, const std::vector<std::string>& args) const;
    // Builds a registered scene (nullptr when unknown).
    [[nodiscard]] std::unique_ptr<Node> instantiate(std::string_view path) const;
    // Replaces the current scene at the end of the frame.
    void change_scene_to(SceneFactory factory);
    bool change_scene_to_file(std::string_view path);
    [[nodiscard]] Node* get_current_scene() const { return _current_scene.get(); }
    // Makes `scene`, already a child of the root, the current scene: the one the
    // next change replaces. Ignored for any other node.
    void set_current_scene(Node* scene);

    // --- pause ---
    void set_pause(bool paused);
    [[nodiscard]] bool is_paused() const { return _paused; }

    // --- deferred calls and timers ---
    void call_deferred(std::function<void()> call);
    // One-shot timer; pausable unless process_always.
    std::shared_ptr<SceneTreeTimer> create_timer(double seconds, bool process_always = false);

    // --- groups ---
    [[nodiscard]] std::vector<Node*> get_nodes_in_group(std::string_view group) const;  // tree order
    [[nodiscard]] Node* get_first_node_in_group(std::string_view group) const;
    void call_group(std::string_view group, const std::function<void(Node*)>& call);
    [[nodiscard]] bool has_group(std::string_view group) const;

    // --- input ---
    // Routes an event: _input (deepest, last first) -> GUI hook -> _unhandled_input.
    void push_input(InputEvent& event);
    // The interface module installs itself here; returns true when it consumed the event.
    void set_gui_input_hook(std::function<bool(InputEvent&)> hook) { _gui_input_hook = std::move(hook); }
    // The last stage: events nobody handled (the physics module's pointer picking).
    void set_pick_input_hook(std::function<void(InputEvent&)> hook) { _pick_input_hook = std::move(hook); }
    void set_input_as_handled();

    // --- one iteration of the main loop ---
    // Network poll, process, physics at 60 Hz, timers, deferred calls and frees,
    // then pre-draw and draw. Returns false once quit was requested.
    bool step(double delta);
    void quit(int exit_code = 0);
    [[nodiscard]] bool is_quitting() const { return _quit_requested; }
    [[nodiscard]] int exit_code() const { return _exit_code; }
    [[nodiscard]] std::uint64_t get_frame() const { return _frame; }
    // Seconds stepped so far (the sum of the deltas): what moves with the frame clock reads it,
    // so a run stepped at a fixed delta (captures, tests) repeats.
    [[nodiscard]] double get_time() const { return _time; }
    [[nodiscard]] std::size_t get_node_count() const { return _node_count; }
    [[nodiscard]] double get_last_process_usec() const { return _last_process_usec; }
    [[nodiscard]] double get_last_physics_usec() const { return _last_physics_usec; }
    [[nodiscard]] bool is_stepping() const { return _stepping > 0; }

    // Signals of the frame, in the order they fire within step().
    Signal<> poll_network;    // sockets are polled here, on the main thread
    Signal<> process_frame;   // before any node's _process
    Signal<> physics_frame;   // before each physics tick
    Signal<double> process_step;  // after the nodes' _process, with the frame's delta (tweens run here)
    Signal<> pre_draw;        // just before the frame is drawn (uploads)
    Signal<> draw_frame;      // the renderer draws here
    Signal<Node*> node_added;
    Signal<Node*> node_removed;
    // Every event given to push_input, before any node sees it (the input
    // state of engine/input follows the events here).
    Signal<InputEvent*> input_event_received;

    // The active tree (the one that last started a step or was created); used by
    // nodes that need the loop before entering it.
    [[nodiscard]] static SceneTree* current();

    // The view the tree is drawn into: owned by the tree, made by the render
    // module on first use (core knows it only as an Object).
    void set_root_view(std::unique_ptr<Object> view) { _root_view = std::move(view); }
    [[nodiscard]] Object* get_root_view() const { return _root_view.get(); }
    // The collision objects' space: owned by the tree, made by the physics module on first use.
    void set_physics_space(std::unique_ptr<Object> space) { _physics_space = std::move(space); }
    [[nodiscard]] Object* get_physics_space() const { return _physics_space.get(); }

private:
    // Declared first so it outlives every node of the tree.
    std::unique_ptr<Object> _root_view;
    std::unique_ptr<Object> _physics_space;
    friend class Node;
    void _on_node_entered(Node* node);
    void _on_node_exiting(Node* node);
    void _group_add(std::string_view group, Node* node);
    void _group_remove(std::string_view group, Node* node);
    void _queue_delete(Node* node);
    // A node of the tree turned a frame callback or its priority on or off: it finds its places again.
    void _on_callbacks_changed(Node* node);
    // A parent reordered its children: the lists change only if the moved child passed another one
    // leading to callback nodes (moved == nullptr: any of them may have moved).
    void _mark_order_dirty(const Node* parent, Node* moved, int from = 0, int to = 0);
    // Counts the node in or out of its ancestors' `_framed_below`.
    static void _count_framed(Node* node, bool framed);
    // The lists as the tree now stands: patched for the nodes that moved, or built again.
    void _update_process_lists();
    // Takes the nodes of `_placing` out of the lists and puts them where they now belong; false,
    // with the lists as they were or partly patched, when they must be built again.
    bool _patch_process_lists();
    void _rebuild_process_lists();
    // Asks for the lists to be built again, the pending patch given up.
    void _mark_process_stale();
    // Notes a node (or a branch, every callback node in it) to put in its places again, or one to
    // take out of the lists.
    void _note_placing(Node* node, bool branch);
    void _note_leaving(const Node* node);
    // Calls `call` for each node of the list that may process now; see `_list_out`.
    template <class Call>
    void _walk_list(std::vector<ObjectRef<Node>>& list, Call call);
    // The nodes with a frame callback at or below `node`, in tree order.
    static void _collect(Node* node, std::vector<Node*>& out);
    void _flush_end_of_frame();
    void _free_queued(std::vector<ObjectRef<Node>>& queue);
    void _update_timers(double delta, bool physics);

    std::unique_ptr<Node> _root;
    ObjectRef<Node> _current_scene;
    std::vector<ObjectRef<Node>> _autoloads;
    std::map<std::string, SceneFactory, std::less<>> _scenes;
    std::map<std::string, SceneArguments, std::less<>> _scene_arguments;
    SceneFactory _pending_scene;
    bool _has_pending_scene = false;
    bool _paused = false;
    bool _quit_requested = false;
    int _exit_code = 0;
    std::uint64_t _frame = 0;
    std::size_t _node_count = 0;
    int _stepping = 0;
    double _physics_accumulator = 0.0;
    double _time = 0.0;
    double _last_process_usec = 0.0;
    double _last_physics_usec = 0.0;

    // A group's members, and their tree order as last found: several passes ask for a group each
    // frame, and its order stands until a member comes or goes or the tree's order changes.
    struct Group {
        std::unordered_set<Node*> members;
        mutable std::vector<Node*> order;
        mutable std::uint64_t ordered_at = UNORDERED;  // `_tree_order` when `order` was found
        static constexpr std::uint64_t UNORDERED = ~std::uint64_t{0};
    };
    std::unordered_map<std::string, Group> _groups;
    // Counts changes of the tree's order (nodes in or out, children reordered).
    std::uint64_t _tree_order = 0;
    std::vector<ObjectRef<Node>> _delete_queue;
    std::vector<std::shared_ptr<SceneTreeTimer>> _timers;

    // The lists need work before their next use: `_placing` patched in, or all built again.
    bool _process_dirty = true;
    bool _process_stale = true;
    // Since the lists were last right: the nodes that left them or moved in the tree, which a
    // patch takes out by id, and those (or the branches) to put back where they now belong.
    // Characters change draw bands several times a frame; the rest of the lists stays in order.
    std::vector<InstanceId> _leaving;
    struct Placing {
        ObjectRef<Node> node;
        bool branch = false;
    };
    std::vector<Placing> _placing;
    // The step walks the process or physics list taken out of the tree (no copy a frame); a list
    // found again meanwhile (input pushed from a callback) is built whole, and the walked one dropped.
    bool _list_out = false;
    std::uint64_t _lists_round = 0;  // counts every change to the lists
    std::vector<ObjectRef<Node>> _process_list;
    std::vector<ObjectRef<Node>> _physics_list;
    std::vector<ObjectRef<Node>> _input_list;
    std::vector<ObjectRef<Node>> _unhandled_input_list;
    std::function<bool(InputEvent&)> _gui_input_hook;
    std::function<void(InputEvent&)> _pick_input_hook;
    InputEvent* _current_input = nullptr;
    SceneTree* _previous_current = nullptr;
};

}  // namespace engine
