/*
 * Runs a plan of monster waves, one event at a time. start has read_plan check the wire plan,
 * stores it and announces the first wave; after that tick drives the phases, from COUNTDOWN to
 * FIGHT and on to the next wave's countdown, until finish clears up and returns to IDLE. next_wave
 * hurries this along, while stop and the owner's leaving cut it short. _out pairs every spawned
 * entity with its wave, and the world is asked for their presence each time, so deaths need no
 * callback but tick has to be called regularly.
 */
#include "server/game/event_runner.h"

#include <algorithm>

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Cells farther out than this lie on no map; clamped first so no conversion overflows.
constexpr std::int64_t FAR_CELL = 1'000'000;
// Floors get a tighter bound than x and y. Passing it does not prove that a cell exists:
// checks.on_map decides that.
constexpr std::int64_t FAR_FLOOR = 64;

std::string trimmed(std::string_view text) {
    // Only ASCII blanks are listed, and no byte of a multi-byte UTF-8 character equals one, so
    // trimming cannot cut a character in half.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool has_control(std::string_view text) {
    // Where char is signed, UTF-8 bytes above 0x7f are negative; without the cast they would pass
    // for control characters.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Control characters become blanks: the texts are shown on one announcement.
std::string plain(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

// A null text is fine because messages are optional. Another type or malformed UTF-8 fails just
// like an overlong text, so the caller reports the same refusal for all of them.
bool text_fits(const Value& v, std::size_t limit) {
    if (v.is_null()) return true;
    if (!v.is_string()) return false;
    const std::optional<std::size_t> n = EventRunner::characters(v.get_ref<const std::string&>());
    return n && *n <= limit;
}

// A coordinate within `far` (a missing one is 0), truncated to a whole cell; none for anything else.
std::optional<std::int32_t> coordinate(const Value& placement, const char* key, std::int64_t far) {
    const Value& v = val::get(placement, key);
    if (v.is_null()) return 0;
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!(d >= -static_cast<double>(far) && d <= static_cast<double>(far))) return std::nullopt;  // NaN too
    // Truncates toward zero: 3.9 becomes 3 and -0.5 becomes 0. The range test has to come first,
    // as converting a double that does not fit is undefined.
    return static_cast<std::int32_t>(d);
}

}  // namespace

std::string EventRunner::action_of(std::string_view command) {
    constexpr std::string_view PREFIX = "event_";
    // \"event_stop\" and \"stop\" both give \"stop\"; the prefix is removed once at most.
    if (command.substr(0, PREFIX.size()) == PREFIX) command.remove_prefix(PREFIX.size());
    return std::string(command);
}

// Counts UTF-8 characters rather than bytes, so limits treat all scripts alike. Gives none when
// the byte pattern is broken.
std::optional<std::size_t> EventRunner::characters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: for 0xC3 0xA9, 0xC3 >> 5 is 6, so two bytes
        // count as one character. A continuation byte in lead position gives 0 and is refused.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // The second test keeps the loop below from reading past the end when a character is cut
        // off.
        if (length == 0 || i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return std::nullopt;
        i += length;
        ++count;
    }
    return count;
}

