#pragma once
// Encodes mono 16-bit samples as an Ogg Vorbis file with libvorbis. The
// stream serial number is given, so the same samples always give the same
// bytes with the same encoder.

#include <cstdint>
#include <string_view>
#include <vector>

namespace content::sounds {

struct OggSettings {
    int sample_rate = 44100;
    float quality = 0.4f;  // libvorbis VBR quality, -0.1 .. 1.0
    std::uint32_t serial = 1;
    std::string_view title;
};

// Empty when the encoder refuses the settings.
[[nodiscard]] std::vector<std::uint8_t> encode_ogg_vorbis(const std::vector<std::int16_t>& mono,
                                                          const OggSettings& settings);

}  // namespace content::sounds
