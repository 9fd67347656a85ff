#pragma once
// A fixed set of players owned by one service (interface sounds, world
// sounds), so a burst never sounds more than `size` voices at once: a new
// sound takes the first idle voice from the rotating index, and when every
// voice is busy it cuts the one whose turn it is.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioStreamPlayer.h"
#include "engine/core/Node.h"

namespace engine {

class AudioVoicePool : public Node {
public:
    static constexpr int MAX_SIZE = 64;

    // Children named `voice_prefix` + 1..size ("UIVoice1"...), all on `bus`.
    AudioVoicePool(std::string name, int size, const std::string& voice_prefix, const std::string& bus);

    // Plays on the chosen voice and returns it; null without a stream or voices.
    AudioStreamPlayer* play(std::shared_ptr<const AudioStream> stream, double volume_db = 0.0, double pitch = 1.0);

    [[nodiscard]] int get_size() const { return static_cast<int>(_voices.size()); }
    [[nodiscard]] int get_playing_count() const;
    [[nodiscard]] int get_next_index() const { return _next; }
    [[nodiscard]] AudioStreamPlayer* get_voice(int index) const;

private:
    std::vector<AudioStreamPlayer*> _voices;  // children, owned by the tree
    int _next = 0;
};

}  // namespace engine
