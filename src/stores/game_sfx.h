#pragma once
// World sounds: the outcome of each presented hit, the local character's
// footsteps and drinking a potion. Played on the "Effects" bus through a pool
// of twelve voices, each event with its own cooldown, a random recording that
// never repeats the last one, and a slightly varied pitch.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "src/stores/sound_bank.h"

namespace engine {
class AudioVoicePool;
}

namespace game {

class GameSFX : public engine::Node {
public:
    static constexpr std::string_view SERVICE_NAME = "GameSFX";
    static constexpr int PLAYER_POOL_SIZE = 12;
    static constexpr std::string_view VOICE_PREFIX = "GameplayVoice";
    static constexpr std::string_view BUS = "Effects";
    static constexpr std::string_view IMPACT_DIR = "assets/audio/gameplay/corvel_impact_sounds";
    static constexpr std::string_view RPG_DIR = "assets/audio/gameplay/corvel_rpg_audio";
    static constexpr std::string_view DRINK_DIR = "assets/audio/gameplay/quillfern_drink";
    static constexpr std::string_view OUTCOMES[] = {"miss", "dodge", "block", "critical", "damage"};

    // `seed` picks the recordings and pitches (tests fix it; the client draws one).
    explicit GameSFX(std::uint32_t seed = 0);
    ~GameSFX() override;

    [[nodiscard]] static GameSFX* get();

    // One of OUTCOMES; anything else is logged once per value and plays nothing.
    void play_combat_outcome(std::string_view outcome);
    void play_footstep();
    void play_potion();

    // After every sound that actually starts, with its event name.
    engine::Signal<const std::string&> sfx_played;

    [[nodiscard]] const SoundBank& bank() const { return _bank; }
    [[nodiscard]] engine::AudioVoicePool* voices() const { return _voices; }

    void _ready() override;

private:
    void _play(std::string_view event);

    SoundBank _bank;
    engine::AudioVoicePool* _voices = nullptr;  // child, owned by the tree
    bool _loaded = false;
};

}  // namespace game