// Gives either a finished plan or the reason for refusing it. The checks run one kind at a time
// over all waves, so their order decides which reason a plan with several faults gets.
std::variant<EventRunner::Plan, std::string> EventRunner::read_plan(const Value& wire, std::int64_t caller_map,
                                                                   const Checks& checks) {
    const Value& waves = val::get(wire, "waves");
    if (!waves.is_array() || waves.empty()) return std::string("no_waves");
    if (waves.size() > MAX_WAVES) return std::string("too_many_waves");
    const Value& name = val::get(wire, "name");
    if (!name.is_string()) return std::string("bad_name");
    const std::string shown = trimmed(name.get_ref<const std::string&>());
    const std::optional<std::size_t> name_length = characters(shown);
    // Control characters make a name invalid, whereas in messages they are turned into blanks
    // further down.
    if (shown.empty() || !name_length || *name_length > MAX_NAME || has_control(shown)) return std::string("bad_name");
    if (!text_fits(val::get(wire, "end_message"), MAX_MESSAGE)) return std::string("message_too_long");
    // Waves that are not objects are passed over here and refused by the next loop as
    // \"empty_wave\".
    for (const Value& wave : waves)
        if (wave.is_object() && !text_fits(val::get(wave, "message"), MAX_MESSAGE)) return std::string("message_too_long");
    for (const Value& wave : waves)
        if (!wave.is_object() || !val::get(wave, "monsters").is_array() || val::get(wave, "monsters").empty())
            return std::string("empty_wave");
    // Indexing \"monsters\" directly relies on the loop above, which proved it a non-empty array
    // in every wave; the later loops rely on it too.
    for (const Value& wave : waves)
        if (wave["monsters"].size() > MAX_WAVE_MONSTERS) return std::string("too_many_monsters");
    for (const Value& wave : waves) {
        const Value& delay = val::get(wave, "delay_seconds");
        if (delay.is_null()) continue;  // the default
        if (!val::is_whole_number(delay)) return std::string("bad_delay");
        const std::int64_t seconds = val::get_int(wave, "delay_seconds", -1);
        // 0 is allowed and means that the wave comes without a countdown.
        if (seconds < 0 || seconds > MAX_DELAY_S) return std::string("bad_delay");
    }
    for (const Value& wave : waves)
        for (const Value& placement : wave["monsters"]) {
            const Value& id = val::get(placement, "monster_id");
            // Without a known_monster callback every id counts as unknown.
            if (!id.is_string() || !checks.known_monster || !checks.known_monster(id.get<std::string>()))
                return std::string("unknown_monster");
        }
    if (val::get_int(wire, "map_id") != caller_map) return std::string("wrong_map");
    // Built in a local, so a refusal over a cell further down leaves the runner's own plan
    // untouched.
    Plan plan;
    plan.name = shown;
    plan.map_id = caller_map;
    plan.end_message = plain(val::get_string(wire, "end_message"));
    for (const Value& wave : waves) {
        Wave w;
        w.message = plain(val::get_string(wave, "message"));
        w.delay_s = val::get_int(wave, "delay_seconds", DEFAULT_DELAY_S);
        for (const Value& placement : wave["monsters"]) {
            const std::optional<std::int32_t> x = coordinate(placement, "x", FAR_CELL), y = coordinate(placement, "y", FAR_CELL),
                                              z = coordinate(placement, "z", FAR_FLOOR);
            // A coordinate that cannot be read gets the same answer as a cell off the map.
            if (!x || !y || !z || !checks.on_map || !checks.on_map({*x, *y, *z})) return std::string("wrong_map");
            w.monsters.push_back({placement["monster_id"].get<std::string>(), {*x, *y, *z}});
        }
        plan.waves.push_back(std::move(w));
    }
    return plan;
}

std::string EventRunner::start(const Value& wire_plan, const Caller& caller, const Checks& checks, std::int64_t owner,
                               std::int64_t channel, std::int64_t now_ms) {
    if (!caller.in_world) return "no_character";
    if (caller.in_dungeon) return "dungeon";
    // Tested before the plan is read, so a second start cannot disturb the event under way.
    if (running()) return "already_running";
    std::variant<Plan, std::string> read = read_plan(wire_plan, caller.map_id, checks);
    if (const std::string* refused = std::get_if<std::string>(&read)) return *refused;
    _plan = std::move(std::get<Plan>(read));
    _owner = owner;
    _channel = channel;
    announce_wave(0, now_ms);
    tick(now_ms);  // a wave without delay comes at once
    return {};
}

// During a countdown this brings the wave at once. During a fight it announces the next wave
// without waiting for survivors, who stay in the world, or ends the event if this was the last.
std::string EventRunner::next_wave(std::int64_t now_ms) {
    if (!running()) return "no_event";
    forget_gone();
    if (_phase == Phase::COUNTDOWN) {
        bring_wave(now_ms);
    } else if (_wave + 1 >= _plan.waves.size()) {
        finish("end");
        return {};
    } else {
        // Survivors count against the cap: with 30 standing and 20 to come, a cap below 50
        // refuses. Refusing here keeps the current fight as it is, where bring_wave would cut the
        // wave short.
        if (standing() + _plan.waves[_wave + 1].monsters.size() > MAX_STANDING) return "queue_full";
        announce_wave(_wave + 1, now_ms);
    }
    // Brings an announced wave that has no delay, or moves on if the wave just brought has nothing
    // alive.
    tick(now_ms);
    return {};
}

std::string EventRunner::stop() {
    if (!running()) return "no_event";
    finish("stopped");
    return {};
}

void EventRunner::left(std::int64_t character) {
    if (running() && character == _owner) finish("stopped");
}

void EventRunner::tick(std::int64_t now_ms) {
    if (!running()) return;
    forget_gone();
    // Falls through to the fight check below, so a wave of which nothing could be spawned counts
    // as beaten in the same call.
    if (_phase == Phase::COUNTDOWN && now_ms >= _due_ms) bring_wave(now_ms);
    if (_phase != Phase::FIGHT) return;
    // Looks at the current wave alone: stragglers from one that next_wave skipped past do not hold
    // up the event.
    const std::size_t alive = alive_of_wave();
    if (alive == 0) {
        if (_wave + 1 >= _plan.waves.size()) {
            finish("end");
            return;
        }
        announce_wave(_wave + 1, now_ms);
        // The nested call ends because each level moves on by one wave and the last wave leads to
        // finish.
        if (now_ms >= _due_ms) tick(now_ms);  // the next wave has no delay
        return;
    }
    // State goes out only when the number changes, not on every tick.
    if (alive != _alive) {
        _alive = alive;
        tell_state(now_ms);
    }
}

