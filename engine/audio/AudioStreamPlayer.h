#pragma once
// A node that plays one sound at a time on a bus, with its own volume (dB)
// and pitch. It finds the mixer as the "AudioServer" service of its tree
// (or the one given with set_audio_server) and stops when it leaves the tree.

#include <memory>
#include <string>

#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioStream.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"

namespace engine {

class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    void set_stream(std::shared_ptr<const AudioStream> stream);
    [[nodiscard]] const std::shared_ptr<const AudioStream>& get_stream() const { return _stream; }
    void set_volume_db(double db);
    [[nodiscard]] double get_volume_db() const { return _volume_db; }
    void set_pitch_scale(double pitch);
    [[nodiscard]] double get_pitch_scale() const { return _pitch_scale; }
    // An unknown bus plays on "Master".
    void set_bus(std::string bus);
    [[nodiscard]] const std::string& get_bus() const { return _bus; }

    // Starts (or restarts) the stream at `from_seconds`; does nothing without a stream or a mixer.
    void play(double from_seconds = 0.0);
    void stop();
    [[nodiscard]] bool is_playing() const;
    [[nodiscard]] double get_playback_position() const;

    void set_audio_server(AudioServer* server);
    [[nodiscard]] AudioServer* get_audio_server() const;

    // The stream played to its end (not emitted for stop() or a cut voice).
    Signal<> finished;

    void _enter_tree() override;
    void _exit_tree() override;

private:
    void connect_server(AudioServer* server);
    void on_voice_finished(VoiceId voice, bool reached_end);

    std::shared_ptr<const AudioStream> _stream;
    double _volume_db = 0.0;
    double _pitch_scale = 1.0;
    std::string _bus = "Master";
    ObjectRef<AudioServer> _server;
    bool _explicit_server = false;
    ConnectionId _connection = 0;
    VoiceId _voice = 0;
};

}  // namespace engine
