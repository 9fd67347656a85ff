#pragma once
// A decoded sound: 16-bit PCM frames, mono or stereo, at the recording's rate.
// Immutable once made, so voices on the mixer thread share it without locks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Resource.h"

namespace engine {

class AudioStream : public Resource {
public:
    static constexpr int MAX_CHANNELS = 2;
    static constexpr int MAX_SAMPLE_RATE = 384000;
    static constexpr std::size_t MAX_FRAMES = std::size_t{48000} * 60 * 10;  // ten minutes at 48 kHz

    // Null (reason in `error`) for anything that is not a WAV or Ogg Vorbis
    // recording we can play: unknown container, damaged data, too long, more
    // than two channels.
    [[nodiscard]] static std::shared_ptr<AudioStream> decode(std::string_view bytes, std::string* error = nullptr);
    [[nodiscard]] static std::shared_ptr<AudioStream> decode_wav(std::string_view bytes, std::string* error = nullptr);
    [[nodiscard]] static std::shared_ptr<AudioStream> decode_ogg(std::string_view bytes, std::string* error = nullptr);
    // Made in code (tones, tests). Samples are interleaved; a trailing partial frame is dropped.
    [[nodiscard]] static std::shared_ptr<AudioStream> from_samples(int sample_rate, int channels,
                                                                   std::vector<std::int16_t> samples);

    [[nodiscard]] int get_sample_rate() const { return _sample_rate; }
    [[nodiscard]] int get_channels() const { return _channels; }
    [[nodiscard]] std::size_t get_frame_count() const { return _samples.size() / static_cast<std::size_t>(_channels); }
    [[nodiscard]] double get_length() const {
        return static_cast<double>(get_frame_count()) / static_cast<double>(_sample_rate);
    }
    [[nodiscard]] const std::vector<std::int16_t>& samples() const { return _samples; }
    // One channel of one frame as -1..1; mono answers the same for both channels.
    [[nodiscard]] float sample(std::size_t frame, int channel) const {
        const int c = _channels == 1 ? 0 : channel;
        return static_cast<float>(_samples[frame * static_cast<std::size_t>(_channels) + c]) * (1.0f / 32768.0f);
    }

    AudioStream(int sample_rate, int channels, std::vector<std::int16_t> samples);

private:
    int _sample_rate;
    int _channels;
    std::vector<std::int16_t> _samples;
};

}  // namespace engine
