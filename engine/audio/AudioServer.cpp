/*
 * Mixes playing voices into interleaved stereo for an output device and reports when they end.
 * Calls from the game change buses and voices under one mutex; the device's callback, mix, takes
 * the same mutex, resamples the live voices, scales them by their bus chain and sums them. A voice
 * that is stopped or runs out is flagged done and queued, and _process later erases it and emits
 * voice_finished with the mutex released. Methods ending in _locked expect the caller to hold the
 * mutex, while those that take it themselves must not be called with it held.
 */
#include "engine/audio/AudioServer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Messages.h"

namespace engine {

namespace {

std::unique_ptr<AudioDevice> open_device(AudioServer::DeviceChoice choice) {
    if (choice == AudioServer::DeviceChoice::AUTO) {
        if (auto device = SdlAudioDevice::open(AudioServer::DEFAULT_MIX_RATE)) return device;
        Messages::print("audio: no output device, sound is off");
    }
    return std::make_unique<NullAudioDevice>(AudioServer::DEFAULT_MIX_RATE);
}

}  // namespace

AudioServer::AudioServer(DeviceChoice choice) : AudioServer(open_device(choice)) {}

AudioServer::AudioServer(std::unique_ptr<AudioDevice> device)
    : Node(SERVICE_NAME), _device(device ? std::move(device) : std::make_unique<NullAudioDevice>()) {
    // The callback may run on another thread as soon as start is called, so the rate that mix
    // divides by and the bus list must be in place first.
    _mix_rate = _device->mix_rate();
    init_layout();
    set_process(true);
    set_process_mode(ProcessMode::ALWAYS);  // sound goes on while the game is paused
    _device->start([this](float* out, int frames) { mix(out, frames); });
}

// The callback captures this, so the device has to stop calling mix before the members are
// destroyed.
AudioServer::~AudioServer() { _device->stop(); }

void AudioServer::init_layout() {
    // Master must stay at index 0: unknown buses fall back to 0, and its send of -1 is what ends
    // the walk in bus_gain_locked.
    _buses.push_back({"Master", -1, 0.0, false});
    _buses.push_back({"Music", 0, 0.0, false});
    _buses.push_back({"Effects", 0, 0.0, false});
}

// ---------------------------------------------------------------- buses

double AudioServer::db_to_linear(double db) {
    if (!(db > SILENCE_DB)) return 0.0;  // also NaN
    // 20 dB gives 10, -20 dB gives 0.1, and anything above 24 dB is held at about 15.85.
    return std::pow(10.0, std::min(db, MAX_VOLUME_DB) / 20.0);
}

double AudioServer::linear_to_db(double linear) {
    if (!(linear > 0.0)) return SILENCE_DB;
    // 0.5 gives about -6.02 dB; 0.00001 would be -100 dB and is raised to -80.
    return std::max(SILENCE_DB, 20.0 * std::log10(linear));
}

int AudioServer::get_bus_count() const {
    std::lock_guard lock(_mutex);
    return static_cast<int>(_buses.size());
}

int AudioServer::get_bus_index(std::string_view name) const {
    std::lock_guard lock(_mutex);
    for (std::size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string AudioServer::get_bus_name(int bus) const {
    std::lock_guard lock(_mutex);
    return valid_bus(bus) ? _buses[static_cast<std::size_t>(bus)].name : std::string{};
}

int AudioServer::add_bus(std::string name, std::string_view send) {
    // get_bus_index locks the mutex itself, and std::mutex is not recursive, so both lookups have
    // to come before the lock below.
    const int send_index = get_bus_index(send);
    if (name.empty() || send_index < 0 || get_bus_index(name) >= 0) return -1;
    std::lock_guard lock(_mutex);
    // mix keeps its gains in a fixed array of MAX_BUSES, so this limit also bounds the writes
    // there.
    if (_buses.size() >= static_cast<std::size_t>(MAX_BUSES)) return -1;
    _buses.push_back({std::move(name), send_index, 0.0, false});
    return static_cast<int>(_buses.size()) - 1;
}

void AudioServer::set_bus_volume_db(int bus, double db) {
    std::lock_guard lock(_mutex);
    // std::clamp would let a NaN through, and it would then be stored as the volume.
    if (!valid_bus(bus) || std::isnan(db)) return;
    _buses[static_cast<std::size_t>(bus)].volume_db = std::clamp(db, SILENCE_DB, MAX_VOLUME_DB);
}

double AudioServer::get_bus_volume_db(int bus) const {
    std::lock_guard lock(_mutex);
    return valid_bus(bus) ? _buses[static_cast<std::size_t>(bus)].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    std::lock_guard lock(_mutex);
    if (valid_bus(bus)) _buses[static_cast<std::size_t>(bus)].mute = mute;
}

bool AudioServer::is_bus_mute(int bus) const {
    std::lock_guard lock(_mutex);
    return valid_bus(bus) && _buses[static_cast<std::size_t>(bus)].mute;
}

double AudioServer::get_bus_gain(int bus) const {
    std::lock_guard lock(_mutex);
    return bus_gain_locked(bus);
}

double AudioServer::bus_gain_locked(int bus) const {
    if (!valid_bus(bus)) bus = 0;
    double gain = 1.0;
    // Sends only point at earlier buses, so the walk ends at Master.
    for (int at = bus; at >= 0; at = _buses[static_cast<std::size_t>(at)].send) {
        const Bus& b = _buses[static_cast<std::size_t>(at)];
        if (b.mute) return 0.0;
        // Decibels add up while linear gains multiply: Music at -20 dB into Master at -20 dB gives
        // 0.1 * 0.1 = 0.01, the same as -40 dB.
        gain *= db_to_linear(b.volume_db);
    }
    return gain;
}

// ---------------------------------------------------------------- voices

void AudioServer::note_finished_locked(VoiceId voice, bool reached_end) {
    // Announced at the next frame; without frames (no tree) the oldest notes go.
    if (_finished.size() >= MAX_PENDING_FINISHED) _finished.erase(_finished.begin());
    // Only queued here, because the caller holds the mutex and may be the mixing thread; _process
    // does the emitting.
    _finished.push_back({voice, reached_end});
}

// A done voice counts as gone even while it is still in the vector. The pointer is good only under
// the lock and until _voices is next changed.
AudioServer::Voice* AudioServer::find_locked(VoiceId voice) {
    for (Voice& v : _voices)
        if (v.id == voice && !v.done) return &v;
    return nullptr;
}

const AudioServer::Voice* AudioServer::find_locked(VoiceId voice) const {
    for (const Voice& v : _voices)
        if (v.id == voice && !v.done) return &v;
    return nullptr;
}

VoiceId AudioServer::start_voice(std::shared_ptr<const AudioStream> stream, VoiceParams params) {
    // 0 can stand for "no voice" because _next_id starts at 1.
    if (!stream || stream->get_frame_count() == 0) return 0;
    std::lock_guard lock(_mutex);
    // Ended voices leave before the count, so they never cause a live one to be cut.
    std::erase_if(_voices, [](const Voice& v) { return v.done; });
    if (_voices.size() >= MAX_VOICES) {  // cut the oldest
        // Voices are appended and erasing keeps their order, so the front one is the oldest.
        note_finished_locked(_voices.front().id, false);
        _voices.erase(_voices.begin());
    }
    Voice v;
    v.id = _next_id++;
    v.bus = valid_bus(params.bus) ? params.bus : 0;
    v.gain = db_to_linear(std::clamp(std::isnan(params.volume_db) ? 0.0 : params.volume_db, SILENCE_DB, MAX_VOLUME_DB));
    v.pitch = std::clamp(std::isnan(params.pitch_scale) ? 1.0 : params.pitch_scale, MIN_PITCH, MAX_PITCH);
    const double from = std::isfinite(params.from_seconds) ? std::max(0.0, params.from_seconds) : 0.0;
    // Position counts stream frames: 2.5 s at 44100 Hz is frame 110250. A start past the end is
    // held at the frame count, and the next mix then reports the voice as having reached its end.
    v.position = std::min(from * stream->get_sample_rate(), static_cast<double>(stream->get_frame_count()));
    v.stream = std::move(stream);
    _voices.push_back(std::move(v));
    return _voices.back().id;
}

void AudioServer::stop_voice(VoiceId voice) {
    std::lock_guard lock(_mutex);
    if (Voice* v = find_locked(voice)) {
        v->done = true;
        note_finished_locked(voice, false);
    }
}

void AudioServer::stop_all() {
    std::lock_guard lock(_mutex);
    for (Voice& v : _voices) {
        // A voice that is already done was queued when it ended; checking first keeps it from
        // being announced twice.
        if (!v.done) note_finished_locked(v.id, false);
        v.done = true;
    }
}

bool AudioServer::is_voice_playing(VoiceId voice) const {
    std::lock_guard lock(_mutex);
    return find_locked(voice) != nullptr;
}

double AudioServer::get_voice_position(VoiceId voice) const {
    std::lock_guard lock(_mutex);
    const Voice* v = find_locked(voice);
    return v ? v->position / v->stream->get_sample_rate() : 0.0;
}

void AudioServer::set_voice_volume_db(VoiceId voice, double db) {
    std::lock_guard lock(_mutex);
    if (Voice* v = find_locked(voice); v && !std::isnan(db)) v->gain = db_to_linear(db);
}

void AudioServer::set_voice_pitch_scale(VoiceId voice, double pitch) {
    std::lock_guard lock(_mutex);
    if (Voice* v = find_locked(voice); v && !std::isnan(pitch)) v->pitch = std::clamp(pitch, MIN_PITCH, MAX_PITCH);
}

void AudioServer::set_voice_bus(VoiceId voice, int bus) {
    std::lock_guard lock(_mutex);
    if (Voice* v = find_locked(voice)) v->bus = valid_bus(bus) ? bus : 0;
}

std::size_t AudioServer::get_voice_count() const {
    std::lock_guard lock(_mutex);
    return static_cast<std::size_t>(std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return !v.done; }));
}

// ---------------------------------------------------------------- mixing

void AudioServer::mix(float* out, int frame_count) {
    if (frame_count <= 0) return;
    // Voices add into the buffer, so it has to start from silence.
    std::fill(out, out + static_cast<std::size_t>(frame_count) * 2, 0.0f);
    std::lock_guard lock(_mutex);
    std::array<double, MAX_BUSES> bus_gains{};  // no allocation on the device's thread
    // Gains are worked out once per call, so a volume or mute change is heard from the next buffer
    // on.
    for (std::size_t b = 0; b < _buses.size(); ++b) bus_gains[b] = bus_gain_locked(static_cast<int>(b));

    for (Voice& v : _voices) {
        if (v.done) continue;
        const AudioStream& s = *v.stream;
        const std::size_t frames = s.get_frame_count();
        // Stream frames to move per output frame: 44100 Hz into 48000 Hz at pitch 1 is 0.91875,
        // and at pitch 2 it is 1.8375.
        const double step = v.pitch * s.get_sample_rate() / _mix_rate;
        const auto gain = static_cast<float>(v.gain * bus_gains[static_cast<std::size_t>(v.bus)]);
        for (int i = 0; i < frame_count; ++i) {
            if (v.position >= static_cast<double>(frames)) break;
            const auto at = static_cast<std::size_t>(v.position);
            const auto frac = static_cast<float>(v.position - static_cast<double>(at));
            // The last frame blends with itself: with 100 frames, position 99.5 reads frame 99
            // twice instead of going past the end.
            const std::size_t next = std::min(at + 1, frames - 1);
            // A silent voice skips the sampling but still advances, so it is at the right place
            // when unmuted and ends on time.
            if (gain != 0.0f) {
                for (int c = 0; c < 2; ++c) {
                    const float a = s.sample(at, c);
                    const float b = s.sample(next, c);
                    // Linear interpolation: at position 10.25 with a = 0.2 and b = 0.6 the value
                    // is 0.3 before gain.
                    out[2 * i + c] += (a + (b - a) * frac) * gain;
                }
            }
            v.position += step;
        }
        // Tested after the loop, so a voice that uses up its last frame exactly at the end of the
        // buffer finishes in this call.
        if (v.position >= static_cast<double>(frames)) {
            v.position = static_cast<double>(frames);
            v.done = true;
            note_finished_locked(v.id, true);
        }
    }
    // Limits the sum, not the single voices: two at 0.8 make 1.6, which becomes 1.0.
    for (int i = 0; i < frame_count * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioServer::_process(double delta) {
    // Called without the lock, since a device that calls mix from advance would otherwise deadlock
    // on it.
    _device->advance(delta);
    std::vector<Finished> finished;
    {
        std::lock_guard lock(_mutex);
        finished.swap(_finished);
        std::erase_if(_voices, [](const Voice& v) { return v.done; });
    }
    // Emitted unlocked from a local list, so a handler can start or stop voices, which takes the
    // mutex and may queue new endings for the next frame.
    for (const Finished& f : finished) voice_finished.emit(f.voice, f.reached_end);
}

}  // namespace engine
