#pragma once
// A view of its own under the tree: draws its subtree (or another view's world)
// into its texture, when its update mode asks for it.

#include <optional>
#include <string>

#include "engine/core/Rect2i.h"
#include "engine/render/Image.h"
#include "engine/render/Viewport.h"

namespace engine {

class SubViewport : public Viewport {
public:
    enum class UpdateMode { DISABLED, ONCE, WHEN_VISIBLE, WHEN_PARENT_VISIBLE, ALWAYS };
    explicit SubViewport(std::string name = "") : Viewport(std::move(name)) {}

    void set_update_mode(UpdateMode mode) { _update_mode = mode; }
    [[nodiscard]] UpdateMode get_update_mode() const { return _update_mode; }
    // Whether the renderer should draw it this frame; a ONCE view turns DISABLED after.
    [[nodiscard]] bool wants_redraw() const;
    void _mark_drawn();
    // Only this part of the picture (its pixels) is read by what samples it: the renderer clears
    // and draws only there, and the rest keeps whatever it held. None: all of it is drawn.
    void set_drawn_part(std::optional<Rect2i> part) { _drawn_part = part; }
    [[nodiscard]] const std::optional<Rect2i>& get_drawn_part() const { return _drawn_part; }
    // Read-back of the last drawn picture.
    [[nodiscard]] Image get_image() const { return get_texture()->get_image(); }
    // The group every sub-view joins, so the renderer finds them without a walk.
    static constexpr const char* GROUP = "__sub_viewports";

protected:
    void _enter_tree() override { add_to_group(GROUP); }

private:
    UpdateMode _update_mode = UpdateMode::WHEN_VISIBLE;
    std::optional<Rect2i> _drawn_part;
};

}  // namespace engine
