#include "engine/audio/SdlAudioDevice.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <SDL.h>

#include "engine/core/Messages.h"
#include "engine/platform/SdlQuitAtExit.h"

namespace engine {
namespace {

// ALSA prints its own errors straight to stderr: eight lines on every start of a machine without
// a sound card. While SDL probes for a device they are expected and dropped (the caller says in
// one line that sound is off); once a device is open they are the engine's warnings.
std::atomic<bool> alsa_probing{false};

void route_alsa_error(const char* file, int line, const char* function, int err, const char* format, ...) {
    (void)file;
    (void)line;
    (void)function;
    if (alsa_probing.load()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = std::string("audio: ") + text;
    if (err != 0) message += std::string(": ") + snd_strerror(err);
    Messages::warning(message);
}

// Routes ALSA's printer for the time of a probe, and keeps it routed afterwards.
class AlsaProbe {
public:
    AlsaProbe() {
        snd_lib_error_set_handler(&route_alsa_error);
        alsa_probing = true;
    }
    ~AlsaProbe() { alsa_probing = false; }
    AlsaProbe(const AlsaProbe&) = delete;
    AlsaProbe& operator=(const AlsaProbe&) = delete;
};

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(int mix_rate, std::string* error) {
    const auto fail = [error](std::string why) -> std::unique_ptr<SdlAudioDevice> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    const AlsaProbe probe;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    sdl_quit_at_exit();
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string_view driver_name = driver ? driver : "";
    if (driver_name.empty() || driver_name == "dummy" || driver_name == "disk") {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no sound output (driver '" + std::string(driver_name) + "')");
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = mix_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = device.get();
    device->_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts for the hardware
    if (device->_device == 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    device->_rate = mix_rate;
    device->_name = "sdl:" + std::string(driver_name);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::start(MixCallback mix) {
    SDL_LockAudioDevice(_device);
    _mix = std::move(mix);
    SDL_UnlockAudioDevice(_device);
    SDL_PauseAudioDevice(_device, 0);
}

void SdlAudioDevice::stop() {
    SDL_PauseAudioDevice(_device, 1);
    SDL_LockAudioDevice(_device);
    _mix = nullptr;
    SDL_UnlockAudioDevice(_device);
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (device->_mix) {
        device->_mix(reinterpret_cast<float*>(stream), frames);
    } else {
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
    }
}

}  // namespace engine