Value EventRunner::state(std::int64_t now_ms) const {
    if (!running()) return {{"phase", ""}, {"name", ""}, {"wave", 0}, {"waves", 0}, {"starts_in", 0}, {"alive", 0}, {"total", 0}};
    const std::int64_t left_ms = _phase == Phase::COUNTDOWN ? std::max<std::int64_t>(0, _due_ms - now_ms) : 0;
    // Seconds are rounded up, so the countdown shows 0 only when the time is up: 2,001 ms gives 3,
    // 2,000 gives 2 and 1 gives 1.
    return {{"phase", _phase == Phase::COUNTDOWN ? "countdown" : "fight"},
            {"name", _plan.name},
            {"wave", static_cast<std::int64_t>(_wave + 1)},
            {"waves", static_cast<std::int64_t>(_plan.waves.size())},
            {"starts_in", (left_ms + 999) / 1000},
            {"alive", static_cast<std::int64_t>(_phase == Phase::FIGHT ? _alive : 0)},
            {"total", static_cast<std::int64_t>(_phase == Phase::FIGHT ? _total : 0)}};
}

// Sets the wave and its countdown but spawns nothing, even with a delay of 0. Callers follow it
// with a tick for that case.
void EventRunner::announce_wave(std::size_t index, std::int64_t now_ms) {
    _wave = index;
    _phase = Phase::COUNTDOWN;
    const Wave& wave = _plan.waves[index];
    // A delay of 10 announced at 5,000 falls due at 15,000.
    _due_ms = now_ms + wave.delay_s * 1000;
    _total = _alive = 0;
    tell("gm_event_announce", {{"kind", "wave"},
                               {"text", wave.message},
                               {"name", _plan.name},
                               {"wave", static_cast<std::int64_t>(index + 1)},
                               {"waves", static_cast<std::int64_t>(_plan.waves.size())},
                               {"starts_in", wave.delay_s}});
    tell_state(now_ms);
}

void EventRunner::bring_wave(std::int64_t now_ms) {
    _phase = Phase::FIGHT;
    _total = 0;
    for (const Placement& p : _plan.waves[_wave].monsters) {
        // At the cap the rest of the wave is dropped, not kept for later.
        if (standing() >= MAX_STANDING) break;
        // _total counts what really appeared: of 10 planned monsters with 2 that found no place,
        // it says 8.
        if (const std::optional<std::int64_t> id = _world.spawn(p.monster_id, p.cell)) {
            _out.emplace_back(*id, _wave);
            ++_total;
        }
    }
    _alive = alive_of_wave();
    tell_state(now_ms);
}

void EventRunner::finish(const char* kind) {
    // Survivors and corpses alike: nothing of the event stays in the world.
    for (const auto& [id, wave] : _out)
        if (_world.presence(id) != World::Presence::GONE) _world.remove(id);
    _out.clear();
    // A stopped event is announced with an empty text; the plan's end message is kept for a proper
    // end.
    const std::string text = std::string(kind) == "end" ? _plan.end_message : std::string();
    tell("gm_event_announce", {{"kind", kind}, {"text", text}, {"name", _plan.name}});
    // Written out by hand because state knows just the countdown, fight and idle forms. Both
    // messages must go out before the reset below, which wipes the name and the wave count they
    // carry.
    tell("gm_event_state", {{"phase", kind}, {"name", _plan.name}, {"wave", static_cast<std::int64_t>(_wave + 1)},
                            {"waves", static_cast<std::int64_t>(_plan.waves.size())}, {"starts_in", 0}, {"alive", 0},
                            {"total", 0}});
    _phase = Phase::IDLE;
    _plan = {};
    _owner = 0;
    _total = _alive = 0;
}

void EventRunner::forget_gone() {
    // Drops only what is GONE. A corpse keeps its entry so that finish can still remove it.
    std::erase_if(_out, [this](const auto& entry) { return _world.presence(entry.first) == World::Presence::GONE; });
}

// Counts the living of all waves, for the cap. With 3 left of an earlier wave and 4 of the current
// one this gives 7, while alive_of_wave gives 4.
std::size_t EventRunner::standing() const {
    return static_cast<std::size_t>(std::count_if(_out.begin(), _out.end(), [this](const auto& entry) {
        return _world.presence(entry.first) == World::Presence::ALIVE;
    }));
}

std::size_t EventRunner::alive_of_wave() const {
    return static_cast<std::size_t>(std::count_if(_out.begin(), _out.end(), [this](const auto& entry) {
        return entry.second == _wave && _world.presence(entry.first) == World::Presence::ALIVE;
    }));
}

void EventRunner::tell_state(std::int64_t now_ms) { tell("gm_event_state", state(now_ms)); }

}  // namespace lw
