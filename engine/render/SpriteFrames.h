#pragma once
// Named animations, each a list of frames (a texture, usually an atlas region,
// and a relative duration) with a speed in frames per second and a loop flag.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrames {
public:
    struct Frame {
        TextureRef texture;
        float duration = 1.0f;  // relative: 2 shows the frame twice as long
    };
    static constexpr const char* DEFAULT_ANIMATION = "default";

    SpriteFrames();  // holds an empty "default" animation

    void add_animation(std::string_view name);
    [[nodiscard]] bool has_animation(std::string_view name) const;
    void remove_animation(std::string_view name);
    void rename_animation(std::string_view from, std::string_view to);
    [[nodiscard]] std::vector<std::string> get_animation_names() const;  // sorted
    void clear_all();  // back to one empty "default"

    void set_animation_speed(std::string_view name, double fps);
    [[nodiscard]] double get_animation_speed(std::string_view name) const;
    void set_animation_loop(std::string_view name, bool loop);
    [[nodiscard]] bool get_animation_loop(std::string_view name) const;

    // Appends (at < 0) or inserts a frame; creates the animation when missing.
    void add_frame(std::string_view name, TextureRef texture, float duration = 1.0f, int at = -1);
    void set_frame(std::string_view name, int index, TextureRef texture, float duration = 1.0f);
    void remove_frame(std::string_view name, int index);
    void clear(std::string_view name);
    [[nodiscard]] int get_frame_count(std::string_view name) const;
    [[nodiscard]] TextureRef get_frame_texture(std::string_view name, int index) const;
    [[nodiscard]] float get_frame_duration(std::string_view name, int index) const;

    struct Animation {
        double speed = 5.0;
        bool loop = true;
        std::vector<Frame> frames;
    };
    // The animation of that name, or null. The pointer holds while `revision()` does:
    // a player keeps it between frames instead of looking the name up again.
    [[nodiscard]] const Animation* animation(std::string_view name) const { return find(name); }
    // Changes whenever an animation may have been added, removed or renamed.
    [[nodiscard]] std::uint64_t revision() const { return _revision; }

private:
    [[nodiscard]] const Animation* find(std::string_view name) const;
    Animation* find(std::string_view name);

    std::map<std::string, Animation, std::less<>> _animations;
    std::uint64_t _revision = 0;
};

}  // namespace engine
