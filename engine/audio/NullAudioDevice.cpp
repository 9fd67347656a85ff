/*
 * Turns elapsed time into whole stereo frames and pulls them through the mix callback in chunks,
 * carrying the fraction of a frame over to the next call.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

void NullAudioDevice::advance(double delta_seconds) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!_mix || !(delta_seconds > 0.0)) return;
    _pending_frames += std::min(delta_seconds, MAX_STEP_SECONDS) * _rate;
    auto frames = static_cast<long>(std::floor(_pending_frames));
    _pending_frames -= static_cast<double>(frames);
    _scratch.resize(static_cast<std::size_t>(CHUNK_FRAMES) * 2);
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<long>(frames, CHUNK_FRAMES));
        _mix(_scratch.data(), chunk);
        frames -= chunk;
    }
}

}  // namespace engine
