#pragma once
// Animations over time, built as a list of steps: each tween_* call adds a
// tweener to a new step (a sequence) unless parallel() or set_parallel() joins
// it to the current one. The tree runs the tween every frame (after the nodes'
// _process) until it finishes or is killed.
//
// A tween bound to a node lives no longer than the node: once the node is
// freed it never runs again. Setters that touch the bound node are therefore
// safe. Pause: BOUND follows the bound node's process mode, STOP halts while
// the tree is paused, PROCESS always runs.
//
//   auto tween = Tween::create(node);
//   tween->tween_property<float>([&] { return sprite->alpha; }, [&](float a) { sprite->alpha = a; }, 0.0f, 0.3)
//       .set_trans(TransitionType::SINE);
//   tween->tween_callback([node] { node->queue_free(); });

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/CallbackTweener.h"
#include "engine/core/IntervalTweener.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/PropertyTweener.h"
#include "engine/core/Signal.h"
#include "engine/core/Tweener.h"

namespace engine {

class Node;
class SceneTree;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    enum class PauseMode { BOUND, STOP, PROCESS };

    // Bound to `node` (which must be in a tree, or there must be a current tree).
    [[nodiscard]] static std::shared_ptr<Tween> create(Node* node);
    // Bound to nothing: lives until it finishes, is killed or the tree ends.
    [[nodiscard]] static std::shared_ptr<Tween> create(SceneTree& tree);

    template <class T>
    PropertyTweener<T>& tween_property(std::type_identity_t<std::function<T()>> getter,
                                       std::type_identity_t<std::function<void(T)>> setter, T final_value,
                                       double duration) {
        return _add(std::make_unique<PropertyTweener<T>>(std::move(getter), std::move(setter), std::move(final_value),
                                                         duration, _transition, _ease));
    }
    // Calls `method` with values going from `from` to `to`.
    template <class T>
    PropertyTweener<T>& tween_method(std::type_identity_t<std::function<void(T)>> method, T from, T to,
                                     double duration) {
        auto& tweener = _add(std::make_unique<PropertyTweener<T>>(nullptr, std::move(method), std::move(to), duration,
                                                                  _transition, _ease));
        tweener.from(std::move(from));
        return tweener;
    }
    CallbackTweener& tween_callback(std::function<void()> call);
    IntervalTweener& tween_interval(double seconds);

    Tween& parallel();  // the next tweener joins the current step
    Tween& chain();     // the next tweener starts a new step
    Tween& set_parallel(bool parallel = true);
    Tween& set_loops(int loops = 0);  // 0: for ever
    Tween& set_speed_scale(double scale);
    Tween& set_trans(TransitionType transition);  // default for the tweeners added after
    Tween& set_ease(EaseType ease);
    Tween& set_pause_mode(PauseMode mode);

    // Advances by `delta` now, paused or not. False once finished.
    bool custom_step(double delta);
    // The tree's per-frame call: advances unless paused (by pause() or the pause
    // mode). False once finished or killed.
    bool process_frame(double delta);
    void play();
    void pause();
    // Back to the start, paused.
    void stop();
    // Ends it for good, without `finished`.
    void kill();

    [[nodiscard]] bool is_running() const { return _running && is_valid(); }
    [[nodiscard]] bool is_valid() const;
    [[nodiscard]] double get_total_elapsed_time() const { return _total_elapsed; }
    [[nodiscard]] int get_loops_left() const { return _loops == 0 ? -1 : _loops - _loops_done; }

    Signal<> finished;
    Signal<int> step_finished;
    Signal<int> loop_finished;

    struct Key;  // lets only create() construct
    Tween(const Key&, SceneTree* tree, Node* bound);

private:
    template <class T>
    T& _add(std::unique_ptr<T> tweener) {
        T& ref = *tweener;
        if (_steps.empty() || !(_parallel_next || _default_parallel) || _chain_next) _steps.emplace_back();
        _steps.back().push_back(std::move(tweener));
        _parallel_next = false;
        _chain_next = false;
        return ref;
    }
    [[nodiscard]] bool _can_run_now() const;
    void _start_step();
    void _end(bool emit_finished);

    SceneTree* _tree;
    ObjectRef<Object> _bound;
    bool _is_bound;
    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    std::size_t _current = 0;
    bool _step_started = false;
    bool _parallel_next = false;
    bool _chain_next = false;
    bool _default_parallel = false;
    bool _running = true;
    bool _valid = true;
    int _loops = 1;
    int _loops_done = 0;
    double _speed_scale = 1.0;
    double _total_elapsed = 0.0;
    double _loop_elapsed = 0.0;
    TransitionType _transition = TransitionType::LINEAR;
    EaseType _ease = EaseType::IN_OUT;
    PauseMode _pause_mode = PauseMode::BOUND;
};

}  // namespace engine
