#include "app/client_services.h"

#include <SDL2/SDL.h>

#include "app/render_setup.h"
#include "app/window_frame_setup.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/platform/SdlClipboard.h"
#include "engine/platform/SdlCursorControl.h"
#include "engine/platform/SdlUrlOpener.h"
#include "engine/platform/SdlWindowControl.h"
#include "engine/render/Window.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/Gui.h"
#include "src/game/autoloads.h"
#include "src/core/global.h"
#include "src/services/patch_loader.h"
#include "src/world/world_assets.h"

namespace client {

struct ClientServices::Parts {
    std::unique_ptr<engine::SdlWindowControl> window_control;
    std::unique_ptr<engine::SdlClipboard> clipboard;
    std::unique_ptr<engine::SdlCursorControl> cursor;
    std::unique_ptr<engine::SdlUrlOpener> url_opener;
    engine::ObjectRef<engine::Gui> gui;  // the tree outlives these services; the Gui may not
    std::unique_ptr<engine::FontLibrary> fonts;
};

ClientServices::ClientServices(engine::SceneTree& tree, Display& display) : _parts(std::make_unique<Parts>()) {
    if (engine::Window* window = display.window()) {
        _parts->window_control = std::make_unique<engine::SdlWindowControl>(window->get_sdl_window());
        _parts->window_control->set_max_fps(_parts->window_control->default_max_fps());  // the first frames come before the settings
        engine::SdlWindowControl* control = _parts->window_control.get();
        window->event_observer = [control](const SDL_Event& event) { control->handle_event(event); };
        _parts->clipboard = std::make_unique<engine::SdlClipboard>();
        engine::Gui* gui = engine::Gui::of_tree(&tree);
        gui->set_clipboard(_parts->clipboard.get());
        _parts->cursor = std::make_unique<engine::SdlCursorControl>();
        gui->set_cursor_control(_parts->cursor.get());
        _parts->gui = gui;
    }
    // First of all services: a patch pack beside the executable is mounted before anything loads.
    const game::PatchLoader* patch = tree.add_autoload_new<game::PatchLoader>(std::string(game::PatchLoader::NODE_NAME));
    // Every control of the interface writes with the packaged face unless its theme says otherwise.
    _parts->fonts = std::make_unique<engine::FontLibrary>(patch->files());
    if (auto font = _parts->fonts->font(engine::FontLibrary::DEFAULT_FONT))
        engine::Gui::of_tree(&tree)->set_default_theme(engine::make_default_theme(font));
    game::add_autoloads(tree);
    if (auto* assets = dynamic_cast<game::WorldAssets*>(tree.get_autoload(game::WorldAssets::NODE_NAME)))
        assets->set_files(&patch->files());
    // The window's own frame, before the first screen, for the life of the process.
    add_window_frame(tree, _parts->window_control.get());
    if (_parts->window_control)
        if (game::Global* global = game::Global::get()) {
            global->set_window(_parts->window_control.get());
            _parts->url_opener = std::make_unique<engine::SdlUrlOpener>();
            global->set_url_opener(_parts->url_opener.get());
        }
}

ClientServices::~ClientServices() {
    // The tree goes after these services: nothing in its teardown may reach the freed cursor,
    // clipboard or window control.
    if (engine::Gui* gui = _parts->gui.get()) {
        if (gui->get_cursor_control() == _parts->cursor.get()) gui->set_cursor_control(nullptr);
        if (_parts->clipboard) gui->set_clipboard(nullptr);
    }
    if (_parts->window_control)
        if (game::Global* global = game::Global::get()) {
            global->set_window(nullptr);
            global->set_url_opener(nullptr);
        }
}

int ClientServices::frame_cap() const {
    return _parts->window_control ? _parts->window_control->get_max_fps() : engine::WindowControl::FALLBACK_MAX_FPS;
}

void ClientServices::update() {
    if (_parts->window_control) _parts->window_control->update();
}

}  // namespace client
