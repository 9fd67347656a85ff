#pragma once
// The push gesture on another character (a remote player or a pushable monster):
// a left press on the character starts it, dragging the pointer 12 px or more
// away shows a guide line toward the neighbouring cell of the push direction
// and the cross pointer, and the left release ends it. The owner sends the push
// request when the release reports a shown line, and treats a release without
// one as a plain click.

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2.h"
#include "engine/render/Line2D.h"

namespace engine {
class InputEvent;
}

namespace game {

class Entity;

class PushGesture {
public:
    static constexpr float LINE_WIDTH = 2.0f;
    static constexpr engine::Color LINE_COLOR{1.0f, 1.0f, 0.0f, 0.7f};
    static constexpr std::string_view LINE_NODE = "PushLine";

    // What a release ended.
    struct Release {
        bool ended = false;     // a gesture was running
        bool line_shown = false;
        int direction = -1;     // the last shown push code 0..7
    };

    // Makes the hidden guide line on `owner` (once; a drag that shows it makes it).
    engine::Line2D* make_line(Entity& owner);
    // A left press on the character at this world point of the pointer.
    void press(engine::Vector2 world_pointer);
    // The pointer moved while the gesture may run.
    void motion(Entity& owner, engine::Vector2 world_pointer);
    Release release(Entity& owner);
    // The owner's input while a gesture runs: a motion moves it, the left release ends it
    // (read at the event's own point: the viewport's last pointer position may lag behind it).
    // Anything else, no gesture, or a world drag under way (which ends a running gesture unsent)
    // gives a release that did not end.
    Release take_input(Entity& owner, const engine::InputEvent& event);

    [[nodiscard]] bool is_dragging_push() const { return _is_dragging_push; }
    [[nodiscard]] bool line_visible() const;
    [[nodiscard]] int push_dir() const { return _push_dir; }
    // Null until a drag first shows the line.
    [[nodiscard]] engine::Line2D* line() const { return _line.get(); }

private:
    static void set_pointer(const Entity& owner, bool cross);

    engine::ObjectRef<engine::Line2D> _line;
    bool _is_dragging_push = false;
    engine::Vector2 _push_press_pos;
    int _push_dir = -1;
};

}  // namespace game
