#pragma once
// The mixer: named buses with volume in dB and mute, and the voices that play
// sounds into them. A process-wide service: added under the root as
// "AudioServer"; players find it there. Buses "Master", "Music" and "Effects"
// exist from the start; every other bus sends into one created before it, so
// the send chain always ends at "Master".
//
// Voices are mixed on the device's thread; every call here belongs to the
// main thread, and finished voices are announced on it (in _process).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Node.h"
#include "engine/core/Signal.h"

namespace engine {

using VoiceId = std::uint64_t;

class AudioServer : public Node {
public:
    static constexpr const char* SERVICE_NAME = "AudioServer";
    static constexpr int DEFAULT_MIX_RATE = 48000;
    static constexpr int MAX_BUSES = 32;
    static constexpr std::size_t MAX_VOICES = 64;  // the oldest voice is cut beyond this
    static constexpr double SILENCE_DB = -80.0;     // at or below: no sound at all
    static constexpr double MAX_VOLUME_DB = 24.0;
    static constexpr double MIN_PITCH = 0.01;
    static constexpr double MAX_PITCH = 16.0;
    static constexpr std::size_t MAX_PENDING_FINISHED = 1024;

    enum class DeviceChoice { AUTO, NULL_DEVICE };

    // AUTO opens the sound output and falls back to the null device when there is none.
    explicit AudioServer(DeviceChoice choice = DeviceChoice::AUTO);
    explicit AudioServer(std::unique_ptr<AudioDevice> device);
    ~AudioServer() override;

    // --- buses ---
    [[nodiscard]] int get_bus_count() const;
    [[nodiscard]] int get_bus_index(std::string_view name) const;  // -1 when absent
    [[nodiscard]] std::string get_bus_name(int bus) const;
    // Appends a bus sending into `send`; -1 when the name exists, the send is unknown or the layout is full.
    int add_bus(std::string name, std::string_view send = "Master");
    void set_bus_volume_db(int bus, double db);
    [[nodiscard]] double get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    [[nodiscard]] bool is_bus_mute(int bus) const;
    // The linear gain a sound on this bus gets: the product of the volumes
    // along its sends to "Master", 0 when any of them is muted.
    [[nodiscard]] double get_bus_gain(int bus) const;

    [[nodiscard]] static double db_to_linear(double db);  // 0 at or below SILENCE_DB
    [[nodiscard]] static double linear_to_db(double linear);  // SILENCE_DB for 0 and below

    // --- voices ---
    struct VoiceParams {
        int bus = 0;
        double volume_db = 0.0;
        double pitch_scale = 1.0;
        double from_seconds = 0.0;
    };
    // 0 when the stream is empty.
    VoiceId start_voice(std::shared_ptr<const AudioStream> stream, VoiceParams params);
    void stop_voice(VoiceId voice);
    [[nodiscard]] bool is_voice_playing(VoiceId voice) const;
    [[nodiscard]] double get_voice_position(VoiceId voice) const;  // seconds into the stream; 0 when gone
    void set_voice_volume_db(VoiceId voice, double db);
    void set_voice_pitch_scale(VoiceId voice, double pitch);
    void set_voice_bus(VoiceId voice, int bus);
    [[nodiscard]] std::size_t get_voice_count() const;
    void stop_all();

    // A voice is over: it reached its end (true), or was stopped or cut for a newer one (false).
    Signal<VoiceId, bool> voice_finished;

    // --- device ---
    [[nodiscard]] bool is_null_device() const { return _device->is_null(); }
    [[nodiscard]] std::string get_device_name() const { return _device->name(); }
    [[nodiscard]] int get_mix_rate() const { return _mix_rate; }
    // Mixes stereo float frames (what the device calls; tests read it directly).
    void mix(float* stereo_out, int frame_count);

    void _process(double delta) override;

private:
    struct Bus {
        std::string name;
        int send = -1;  // -1 for Master
        double volume_db = 0.0;
        bool mute = false;
    };
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioStream> stream;
        int bus = 0;
        double gain = 1.0;
        double pitch = 1.0;
        double position = 0.0;  // in stream frames
        bool done = false;
    };

    void init_layout();
    [[nodiscard]] double bus_gain_locked(int bus) const;
    void note_finished_locked(VoiceId voice, bool reached_end);
    [[nodiscard]] Voice* find_locked(VoiceId voice);
    [[nodiscard]] const Voice* find_locked(VoiceId voice) const;
    [[nodiscard]] bool valid_bus(int bus) const { return bus >= 0 && bus < static_cast<int>(_buses.size()); }

    mutable std::mutex _mutex;  // buses and voices, shared with the mixing thread
    std::vector<Bus> _buses;
    std::vector<Voice> _voices;
    struct Finished {
        VoiceId voice;
        bool reached_end;
    };
    std::vector<Finished> _finished;  // to announce on the main thread
    VoiceId _next_id = 1;
    int _mix_rate = DEFAULT_MIX_RATE;
    std::unique_ptr<AudioDevice> _device;  // stopped before anything above goes
};

}  // namespace engine
