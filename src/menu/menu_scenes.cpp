/*
 * Ties the screens before the game together by their scene paths. Compile-time checks make sure
 * that the path one screen keeps for another equals that screen's own path, so a renamed scene
 * stops the build instead of failing at a scene change. At start-up the screens are then
 * registered under those same paths.
 */
#include "src/menu/menu_scenes.h"

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "src/menu/character_creation.h"
#include "src/menu/character_switch.h"
#include "src/menu/login_screen.h"
#include "src/menu/player_select.h"
#include "src/menu/register_screen.h"
#include "src/menu/updater.h"
#include "src/services/web_socket_service_new.h"

namespace game {

// A lost game socket goes back to the login screen by this path.
static_assert(LoginScreen::SCENE == WebSocketServiceNew::LOGIN_SCENE);
static_assert(PlayerSelect::LOGIN_SCENE == LoginScreen::SCENE);
static_assert(LoginScreen::PLAYER_SELECT_SCENE == PlayerSelect::SCENE);
static_assert(LoginScreen::REGISTER_SCENE == RegisterScreen::SCENE);
static_assert(RegisterScreen::LOGIN_SCENE == LoginScreen::SCENE);
static_assert(PlayerSelect::CREATION_SCENE == CharacterCreation::SCENE);
static_assert(CharacterCreation::LOGIN_SCENE == LoginScreen::SCENE);
static_assert(CharacterCreation::PLAYER_SELECT_SCENE == PlayerSelect::SCENE);

namespace {
template <class Screen>
void register_screen(engine::SceneTree& tree) {
    // The tree gets a factory, not a screen: each call builds a new one and hands over its
    // ownership.
    tree.register_scene(std::string(Screen::SCENE), [] { return std::make_unique<Screen>(); });
}
}  // namespace

void register_menu_scenes(engine::SceneTree& tree) {
    register_screen<LoginScreen>(tree);
    register_screen<PlayerSelect>(tree);
    register_screen<Updater>(tree);
    register_screen<RegisterScreen>(tree);
    register_screen<CharacterCreation>(tree);
    CharacterSwitch::watch(tree);
}

}  // namespace game
