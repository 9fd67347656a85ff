/*
 * Passes the bytes of paths ending in lowercase ".wav" or ".ogg" to AudioStream::decode, which
 * chooses the decoder by content, not by suffix.
 */
#include "engine/audio/AudioStreamFormat.h"

#include "engine/audio/AudioStream.h"

namespace engine {

bool AudioStreamFormat::handles(std::string_view path) const {
    return path.ends_with(".wav") || path.ends_with(".ogg");
}

std::shared_ptr<Resource> AudioStreamFormat::decode(const ResourceLoadContext& context) const {
    const std::optional<std::string> bytes = context.read();
    if (!bytes) return nullptr;
    return AudioStream::decode(*bytes);
}

}  // namespace engine
