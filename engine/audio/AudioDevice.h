#pragma once
// Where mixed sound goes. The device pulls stereo float frames from a mix
// callback: an SDL output device does it on its own thread in real time; the
// null device does it when the engine advances it, so playback positions move
// with the (possibly manual) frame clock even on a machine without sound.

#include <functional>
#include <string>

namespace engine {

class AudioDevice {
public:
    using MixCallback = std::function<void(float* stereo_frames, int frame_count)>;

    virtual ~AudioDevice() = default;
    // Starts pulling; the callback may run on another thread until stop() returns.
    virtual void start(MixCallback mix) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual int mix_rate() const = 0;
    [[nodiscard]] virtual bool is_null() const = 0;
    [[nodiscard]] virtual std::string name() const = 0;
    // Called once per frame on the main thread with the frame's time.
    virtual void advance(double /*delta_seconds*/) {}
};

}  // namespace engine
