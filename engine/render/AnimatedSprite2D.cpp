/*
 * Plays sprite animations by tracking a frame index and a progress from 0 to 1 within that frame.
 * play() picks the starting point and switches processing on, _process() passes elapsed time to
 * _advance(), and that moves the position and emits the signals. The sign of animation speed times
 * speed scale times custom speed decides the direction. Timing, clamping and drawing all look up
 * the animation through _current(), so whatever changes the name or the frames object must clear
 * _current_known.
 */
#include "engine/render/AnimatedSprite2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimatedSprite2D::set_sprite_frames(std::shared_ptr<SpriteFrames> frames) {
    _frames = std::move(frames);
    // The new object may carry the same revision number as the old one, so the revision check
    // alone would not notice the swap.
    _current_known = false;
    if (_frames && !_frames->has_animation(_animation)) {
        const auto names = _frames->get_animation_names();
        _animation = names.empty() ? SpriteFrames::DEFAULT_ANIMATION : names.front();
    }
    // Keeps the position where it can: frame 7 becomes 3 in an animation of four frames. The inner
    // max keeps the upper bound at 0 when there are no frames.
    _frame = std::clamp(_frame, 0, std::max(_frame_count() - 1, 0));
    queue_redraw();
    sprite_frames_changed.emit();
}

const SpriteFrames::Animation* AnimatedSprite2D::_current() const {
    if (!_frames) return nullptr;
    // A failed lookup is cached as null as well, and is repeated only after the name, the frames
    // object or its revision changes.
    if (!_current_known || _current_revision != _frames->revision()) {
        _current_animation = _frames->animation(_animation);
        _current_revision = _frames->revision();
        _current_known = true;
    }
    return _current_animation;
}

int AnimatedSprite2D::_frame_count() const {
    const SpriteFrames::Animation* a = _current();
    return a ? static_cast<int>(a->frames.size()) : 0;
}

void AnimatedSprite2D::set_animation(const std::string& name) {
    // Setting the current name again neither rewinds nor emits anything.
    if (name == _animation) return;
    _animation = name;
    _current_known = false;
    _frame = 0;
    _frame_progress = 0.0;
    queue_redraw();
    animation_changed.emit();
    frame_changed.emit();
}

void AnimatedSprite2D::play(const std::string& name, double custom_speed, bool from_end) {
    const std::string target = name.empty() ? _animation : name;
    _custom_speed = custom_speed;
    if (target != _animation) set_animation(target);
    const int count = _frame_count();
    const SpriteFrames::Animation* current = _current();
    const double fps = current ? current->speed : 0.0;
    // Two negative factors cancel out, so a speed scale of -1 with a custom speed of -1 plays
    // forwards. A zero speed counts as forwards.
    const bool backwards = fps * _speed_scale * _custom_speed < 0.0;
    // from_end starts at the end that playback leaves from: the last frame at full progress when
    // backwards, frame 0 when forwards. Without it, a position in mid-animation is kept, which is
    // how play() resumes after pause().
    if (from_end && count > 0) {
        if (backwards) set_frame_and_progress(count - 1, 1.0);
        else set_frame_and_progress(0, 0.0);
    } else if (count > 0 && !backwards && _frame >= count - 1 && _frame_progress >= 1.0) {
        set_frame_and_progress(0, 0.0);  // replaying a finished animation starts over
    } else if (count > 0 && backwards && _frame <= 0 && _frame_progress <= 0.0) {
        set_frame_and_progress(count - 1, 1.0);
    }
    _playing = true;
    set_process(true);
}

void AnimatedSprite2D::pause() {
    _playing = false;
    set_process(false);
}

void AnimatedSprite2D::stop() {
    pause();
    set_frame_and_progress(0, 0.0);
}

void AnimatedSprite2D::set_frame(int frame) { set_frame_and_progress(frame, 0.0); }

void AnimatedSprite2D::set_frame_progress(double progress) { _frame_progress = std::clamp(progress, 0.0, 1.0); }

void AnimatedSprite2D::set_frame_and_progress(int frame, double progress) {
    const int clamped = std::clamp(frame, 0, std::max(_frame_count() - 1, 0));
    const bool changed = clamped != _frame;
    _frame = clamped;
    _frame_progress = std::clamp(progress, 0.0, 1.0);
    // Progress does not affect the picture, so only a change of frame needs a redraw and a signal.
    if (changed) {
        queue_redraw();
        frame_changed.emit();
    }
}

