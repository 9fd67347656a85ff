/*
 * Builds the set of services that live in the scene tree for the whole game and wires together
 * those that need each other. add_autoloads adds them in a deliberate order: basic services, then
 * catalogs and map data, then the network, then the stores that listen to it, and last the notices
 * and sounds. Right after creating a service it plugs in the callbacks that service calls later,
 * among them the two small functions that pass timings on to GameMap. The names given here are
 * also lookup keys, so changing one means changing whoever searches for it.
 */
#include "src/game/autoloads.h"

#include <cmath>

#include "src/map/game_map.h"
#include "src/map/tile_light.h"
#include "src/map/water_effects.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/audio/AudioServer.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/api_service.h"
#include "src/services/auth_service.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/client_update.h"
#include "src/core/config_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/player_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/actions.h"
#include "src/stores/bestiary_state.h"
#include "src/stores/collision_service.h"
#include "src/stores/depot_state.h"
#include "src/ui/drag_manager.h"
#include "src/stores/dungeon_state.h"
#include "src/stores/effects_db.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/friends_state.h"
#include "src/stores/game_sfx.h"
#include "src/core/global.h"
#include "src/stores/guild_state.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/stores/monster_appearance_db.h"
#include "src/stores/outfit_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/quest_state.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/system_notice.h"
#include "src/stores/team_pings.h"
#include "src/ui/toast.h"
#include "src/ui/ui_sound.h"
#include "src/stores/world_clock.h"
#include "src/map/tile_stack.h"
#include "src/world/sprite_object_db.h"
#include "src/world/world_assets.h"

namespace game {

namespace {

// Rounds each booking by itself to whole microseconds: 2.5 becomes 3, and 0.4 becomes 0, so many
// tiny costs can add up to nothing in the tally.
void book_frame_cost(const std::string& kind, double usec) {
    GameMap::note_frame_cost(kind, std::llround(usec));
}

// Same signature as book_frame_cost but a separate GameMap call, so swapping the two in a hook
// compiles and books the time in the wrong place.
void book_frame_detail(const std::string& kind, double usec) {
    GameMap::note_frame_detail(kind, std::llround(usec));
}

}  // namespace

void add_autoloads(engine::SceneTree& tree) {
    tree.add_autoload_new<Log>("Log");
    tree.add_autoload_new<ConfigService>("ConfigService");
    tree.add_autoload_new<engine::AudioServer>(engine::AudioServer::SERVICE_NAME);
    // Ground items compare a reservation with the player_id held here to choose their tint.
    tree.add_autoload_new<Global>("Global");

    tree.add_autoload_new<ItemsDB>("ItemsDB");
    tree.add_autoload_new<EffectsDB>("EffectsDB");
    tree.add_autoload_new<Actions>("Actions");
    // The pointer is kept for the locale source below. That callback asks for the locale each time
    // it is called, so it does not hold on to the language of start-up.
    auto* objects = tree.add_autoload_new<SpriteObjectDB>(std::string(SpriteObjectDB::NODE_NAME));
    // Object names follow the interface language.
    objects->set_locale_source([] { return engine::TranslationServer::get().get_locale(); });
    tree.add_autoload_new<CollisionService>(std::string(CollisionService::NODE_NAME));
    // Ground items register their place in a pile with this service when they settle and follow
    // its tile_changed signal; without it they lie unlifted.
    tree.add_autoload_new<TileStack>(std::string(TileStack::NODE_NAME));
    auto* assets = tree.add_autoload_new<WorldAssets>(std::string(WorldAssets::NODE_NAME));
    // The hooks are matched by position, so their order has to follow the fields of the struct.
    // The second is the same emitter material a lit torch or bonfire puts on its icon.
    assets->set_material_hooks({&WaterEffects::prime_source, &TileLight::emitter_material});

    tree.add_autoload_new<ApiService>("ApiService");
    // Kept for the logout hook below, which is why it is created before that hook is set.
    auto* auth = tree.add_autoload_new<AuthService>("AuthService");
    tree.add_autoload_new<PlayerService>("PlayerService");
    // The session service finds the socket and the lobby by these names when it starts.
    auto* socket = tree.add_autoload_new<WebSocketServiceNew>("WebSocketServiceNew");
    tree.add_autoload_new<ClientUpdate>(std::string(ClientUpdate::NODE_NAME));
    tree.add_autoload_new<PlayerServiceNew>("PlayerServiceNew");
    tree.add_autoload_new<GameSessionServiceNew>("GameSessionServiceNew");
    auto* chat = tree.add_autoload_new<ChatWebSocketService>("ChatWebSocketService");
    // Message handling, socket reading and monster looks are booked in the map's frame-cost tally.
    socket->links.note_frame_cost = &book_frame_cost;
    // Both sockets share one booking function, so their costs land in the same tally, told apart
    // by the kind they pass.
    chat->note_frame_cost = &book_frame_cost;
    // A lost game socket signs the player out.
    socket->links.auth_logout = [auth = engine::ObjectRef<AuthService>(auth)] {
        // The reference is resolved when the socket calls, not when the hook is set: if the
        // sign-in service is already gone, as may happen while the tree is torn down, nothing is
        // called.
        if (AuthService* service = auth.get()) service->logout();
    };

    // Stores hook into the socket's signals when they are ready, so they come after it.
    tree.add_autoload_new<EquipmentManager>("EquipmentManager");
    tree.add_autoload_new<DepotState>("DepotState");
    tree.add_autoload_new<SkillCatalog>("SkillCatalog");
    tree.add_autoload_new<ProfessionCatalog>("ProfessionCatalog");
    tree.add_autoload_new<OutfitDB>("OutfitDB");
    // The hook is set on the pointer the call returns, and it goes to the detail booking, unlike
    // those of the two sockets.
    tree.add_autoload_new<MonsterAppearanceDB>("MonsterAppearanceDB")->note_frame_detail = &book_frame_detail;
    tree.add_autoload_new<QuestState>("QuestState");
    tree.add_autoload_new<GuildState>("GuildState");
    tree.add_autoload_new<FriendsState>("FriendsState");
    tree.add_autoload_new<BestiaryState>("BestiaryState");
    tree.add_autoload_new<DungeonState>("DungeonState");
    tree.add_autoload_new<TeamPings>("TeamPings");
    tree.add_autoload_new<WorldClock>("WorldClock");
    tree.add_autoload_new<DragManager>(std::string(DragManager::NODE_NAME));

    // From here on the names come from each class's own constant, so code that looks a service up
    // by that constant stays in step with it.
    tree.add_autoload_new<Toast>(std::string(Toast::SERVICE_NAME));
    tree.add_autoload_new<SystemNotice>(std::string(SystemNotice::SERVICE_NAME));
    tree.add_autoload_new<UISound>(std::string(UISound::SERVICE_NAME));
    tree.add_autoload_new<GameSFX>(std::string(GameSFX::SERVICE_NAME));
}

}  // namespace game
