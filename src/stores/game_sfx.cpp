/*
 * Maps game events to recordings and plays them through a pool of voices. The constructor creates
 * the pool, and _ready fills the sound bank with the event table, so sounds can be picked only
 * after it has run. The public play methods all end in _play, which asks the bank for a recording
 * and hands it to the pool.
 */
#include "src/stores/game_sfx.h"
#include "src/core/autoload.h"

#include <algorithm>

#include "engine/audio/AudioVoicePool.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Random.h"
#include "src/core/log.h"

namespace game {

namespace {

// The fixed "00" gives three digits only for counts up to 10: a count of 5 yields endings 000 to
// 004.
std::vector<std::string> numbered(std::string_view prefix, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(std::string(prefix) + "00" + std::to_string(i));
    return names;
}

std::vector<std::string> footsteps() {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("footstep0" + std::to_string(i));
    return names;
}

std::vector<SoundBank::EventDef> events() {
    const std::string impact(GameSFX::IMPACT_DIR), rpg(GameSFX::RPG_DIR), drink(GameSFX::DRINK_DIR);
    // The event names are the lookup keys: they must match the entries of OUTCOMES and the names
    // that play_footstep and play_potion pass.
    return {
        {"damage", impact, numbered("impactPunch_medium_", 5), -12.0, 25, 0.04},
        {"critical", impact, numbered("impactPunch_heavy_", 5), -9.0, 35, 0.035},
        {"miss", rpg, {"knifeSlice", "knifeSlice2"}, -15.0, 70, 0.025},
        {"dodge", rpg, {"cloth1", "cloth2", "cloth3", "cloth4"}, -15.0, 70, 0.025},
        {"block", impact, numbered("impactPlate_medium_", 5), -12.0, 55, 0.025},
        {"footstep", rpg, footsteps(), -18.0, 140, 0.04},
        {"potion", drink, {"drink-drinking-liquid"}, -10.0, 250, 0.02},
    };
}

}  // namespace

// Seed 0 means "draw one"; any other value goes to the bank unchanged.
GameSFX::GameSFX(std::uint32_t seed)
    : Node(std::string(SERVICE_NAME)),
      _bank(SoundBank::Order::RANDOM_NO_REPEAT, seed ? seed : engine::Random::uniform(0xFFFFFFFFu) + 1u) {
    _voices = add_new<engine::AudioVoicePool>("Voices", PLAYER_POOL_SIZE, std::string(VOICE_PREFIX), std::string(BUS));
}

GameSFX::~GameSFX() = default;

GameSFX* GameSFX::get() { return autoload_as<GameSFX>(SERVICE_NAME); }

void GameSFX::_ready() {
    // Keeps a second _ready from adding the events again.
    if (_loaded) return;
    for (const auto& def : events()) _bank.add_event(def);
    _loaded = true;
}

void GameSFX::play_combat_outcome(std::string_view outcome) {
    if (std::find(std::begin(OUTCOMES), std::end(OUTCOMES), outcome) == std::end(OUTCOMES)) {
        const std::string value(outcome);
        if (Log* log = Log::get()) log->warn_once("sfx_outcome:" + value, "sfx_outcome_unknown", {{"outcome", value}});
        return;
    }
    _play(outcome);
}

void GameSFX::play_footstep() { _play("footstep"); }
void GameSFX::play_potion() { _play("potion"); }

void GameSFX::_play(std::string_view event) {
    // The bank is also told whether any voice exists. When it returns no pick, nothing plays and
    // sfx_played stays silent.
    const auto pick = _bank.pick(event, static_cast<std::int64_t>(engine::Clock::ticks_msec()),
                                 _voices && _voices->get_size() > 0);
    if (!pick) return;
    _voices->play(pick->stream, pick->volume_db, pick->pitch);
    sfx_played.emit(std::string(event));
}

}  // namespace game
