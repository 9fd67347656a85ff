#pragma once
// A test scene that shows the whole window look at once, for captures and
// for eyeballing art: a solid and a light window with their title bars, a
// skinned dialog, every button look in every state, tabs, section, well and
// rows, the three pixel bars at several fills and widths, a tooltip, status
// labels and a list of conditions in their display order.
//   client --headless-render --scene scenes/test/WindowLook --capture look.png --frames 2

#include <memory>
#include <string_view>

#include "engine/ui/Control.h"

namespace engine {
class SceneTree;
}

namespace game {

struct NoticeFonts;

class WindowLookGallery : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/test/WindowLook";

    WindowLookGallery();
    ~WindowLookGallery() override;

    static void register_scene(engine::SceneTree& tree);

    void _ready() override;

private:
    std::shared_ptr<const NoticeFonts> _fonts;  // the notice service's set: one copy of the font files
};

}  // namespace game
