#include "engine/core/Tween.h"

#include <algorithm>

#include "engine/core/CallbackTweener.h"
#include "engine/core/IntervalTweener.h"
#include "engine/core/Messages.h"
#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"

namespace engine {

struct Tween::Key {};

namespace {
// The tree keeps a tween alive through its per-frame connection; a finished or
// killed tween drops that connection the next time it is called.
void run_each_frame(SceneTree& tree, const std::shared_ptr<Tween>& tween, const Node* bound) {
    Signal<double>* signal = &tree.process_step;
    auto id = std::make_shared<ConnectionId>(0);
    auto step = [tween, signal, id](double delta) {
        if (!tween->is_valid() || !tween->process_frame(delta)) signal->disconnect(*id);
    };
    *id = bound ? signal->connect(bound, step) : signal->connect(step);
}
}  // namespace

Tween::Tween(const Key&, SceneTree* tree, Node* bound) : _tree(tree), _bound(bound), _is_bound(bound != nullptr) {}

std::shared_ptr<Tween> Tween::create(Node* node) {
    SceneTree* tree = node && node->get_tree() ? node->get_tree() : SceneTree::current();
    if (!tree) {
        Messages::error("Tween: no scene tree to run in");
        return nullptr;
    }
    auto tween = std::make_shared<Tween>(Key{}, tree, node);
    run_each_frame(*tree, tween, node);
    return tween;
}

std::shared_ptr<Tween> Tween::create(SceneTree& tree) {
    auto tween = std::make_shared<Tween>(Key{}, &tree, nullptr);
    run_each_frame(tree, tween, nullptr);
    return tween;
}

CallbackTweener& Tween::tween_callback(std::function<void()> call) {
    return _add(std::make_unique<CallbackTweener>(std::move(call)));
}

IntervalTweener& Tween::tween_interval(double seconds) { return _add(std::make_unique<IntervalTweener>(seconds)); }

Tween& Tween::parallel() {
    _parallel_next = true;
    _chain_next = false;
    return *this;
}

Tween& Tween::chain() {
    _chain_next = true;
    _parallel_next = false;
    return *this;
}

Tween& Tween::set_parallel(bool parallel) {
    _default_parallel = parallel;
    return *this;
}

Tween& Tween::set_loops(int loops) {
    _loops = std::max(0, loops);
    return *this;
}

Tween& Tween::set_speed_scale(double scale) {
    _speed_scale = std::max(0.0, scale);
    return *this;
}

Tween& Tween::set_trans(TransitionType transition) {
    _transition = transition;
    return *this;
}

Tween& Tween::set_ease(EaseType ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::set_pause_mode(PauseMode mode) {
    _pause_mode = mode;
    return *this;
}

bool Tween::is_valid() const { return _valid && (!_is_bound || _bound.get() != nullptr); }

void Tween::play() { _running = true; }
void Tween::pause() { _running = false; }

void Tween::stop() {
    _running = false;
    _current = 0;
    _step_started = false;
    _loops_done = 0;
    _total_elapsed = 0.0;
    _loop_elapsed = 0.0;
}

void Tween::kill() { _end(false); }

void Tween::_end(bool emit_finished) {
    if (!_valid) return;
    _valid = false;
    _running = false;
    if (emit_finished) finished.emit();
}

bool Tween::_can_run_now() const {
    switch (_pause_mode) {
        case PauseMode::PROCESS: return true;
        case PauseMode::STOP: return !_tree->is_paused();
        case PauseMode::BOUND: break;
    }
    if (!_is_bound) return !_tree->is_paused();
    auto* node = static_cast<Node*>(_bound.get());
    return node && node->can_process();
}

bool Tween::process_frame(double delta) {
    if (!is_valid()) return false;
    if (!_running || !_can_run_now()) return true;
    return custom_step(delta);
}

void Tween::_start_step() {
    for (auto& tweener : _steps[_current]) tweener->_start();
    _step_started = true;
}

bool Tween::custom_step(double delta) {
    if (!is_valid()) return false;
    if (_steps.empty()) {
        _end(true);
        return false;
    }
    // Hold a reference: a callback may drop the last outside one.
    auto self = shared_from_this();
    double remaining = std::max(0.0, delta) * _speed_scale;
    _total_elapsed += remaining;
    _loop_elapsed += remaining;
    while (is_valid() && _running) {
        if (!_step_started) _start_step();
        double left_over = remaining;
        bool step_running = false;
        // By index: a callback may add tweeners and move the lists.
        for (std::size_t i = 0; i < _steps[_current].size() && is_valid(); ++i) {
            Tweener& tweener = *_steps[_current][i];
            if (tweener._done) continue;
            double d = remaining;
            if (tweener._step(d))
                step_running = true;
            else
                left_over = std::min(left_over, d);
        }
        if (step_running || !is_valid() || !_running) break;
        int finished_step = static_cast<int>(_current);
        _step_started = false;
        ++_current;
        remaining = left_over;
        step_finished.emit(finished_step);
        if (_current < _steps.size()) continue;

        ++_loops_done;
        if (_loops != 0 && _loops_done >= _loops) {
            _end(true);
            return false;
        }
        if (_loop_elapsed - remaining <= 0.0) {
            // A loop that takes no time would spin here for ever.
            Messages::error("Tween: an endless loop of zero length was stopped");
            kill();
            return false;
        }
        _current = 0;
        _loop_elapsed = remaining;
        loop_finished.emit(_loops_done - 1);
    }
    return is_valid();
}

}  // namespace engine
