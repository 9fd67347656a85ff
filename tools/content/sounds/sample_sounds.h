#pragma once
// Every packaged sound as a file: the interface sounds under
// assets/audio/ui and the world sounds under assets/audio/gameplay, each an
// Ogg Vorbis recording made by the synthesiser. Deterministic: the same build
// yields the same samples and, with the same encoder, the same bytes.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content::sounds {

// Relative path (from the project root) to file contents.
using SoundFiles = std::map<std::string, std::vector<std::uint8_t>>;

struct SoundEntry {
    std::string path;  // relative to the project root, with ".ogg"
    std::vector<std::int16_t> pcm;  // mono at SAMPLE_RATE, what the file encodes
};

// The samples of every packaged sound, in path order.
[[nodiscard]] std::vector<SoundEntry> render_sounds();

[[nodiscard]] std::vector<std::uint8_t> encode_sound(const SoundEntry& entry);

[[nodiscard]] SoundFiles generate_sounds();

// Every folder the generator owns whole; stale files in them are removed when writing.
[[nodiscard]] std::vector<std::string> sound_folders();

}  // namespace content::sounds
