/*
 * Holds the id of one voice on a mixer and passes setting changes on to it while it plays. _voice
 * is 0 when there is none: play sets it, and stop or a matching voice_finished clears it. Settings
 * are kept here too, so they apply to the next play.
 */
#include "engine/audio/AudioStreamPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneTree.h"

namespace engine {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

AudioStreamPlayer::~AudioStreamPlayer() {
    stop();
    // Without this the server's signal would still point at a destroyed player.
    if (AudioServer* server = _server.get(); server && _connection) server->voice_finished.disconnect(_connection);
}

void AudioStreamPlayer::set_stream(std::shared_ptr<const AudioStream> stream) {
    stop();
    _stream = std::move(stream);
}

void AudioStreamPlayer::set_volume_db(double db) {
    if (std::isnan(db)) return;
    _volume_db = db;
    if (AudioServer* server = _server.get(); server && _voice) server->set_voice_volume_db(_voice, db);
}

void AudioStreamPlayer::set_pitch_scale(double pitch) {
    // Refuses zero, negative and NaN; a small positive value such as 0.001 is raised to MIN_PITCH.
    if (!(pitch > 0.0)) return;
    _pitch_scale = std::clamp(pitch, AudioServer::MIN_PITCH, AudioServer::MAX_PITCH);
    if (AudioServer* server = _server.get(); server && _voice) server->set_voice_pitch_scale(_voice, _pitch_scale);
}

void AudioStreamPlayer::set_bus(std::string bus) {
    _bus = std::move(bus);
    if (AudioServer* server = _server.get(); server && _voice)
        server->set_voice_bus(_voice, std::max(0, server->get_bus_index(_bus)));
}

AudioServer* AudioStreamPlayer::get_audio_server() const { return _server.get(); }

void AudioStreamPlayer::set_audio_server(AudioServer* server) {
    // Passing null hands the choice back to the tree lookup at the next _enter_tree.
    _explicit_server = server != nullptr;
    connect_server(server);
}

void AudioStreamPlayer::connect_server(AudioServer* server) {
    if (server == _server.get()) return;
    // Must run before _server changes, because the voice id means something only to the old
    // server.
    stop();
    if (AudioServer* old = _server.get(); old && _connection) old->voice_finished.disconnect(_connection);
    _connection = 0;
    _server = server;
    if (server) _connection = server->voice_finished.connect(this, &AudioStreamPlayer::on_voice_finished);
}

void AudioStreamPlayer::_enter_tree() {
    if (_explicit_server) return;
    SceneTree* tree = get_tree();
    connect_server(tree ? dynamic_cast<AudioServer*>(tree->get_autoload(AudioServer::SERVICE_NAME)) : nullptr);
}

void AudioStreamPlayer::_exit_tree() { stop(); }

void AudioStreamPlayer::play(double from_seconds) {
    AudioServer* server = _server.get();
    if (!server || !_stream) return;
    // The old voice's ending is announced later, when _voice already holds the new id, so
    // on_voice_finished ignores it.
    if (_voice) server->stop_voice(_voice);
    AudioServer::VoiceParams params;
    params.bus = std::max(0, server->get_bus_index(_bus));
    params.volume_db = _volume_db;
    params.pitch_scale = _pitch_scale;
    params.from_seconds = from_seconds;
    _voice = server->start_voice(_stream, params);
}

void AudioStreamPlayer::stop() {
    if (AudioServer* server = _server.get(); server && _voice) server->stop_voice(_voice);
    _voice = 0;
}

bool AudioStreamPlayer::is_playing() const {
    AudioServer* server = _server.get();
    return server && _voice && server->is_voice_playing(_voice);
}

double AudioStreamPlayer::get_playback_position() const {
    AudioServer* server = _server.get();
    return server && _voice ? server->get_voice_position(_voice) : 0.0;
}

void AudioStreamPlayer::on_voice_finished(VoiceId voice, bool reached_end) {
    if (voice != _voice || voice == 0) return;
    // Cleared before emitting, so a handler that calls play keeps its new id.
    _voice = 0;
    if (reached_end) finished.emit();
}

}  // namespace engine
