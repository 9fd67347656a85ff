/*
 * Events are registered by name with their decoded recordings, and a request for a name is either
 * refused or answered with one recording, its volume and a pitch. A pick goes through the refusals
 * first, then chooses an index, then stores the start time and index by which the next request is
 * judged. Random order and pitch draw from one generator, so the seed and the sequence of calls
 * together fix the results.
 */
#include "src/stores/sound_bank.h"

#include "engine/audio/AudioStream.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "src/core/log.h"

namespace game {

SoundBank::SoundBank(Order order, std::uint32_t seed) : _order(order), _rng(seed) {}
SoundBank::~SoundBank() = default;

std::shared_ptr<const engine::AudioStream> SoundBank::load_recording(const std::string& relative) {
    // Stays the logged reason when the path is not found or the bytes cannot be read; decode gets
    // its address to report its own.
    std::string error = "missing";
    std::shared_ptr<const engine::AudioStream> stream;
    if (const auto path = engine::Paths::data_path(relative)) {
        if (const auto bytes = engine::Files::read_bytes(*path)) {
            stream = engine::AudioStream::decode(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
        }
    }
    if (!stream) {
        if (Log* log = Log::get()) log->warn("sound_unavailable", {{"path", relative}, {"reason", error}});
    }
    return stream;
}

void SoundBank::add_event(const EventDef& def) {
    std::vector<std::shared_ptr<const engine::AudioStream>> recordings;
    for (const std::string& file : def.files) {
        // A file that fails to load is skipped, so indices count loaded recordings: with the
        // second of three missing, index 1 is the third file.
        if (auto stream = load_recording(def.dir + "/" + file + ".ogg")) recordings.push_back(std::move(stream));
    }
    add_event(def, std::move(recordings));
}

void SoundBank::add_event(const EventDef& def, std::vector<std::shared_ptr<const engine::AudioStream>> recordings) {
    Event event;
    event.def = def;
    event.recordings = std::move(recordings);
    // Registering a name again replaces the whole entry, so its cooldown, last index and start
    // count begin anew.
    _events.insert_or_assign(def.name, std::move(event));
}

// Needs at least one recording, as the count is a divisor; pick checks that first.
int SoundBank::next_index(const Event& event) {
    const int count = static_cast<int>(event.recordings.size());
    if (_order == Order::IN_TURN) return (event.last_index + 1) % count;
    if (count == 1) return 0;
    int index = std::uniform_int_distribution<int>(0, count - 1)(_rng);
    // Drawing the last index again adds a step of 1 to count - 1, which cannot lead back to it:
    // with 3 recordings and last 2, steps 1 and 2 give 0 and 1. The others stay equally likely.
    if (index == event.last_index) index = (index + std::uniform_int_distribution<int>(1, count - 1)(_rng)) % count;
    return index;
}

std::optional<SoundBank::Pick> SoundBank::pick(std::string_view name, std::int64_t now_ms, bool have_voices) {
    const auto found = _events.find(name);
    if (found == _events.end()) return std::nullopt;
    Event& event = found->second;
    if (event.recordings.empty() || !have_voices) return std::nullopt;
    // Never played: counts as started one cooldown before time zero, so it plays.
    const std::int64_t last = event.last_start_ms.value_or(-event.def.cooldown_ms);
    // With a cooldown of 100 and a start at 500, 599 is refused and 600 plays.
    if (now_ms - last < event.def.cooldown_ms) return std::nullopt;

    Pick pick;
    pick.index = next_index(event);
    pick.stream = event.recordings[static_cast<std::size_t>(pick.index)];
    pick.volume_db = event.def.volume_db;
    if (event.def.pitch_spread > 0.0) {
        pick.pitch = std::uniform_real_distribution<double>(1.0 - event.def.pitch_spread,
                                                            1.0 + event.def.pitch_spread)(_rng);
    }
    event.last_start_ms = now_ms;
    event.last_index = pick.index;
    ++event.starts;
    return pick;
}

bool SoundBank::has_event(std::string_view name) const { return _events.find(name) != _events.end(); }

int SoundBank::recording_count(std::string_view name) const {
    const auto found = _events.find(name);
    return found == _events.end() ? 0 : static_cast<int>(found->second.recordings.size());
}

int SoundBank::last_index(std::string_view name) const {
    const auto found = _events.find(name);
    return found == _events.end() ? -1 : found->second.last_index;
}

int SoundBank::start_count(std::string_view name) const {
    const auto found = _events.find(name);
    return found == _events.end() ? 0 : found->second.starts;
}

std::vector<std::string> SoundBank::event_names() const {
    std::vector<std::string> names;
    for (const auto& [name, event] : _events) names.push_back(name);
    return names;
}

}  // namespace game
