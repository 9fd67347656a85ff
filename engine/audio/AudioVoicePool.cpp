/*
 * Creates the players once, as child nodes in the constructor, and afterwards only reuses them.
 * play() searches the ring from _next, restarts the player it settles on and moves _next past it,
 * so a returned voice can be restarted by a later play().
 */
#include "engine/audio/AudioVoicePool.h"

#include <algorithm>

namespace engine {

AudioVoicePool::AudioVoicePool(std::string name, int size, const std::string& voice_prefix, const std::string& bus)
    : Node(std::move(name)) {
    const int count = std::clamp(size, 0, MAX_SIZE);
    for (int i = 0; i < count; ++i) {
        auto* voice = add_new<AudioStreamPlayer>(voice_prefix + std::to_string(i + 1));
        voice->set_bus(bus);
        _voices.push_back(voice);
    }
}

AudioStreamPlayer* AudioVoicePool::play(std::shared_ptr<const AudioStream> stream, double volume_db, double pitch) {
    // Leaving early with no voices also keeps the remainders below from dividing by zero.
    if (!stream || _voices.empty()) return nullptr;
    const int size = get_size();
    int chosen = -1;
    for (int k = 0; k < size; ++k) {
        const int i = (_next + k) % size;
        if (!_voices[static_cast<std::size_t>(i)]->is_playing()) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) chosen = _next;  // all busy: cut the voice whose turn it is
    // Steps past the chosen voice rather than by one: with 4 voices, _next 1 and voices 1 and 2
    // busy, voice 3 plays and _next wraps to 0.
    _next = (chosen + 1) % size;

    AudioStreamPlayer* voice = _voices[static_cast<std::size_t>(chosen)];
    voice->stop();
    voice->set_stream(std::move(stream));
    voice->set_volume_db(volume_db);
    voice->set_pitch_scale(pitch);
    voice->play();
    return voice;
}

int AudioVoicePool::get_playing_count() const {
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const AudioStreamPlayer* v) { return v->is_playing(); }));
}

AudioStreamPlayer* AudioVoicePool::get_voice(int index) const {
    return index >= 0 && index < get_size() ? _voices[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace engine
