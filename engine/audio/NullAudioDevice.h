#pragma once
// The device used when no sound output exists (CI, a headless run): mixes and
// discards, driven by the frame clock.

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
public:
    static constexpr int CHUNK_FRAMES = 1024;
    static constexpr double MAX_STEP_SECONDS = 1.0;  // a stalled frame does not mix minutes at once

    explicit NullAudioDevice(int mix_rate = 48000) : _rate(mix_rate) {}
    void start(MixCallback mix) override { _mix = std::move(mix); }
    void stop() override { _mix = nullptr; }
    [[nodiscard]] int mix_rate() const override { return _rate; }
    [[nodiscard]] bool is_null() const override { return true; }
    [[nodiscard]] std::string name() const override { return "null"; }
    void advance(double delta_seconds) override;

private:
    int _rate;
    MixCallback _mix;
    double _pending_frames = 0.0;
    std::vector<float> _scratch;
};

}  // namespace engine
