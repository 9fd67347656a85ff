#pragma once
// The session scoreboard (scene scenes/ui/Scoreboard, node UI/Scoreboard): shown
// exactly while the player holds `session_info`. One table sums up the own
// session since the game scene was built (time, level, profession, experience
// and job experience gained, kills, deaths, damage dealt, healing done), a
// second lists the party. It counts from the world's game events and stores
// and sends nothing; the reset button starts a new session.
//   Scoreboard / Window / Column: TitleRow (Title, CloseHint, ResetButton),
//                                 Content (SessionSection, PartySection)

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/ui/scoreboard_links.h"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace game {

class Scoreboard : public engine::Control, public ScoreboardLinks {
public:
    using Value = engine::Value;
    static constexpr engine::Color SECTION_COLOR{0.361f, 0.722f, 0.361f};
    static constexpr engine::Color NAME_COLOR{0.941f, 0.863f, 0.651f};
    static constexpr engine::Color HEADER_COLOR{0.663f, 0.624f, 0.518f};
    static constexpr engine::Color VALUE_COLOR{0.902f, 0.902f, 0.882f};
    static constexpr engine::Color HEADER_BG{0.055f, 0.067f, 0.086f, 1.0f};
    static constexpr engine::Color ROW_BG{0.071f, 0.086f, 0.114f, 0.85f};
    static constexpr engine::Color CELL_BORDER{0.145f, 0.165f, 0.196f};
    static constexpr const char* ACTION = "session_info";
    // A party record is outside input: past this, members are not listed.
    static constexpr std::size_t MAX_PARTY_ROWS = 32;

    Scoreboard();

    void update_stats(const Value& data) override;
    void update_party(const Value& party_data) override;
    void reset_session();
    // One game event of a world update.
    void _on_game_event(const Value& event);

    // --- number formats ---
    [[nodiscard]] static std::string grouped(std::int64_t value);  // 1234567 -> 1,234,567
    [[nodiscard]] static std::string signed_grouped(std::int64_t value);  // +12,500, 0, -300
    [[nodiscard]] static std::string elapsed_text(std::int64_t seconds);  // 01:05, 1:02:05

    [[nodiscard]] std::int64_t kills() const { return _kills; }
    [[nodiscard]] std::int64_t deaths() const { return _deaths; }
    [[nodiscard]] std::int64_t damage_dealt() const { return _damage; }
    [[nodiscard]] std::int64_t healing_done() const { return _healing; }
    [[nodiscard]] std::int64_t level() const { return _level; }
    [[nodiscard]] bool started() const { return _started; }
    [[nodiscard]] int renders() const { return _renders; }
    [[nodiscard]] engine::VBoxContainer* session_section() const { return _session; }
    [[nodiscard]] engine::VBoxContainer* party_section() const { return _party_section; }
    // The texts of a section's table, row by row (the header line first).
    [[nodiscard]] static std::vector<std::vector<std::string>> table_texts(const engine::VBoxContainer* section);

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void _full_render();
    void _render_session();
    void _render_party();
    [[nodiscard]] std::int64_t _elapsed() const;

    double _session_start = 0.0;
    std::int64_t _start_xp = 0, _xp = 0, _start_job_xp = 0, _job_xp = 0;
    std::int64_t _level = 1;
    std::string _profession;
    std::int64_t _kills = 0, _deaths = 0, _damage = 0, _healing = 0;
    Value _party = Value::object();
    std::int64_t _shown_second = -1;
    int _renders = 0;
    bool _started = false;
    bool _ready_done = false;

    engine::Label* _title = nullptr;
    engine::Label* _close_hint = nullptr;
    engine::Button* _reset = nullptr;
    engine::VBoxContainer* _session = nullptr;
    engine::VBoxContainer* _party_section = nullptr;
};

}  // namespace game
