#include "app/client_services.h"

#include <SDL2/SDL.h>

#include "app/render_setup.h"
#include "engine/core/SceneTree.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/platform/SdlWindowControl.h"
#include "engine/render/Window.h"
#include "engine/ui/Gui.h"
#include "src/game/autoloads.h"
#include "src/singletons/global.h"

namespace client {

struct ClientServices::Parts {
    std::unique_ptr<engine::SdlWindowControl> window_control;
    std::unique_ptr<engine::SdlClipboard> clipboard;
};

ClientServices::ClientServices(engine::SceneTree& tree, Display& display) : _parts(std::make_unique<Parts>()) {
    if (engine::Window* window = display.window()) {
        _parts->window_control = std::make_unique<engine::SdlWindowControl>(window->get_sdl_window());
        engine::SdlWindowControl* control = _parts->window_control.get();
        window->event_observer = [control](const SDL_Event& event) { control->handle_event(event); };
        _parts->clipboard = std::make_unique<engine::SdlClipboard>();
        engine::Gui::of_tree(&tree)->set_clipboard(_parts->clipboard.get());
    }
    game::add_autoloads(tree);
    if (_parts->window_control)
        if (game::Global* global = game::Global::get()) global->set_window(_parts->window_control.get());
}

ClientServices::~ClientServices() = default;

void ClientServices::update() {
    if (_parts->window_control) _parts->window_control->update();
}

}  // namespace client