double AnimatedSprite2D::get_playing_speed() const {
    if (!_playing || !_frames) return 0.0;
    const SpriteFrames::Animation* current = _current();
    return (current ? current->speed : 0.0) * _speed_scale * _custom_speed;
}

void AnimatedSprite2D::_ready() {
    if (!_autoplay.empty() && _frames && _frames->has_animation(_autoplay)) play(_autoplay);
}

void AnimatedSprite2D::_process(double delta) {
    if (_playing && delta > 0.0) _advance(delta);
}

// Spends delta frame by frame, so one long tick can cross several frames. At speed 10 with
// durations of 1, a delta of 0.25 s from the start uses 0.1 s on frame 0, 0.1 s on frame 1 and
// ends halfway through frame 2.
void AnimatedSprite2D::_advance(double delta) {
    double remaining = delta;
    // Each pass either finishes a frame or uses up the time; the cap guards against tiny durations.
    for (int guard = 0; remaining > 0.0 && guard < 10000; ++guard) {
        // Looked up again on each pass, since a handler of the signals below may have changed the
        // animation or the speed.
        const SpriteFrames::Animation* current = _current();
        const int count = current ? static_cast<int>(current->frames.size()) : 0;
        const double speed = current ? current->speed * _speed_scale * _custom_speed : 0.0;
        if (count == 0 || speed == 0.0) return;
        const double frame_duration = _frame >= 0 && _frame < count ? current->frames[_frame].duration : 1.0;
        // The floor keeps the division below finite for a zero duration.
        const double duration = std::max<double>(frame_duration, 1e-6);
        const double rate = std::fabs(speed) / duration;  // progress per second
        const bool loop = current->loop;
        if (speed > 0.0) {
            // A completed frame is turned over at the start of a pass, while time remains. A
            // finished animation therefore rests on its last frame at progress 1.0, the state
            // play() recognises in order to start over.
            if (_frame_progress >= 1.0) {
                if (_frame >= count - 1) {
                    if (!loop) {
                        // Pausing before the signal lets a handler call play() without having it
                        // undone here.
                        pause();
                        animation_finished.emit();
                        return;
                    }
                    _frame = 0;
                    animation_looped.emit();
                } else {
                    ++_frame;
                }
                _frame_progress = 0.0;
                queue_redraw();
                frame_changed.emit();
                // Turning over uses no time but does count towards the guard.
                continue;
            }
            const double step = std::min((1.0 - _frame_progress) / rate, remaining);
            _frame_progress = std::min(1.0, _frame_progress + step * rate);
            remaining -= step;
        } else {
            // The mirror image of the forward branch: progress runs down from 1 to 0, and the
            // previous frame is entered at 1.0.
            if (_frame_progress <= 0.0) {
                if (_frame <= 0) {
                    if (!loop) {
                        pause();
                        animation_finished.emit();
                        return;
                    }
                    _frame = count - 1;
                    animation_looped.emit();
                } else {
                    --_frame;
                }
                _frame_progress = 1.0;
                queue_redraw();
                frame_changed.emit();
                continue;
            }
            const double step = std::min(_frame_progress / rate, remaining);
            _frame_progress = std::max(0.0, _frame_progress - step * rate);
            remaining -= step;
        }
    }
}

TextureRef AnimatedSprite2D::get_frame_texture() const {
    const SpriteFrames::Animation* current = _current();
    if (!current || _frame < 0 || _frame >= static_cast<int>(current->frames.size())) return nullptr;
    return current->frames[_frame].texture;
}

Rect2 AnimatedSprite2D::get_rect() const {
    const TextureRef texture = get_frame_texture();
    return texture ? _rect_of(*texture) : Rect2{};
}

Rect2 AnimatedSprite2D::_rect_of(const Texture2D& texture) const {
    const Vector2 size = texture.get_size();
    Vector2 origin = _offset;
    // Rounding half the size down keeps odd sizes on whole pixels: a width of 25 shifts the origin
    // by 12, not 12.5.
    if (_centered) origin -= (size / 2.0f).floor();
    return {origin, size};
}

void AnimatedSprite2D::_draw() {
    TextureRef texture = get_frame_texture();
    if (!texture) return;
    const Rect2 rect = _rect_of(*texture);
    // get_cull_rect() answers from _drawn, so each draw records its rectangle there, before
    // mirroring.
    _drawn.note(*this, rect);
    draw_texture_rect(std::move(texture), mirrored(rect, _flip_h, _flip_v));
}

}  // namespace engine
