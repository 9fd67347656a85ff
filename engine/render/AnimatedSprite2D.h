#pragma once
// Plays the named animations of a `SpriteFrames`, one frame at a time, from
// the per-frame callback (the manual clock drives it in tests).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/DrawnBounds.h"
#include "engine/render/Node2D.h"
#include "engine/render/SpriteFrames.h"

namespace engine {

class AnimatedSprite2D : public Node2D {
public:
    explicit AnimatedSprite2D(std::string name = "") : Node2D(std::move(name)) {}

    void set_sprite_frames(std::shared_ptr<SpriteFrames> frames);
    [[nodiscard]] const std::shared_ptr<SpriteFrames>& get_sprite_frames() const { return _frames; }
    // Switches animation (frame back to 0 when it changes).
    void set_animation(const std::string& name);
    [[nodiscard]] const std::string& get_animation() const { return _animation; }
    void set_autoplay(std::string name) { _autoplay = std::move(name); }

    // Plays `name` (the current animation when empty), at custom_speed (negative: backwards).
    void play(const std::string& name = "", double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const std::string& name = "") { play(name, -1.0, true); }
    void pause();
    // Stops and rewinds to the first frame.
    void stop();
    [[nodiscard]] bool is_playing() const { return _playing; }

    void set_frame(int frame);  // resets the progress
    [[nodiscard]] int get_frame() const { return _frame; }
    void set_frame_progress(double progress);
    [[nodiscard]] double get_frame_progress() const { return _frame_progress; }
    void set_frame_and_progress(int frame, double progress);
    void set_speed_scale(double scale) { _speed_scale = scale; }
    [[nodiscard]] double get_speed_scale() const { return _speed_scale; }
    [[nodiscard]] double get_playing_speed() const;
    // The frames of the current animation (0 without frames or without that animation).
    [[nodiscard]] int get_frame_count() const { return _frame_count(); }

    void set_centered(bool centered) { _centered = centered; queue_redraw(); }
    [[nodiscard]] bool is_centered() const { return _centered; }
    void set_offset(Vector2 offset) {
        if (offset == _offset) return;
        _offset = offset;
        queue_redraw();
    }
    [[nodiscard]] Vector2 get_offset() const { return _offset; }
    void set_flip_h(bool flip) { _flip_h = flip; queue_redraw(); }
    [[nodiscard]] bool is_flipped_h() const { return _flip_h; }
    void set_flip_v(bool flip) { _flip_v = flip; queue_redraw(); }
    [[nodiscard]] bool is_flipped_v() const { return _flip_v; }

    // The texture of the frame shown (null without frames).
    [[nodiscard]] TextureRef get_frame_texture() const;
    [[nodiscard]] Rect2 get_rect() const;

    void _ready() override;
    void _process(double delta) override;
    void _draw() override;
    // The drawn rectangle: a view it does not reach skips the sprite.
    [[nodiscard]] std::optional<Rect2> get_cull_rect() const override { return _drawn.get(*this); }

    Signal<> animation_finished;
    Signal<> animation_looped;
    Signal<> animation_changed;
    Signal<> frame_changed;
    Signal<> sprite_frames_changed;

private:
    // The current animation, kept between calls while the frames' revision holds.
    [[nodiscard]] const SpriteFrames::Animation* _current() const;
    [[nodiscard]] int _frame_count() const;
    [[nodiscard]] Rect2 _rect_of(const Texture2D& texture) const;
    void _advance(double delta);

    std::shared_ptr<SpriteFrames> _frames;
    std::string _animation = SpriteFrames::DEFAULT_ANIMATION;
    std::string _autoplay;
    int _frame = 0;
    double _frame_progress = 0.0;
    double _speed_scale = 1.0;
    double _custom_speed = 1.0;
    Vector2 _offset;
    bool _playing = false;
    bool _centered = true;
    bool _flip_h = false;
    bool _flip_v = false;
    DrawnBounds _drawn;
    mutable const SpriteFrames::Animation* _current_animation = nullptr;
    mutable std::uint64_t _current_revision = 0;
    mutable bool _current_known = false;
};

}  // namespace engine
