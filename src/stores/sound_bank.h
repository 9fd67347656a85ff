#pragma once
// The per-event memory shared by the interface and world sound services: the
// recordings of each event, its volume, cooldown and pitch spread, when it last
// started and which recording it used last. It decides whether a request plays
// and with what; the services own the voices that play it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioStream;
}

namespace game {

class SoundBank {
public:
    // IN_TURN: the recordings one after another. RANDOM_NO_REPEAT: any but the last one.
    enum class Order { IN_TURN, RANDOM_NO_REPEAT };

    struct EventDef {
        std::string name;
        std::string dir;                 // packaged folder of the recordings
        std::vector<std::string> files;  // names without the ".ogg"
        double volume_db = 0.0;
        std::int64_t cooldown_ms = 0;
        double pitch_spread = 0.0;  // pitch is uniform in 1 +- spread
    };
    struct Pick {
        std::shared_ptr<const engine::AudioStream> stream;
        double volume_db = 0.0;
        double pitch = 1.0;
        int index = 0;
    };

    SoundBank(Order order, std::uint32_t seed);
    ~SoundBank();

    // Loads the event's recordings from the packaged data; a missing or
    // unreadable one is logged and left out.
    void add_event(const EventDef& def);
    // The same with recordings made elsewhere (tests, generated tones).
    void add_event(const EventDef& def, std::vector<std::shared_ptr<const engine::AudioStream>> recordings);

    // Whether a request for `event` at `now_ms` plays, and with which recording.
    // Nothing plays without recordings or voices, or within the cooldown since
    // the last start; the memory moves only when it plays.
    [[nodiscard]] std::optional<Pick> pick(std::string_view event, std::int64_t now_ms, bool have_voices);

    [[nodiscard]] bool has_event(std::string_view event) const;
    [[nodiscard]] int recording_count(std::string_view event) const;
    [[nodiscard]] int last_index(std::string_view event) const;  // -1 before the first start
    [[nodiscard]] int start_count(std::string_view event) const;
    // The names of every event, in order.
    [[nodiscard]] std::vector<std::string> event_names() const;

    [[nodiscard]] static std::shared_ptr<const engine::AudioStream> load_recording(const std::string& relative);

private:
    struct Event {
        EventDef def;
        std::vector<std::shared_ptr<const engine::AudioStream>> recordings;
        std::optional<std::int64_t> last_start_ms;
        int last_index = -1;
        int starts = 0;
    };
    [[nodiscard]] int next_index(const Event& event);

    Order _order;
    std::mt19937 _rng;
    std::map<std::string, Event, std::less<>> _events;
};

}  // namespace game
