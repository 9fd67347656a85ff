/*
 * Binds each interface scene path to a factory for the widget class behind it. All entries go
 * through one small template, so an entry is just a class and a path constant, and no path is
 * spelled out here.
 */
#include "src/ui/game_interface_scenes.h"

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/library_panel.h"
#include "src/ui/overlays/death_screen.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/overlays/gm_event_overlay.h"
#include "src/ui/overlays/invite_notification.h"
#include "src/ui/overlays/pause_menu.h"
#include "src/ui/hud/scoreboard.h"
#include "src/ui/overlays/settings_menu.h"
#include "src/ui/overlays/watch_overlay.h"
#include "src/ui/overlays/interactive_object_tooltip.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/outfit_panel.h"
#include "src/ui/overlays/profession_chooser.h"

namespace game {

namespace {
// T must be constructible without arguments, as the factory passes none. The factory captures
// nothing, so it stays valid after this call returns, and each run hands a new instance to its
// caller.
template <class T>
void add(engine::SceneTree& tree, std::string_view path) {
    tree.register_scene(std::string(path), [] { return std::make_unique<T>(); });
}
}  // namespace

void register_game_interface_scenes(engine::SceneTree& tree) {
    add<HUD>(tree, HudLinks::SCENE);
    add<DeathScreen>(tree, DeathScreenView::SCENE);
    add<PauseMenu>(tree, PauseMenuLinks::SCENE);
    add<SettingsMenu>(tree, SettingsMenu::SCENE);
    add<Scoreboard>(tree, ScoreboardLinks::SCENE);
    add<WatchOverlay>(tree, WatchOverlay::SCENE);
    add<GMEventOverlay>(tree, GMEventOverlay::SCENE);
    add<GMEventGhosts>(tree, GMEventGhosts::SCENE);
    add<NPCDialog>(tree, NPCDialogView::SCENE);
    add<InviteNotification>(tree, InviteNotificationLinks::SCENE);
    // The path constant comes from HoverCardView, while the class built is
    // InteractiveObjectTooltip.
    add<InteractiveObjectTooltip>(tree, HoverCardView::SCENE);
    add<OutfitPanel>(tree, OutfitPanel::SCENE);
    add<LibraryPanel>(tree, LibraryPanel::SCENE);
    add<ProfessionChooser>(tree, ProfessionChooser::SCENE);
}

}  // namespace game
