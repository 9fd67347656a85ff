#pragma once
// A real sound output through SDL's audio subsystem (stereo float at 48 kHz;
// SDL converts for the hardware). `open` answers null when there is no usable
// output, or when SDL's dummy or disk driver was chosen (CI), so the caller can
// fall back to the null device.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
public:
    [[nodiscard]] static std::unique_ptr<SdlAudioDevice> open(int mix_rate = 48000, std::string* error = nullptr);
    ~SdlAudioDevice() override;

    void start(MixCallback mix) override;
    void stop() override;
    [[nodiscard]] int mix_rate() const override { return _rate; }
    [[nodiscard]] bool is_null() const override { return false; }
    [[nodiscard]] std::string name() const override { return _name; }

private:
    SdlAudioDevice() = default;
    static void callback(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t _device = 0;
    int _rate = 48000;
    std::string _name;
    MixCallback _mix;
};

}  // namespace engine
