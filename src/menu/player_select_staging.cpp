// Character select after the spawn answer: the rest of the world warm-up
// frame by frame, then the game built under this screen, which moves into a
// cover layer of the game until the game reports its entry finished. A game
// scene that cannot be staged, and overlay mode, change the scene instead.

#include <algorithm>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/CanvasLayer.h"
#include "engine/ui/ColorRect.h"
#include "engine/render/Viewport.h"
#include "src/menu/entry_progress.h"
#include "src/menu/player_select.h"
#include "src/map/atmosphere_noise.h"
#include "src/map/staged_entry_scene.h"
#include "src/core/log.h"
#include "src/ui/components/pregame_footer.h"
#include "src/ui/components/window_frame.h"
#include "src/world/world_assets.h"

namespace game {

namespace {
WorldAssets* world_assets(engine::SceneTree* tree) {
    return tree ? dynamic_cast<WorldAssets*>(tree->get_autoload(WorldAssets::NODE_NAME)) : nullptr;
}

// Whether the screen hides all of the window: its own opaque backdrop shows (not in overlay mode).
bool hides_the_window(const engine::Control& screen) {
    const auto* back = dynamic_cast<const engine::ColorRect*>(screen.find_child("Background", false));
    return back && back->is_visible() && back->get_color().a >= 1.0f && back->get_modulate().a >= 1.0f &&
           screen.get_modulate().a >= 1.0f;
}
}  // namespace

void PlayerSelect::_advance(double fraction, const std::string& message) {
    if (!_entry) return;
    _entry->advance(fraction);
    _footer->set_progress(_entry->value() * 100.0, message);
}

void PlayerSelect::_step(const std::string& stage, const std::string& message) {
    if (!_entry) return;
    _entry->enter(stage);
    _footer->set_progress(_entry->value() * 100.0, message);
}

std::string PlayerSelect::_assets_text() const {
    const WorldAssets* assets = world_assets(get_tree());
    return engine::tr(assets && assets->tileset_progress() < 1.0 ? "PS_LOADING_WORLD" : "PS_PREPARING_GAME");
}

void PlayerSelect::_log_timing() {
    if (!_entry) return;
    engine::Value record = _entry->finish();
    record["player"] = engine::val::get_string(selected_player, "name");
    record["channel_id"] = selected_channel_id;
    if (Log* log = Log::get()) log->info("world_entry_timing", record);
    _entry.reset();
}

void PlayerSelect::_go_to_game() {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    // Made aside while the world warms up, so that the map's first fog does not make them.
    AtmosphereNoise::prepare();
    if (is_overlay) {
        _log_timing();
        show_status(engine::tr("PS_LOADING_MAP"), StatusState::SUCCESS, true);
        // One frame so the text is drawn, then the game builds its view at once.
        tree->create_timer(0.0)->timeout.connect(this, [this] {
            _clean_up();
            if (engine::SceneTree* t = get_tree()) t->change_scene_to_file(GAME_SCENE);
        });
        return;
    }
    _stage("assets", _assets_text(), StatusState::SUCCESS);
    WorldAssets* assets = world_assets(tree);
    if (assets) assets->set_hurry(true);
    _assets_at_start = assets ? assets->progress() : 1.0;
    _warm_up.restart();
    _phase = EntryPhase::WARMING;
    set_process(true);
}

void PlayerSelect::_process(double delta) {
    if (_phase == EntryPhase::WARMING) {
        WorldAssets* assets = world_assets(get_tree());
        if (assets && !assets->is_ready()) {
            _advance((assets->progress() - _assets_at_start) / std::max(0.001, 1.0 - _assets_at_start), _assets_text());
            return;
        }
        // The world's programs warm up behind these frames; a first world frame that built
        // them would stall for as long as they take.
        if (_warm_up.still(get_tree(), delta)) return;
        if (assets) assets->set_hurry(false);
        _step("scene", engine::tr("PS_PREPARING_GAME"));
        // One frame so that the text is on screen before the long step.
        _phase = EntryPhase::BEFORE_INSTANCE;
        return;
    }
    // The game's nodes are made on one frame and enter the tree (their start-up) on the
    // next: each is a long step of its own.
    if (_phase == EntryPhase::BEFORE_INSTANCE) {
        _phase = EntryPhase::BEFORE_ENTER;
        _made_game = _make_game_scene();
        return;
    }
    if (_phase == EntryPhase::BEFORE_ENTER) {
        _phase = EntryPhase::NONE;
        set_process(false);
        _build_game_under_this_screen(std::move(_made_game));
    }
}

std::unique_ptr<engine::Node> PlayerSelect::_make_game_scene() const {
    engine::SceneTree* tree = get_tree();
    if (!tree) return nullptr;
    WorldAssets* assets = world_assets(tree);
    WorldAssets::SceneFactory factory = assets ? assets->game_scene() : WorldAssets::SceneFactory{};
    return factory ? factory() : tree->instantiate(GAME_SCENE);
}

void PlayerSelect::_build_game_under_this_screen(std::unique_ptr<engine::Node> made) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    auto* staged = dynamic_cast<StagedEntryScene*>(made.get());
    if (!staged) {
        // A game scene that cannot be built under a cover is entered directly.
        _log_timing();
        _clean_up();
        tree->change_scene_to_file(GAME_SCENE);
        return;
    }
    engine::Node* game = made.get();
    staged->set_staged_entry(true);
    staged->entry_progressed_signal().connect(this, [this](float fraction) { _advance(fraction); });
    staged->entry_map_built_signal().connect(this, [this] { _step("view", engine::tr("PS_ENTERING_WORLD")); });
    staged->entry_finished_signal().connect(this, &PlayerSelect::_finish_entry);
    auto entered = std::make_shared<engine::ConnectionId>(0);
    *entered = game->tree_entered.connect(game, [game, entered] {
        game->tree_entered.disconnect(*entered);
        if (engine::SceneTree* t = game->get_tree()) t->set_current_scene(game);
    });

    // Out of the tree while the game starts up under it.
    _moving = true;
    std::unique_ptr<engine::Node> self = get_parent()->remove_child(this);
    tree->get_root()->add_child(std::move(made));
    if (!game->is_inside_tree() || game->is_queued_for_deletion()) {
        // The game's start-up found no player or no connection and left for the login screen.
        _moving = false;
        _entry.reset();
        tree->call_deferred([held = std::make_shared<std::unique_ptr<engine::Node>>(std::move(self))] { held->reset(); });
        return;
    }
    auto* cover = game->add_new<engine::CanvasLayer>(std::string(COVER_NAME));
    cover->set_layer(COVER_LAYER);
    cover->add_child(std::move(self));
    _moving = false;
    _covering_game = true;
    // The world is drawn unseen under this screen, which hides it whole: its pictures and kept
    // geometry still get ready, without the cost of pixels nobody sees.
    if (hides_the_window(*this))
        if (engine::Viewport* view = engine::Viewport::of_tree(tree)) view->set_opaque_cover(cover);
    if (WindowFrame* frame = WindowFrame::get()) frame->set_menu_cover(COVER_LAYER);
    _step("map", engine::tr("PS_LOADING_MAP"));
}

void PlayerSelect::_finish_entry() {
    _log_timing();
    // The cover goes at the end of the frame, this screen inside it.
    if (engine::Node* cover = get_parent(); cover && cover->get_name() == COVER_NAME) cover->queue_free();
}

}  // namespace game
