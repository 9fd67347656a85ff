#pragma once
// Notice cards for game events (a level gained, a rare item found, low
// health): each kind of the fixed catalog has a tone, an icon and maybe a
// sound. Notices wait in a queue of at most 12 that drops duplicates, and are
// shown one after another near the bottom of the screen, at most five at a
// time, on five cards built once. A long queue shortens each card's hold.
// Drawn on a canvas layer above the game and the HUD; takes no pointer input.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/render/CanvasLayer.h"

namespace engine {
class Control;
class Timer;
class Tween;
}  // namespace engine

namespace game {

class NoticeCard;
struct NoticeFonts;

class SystemNotice : public engine::CanvasLayer {
public:
    static constexpr std::string_view SERVICE_NAME = "SystemNotice";
    static constexpr int LAYER = 120;  // toasts draw above, on a higher layer
    static constexpr double FADE_IN = 0.15;
    static constexpr double HOLD = 3.0;
    static constexpr double HOLD_MIN = 0.55;
    static constexpr double FADE_OUT = 0.3;
    static constexpr double STAGGER = 0.12;
    static constexpr double RELAYOUT = 0.15;
    static constexpr float LIFT = 8.0f;
    static constexpr int MAX_VISIBLE = 5;
    static constexpr std::size_t MAX_QUEUE = 12;
    static constexpr float LEFT_OF_CENTRE = 310.0f;  // beside a 600-pixel hotbar and a 10-pixel gap
    static constexpr float EDGE_GAP = 10.0f;         // kept free at the right edge of a narrow screen
    static constexpr float FIRST_SLOT_BOTTOM = 100.0f;
    static constexpr float SLOT_SPACING = 6.0f;

    SystemNotice();
    ~SystemNotice() override;

    [[nodiscard]] static SystemNotice* get();
    // The interface face and the icon font, read once for every window that draws with them:
    // the running service's, else one set shared while any caller holds it (reading them takes a while).
    [[nodiscard]] static std::shared_ptr<const NoticeFonts> fonts();

    // Queues a notice; parameters are texts and numbers (a non-list counts as none).
    void show_notice(std::string_view kind, const engine::Value& params = engine::Value::array());

    [[nodiscard]] std::vector<std::string> visible_kinds() const;
    [[nodiscard]] engine::Color tone_of(std::string_view kind) const;
    [[nodiscard]] std::string icon_of(std::string_view kind) const;
    [[nodiscard]] static double hold_for(std::string_view kind, std::size_t waiting);
    [[nodiscard]] static std::string title_key(std::string_view kind);
    [[nodiscard]] static std::string body_key(std::string_view kind);
    // The bottom edge of slot i, as a negative offset from the bottom of the screen.
    [[nodiscard]] static float slot_bottom(int slot);
    // The cards' left edge from the centre of a screen this wide: beside the hotbar, moved left only
    // as far as keeps the whole card on a narrower screen, and centred where even that cannot.
    [[nodiscard]] static float left_of_centre(float screen_width);

    // --- looked at by tests and the HUD ---
    [[nodiscard]] std::size_t waiting_count() const { return _queue.size(); }
    [[nodiscard]] std::vector<std::string> waiting_kinds() const;
    [[nodiscard]] NoticeCard* card(int index) const;  // the pool, 0..4
    [[nodiscard]] NoticeCard* visible_card(int index) const;  // oldest first
    // The hold the visible card at `index` was given.
    [[nodiscard]] double visible_hold(int index) const;

    void _ready() override;

private:
    struct Entry {
        std::uint64_t id = 0;
        std::string kind;
        engine::Value params;
        NoticeCard* card = nullptr;
        double hold = HOLD;
        std::shared_ptr<engine::Tween> anim;
    };

    [[nodiscard]] bool _is_duplicate(const Entry& entry) const;
    void _pump();
    void _admit_one();
    void _expire(std::uint64_t id);
    void _relayout();
    void _render(const Entry& entry);
    void _play_sound(std::string_view kind) const;
    [[nodiscard]] NoticeCard* _free_card() const;
    void _place(NoticeCard* card, float bottom) const;
    void _fit_to_width();

    engine::Control* _root = nullptr;
    std::vector<NoticeCard*> _cards;  // the pool, children of _root
    std::vector<Entry> _visible;      // oldest first
    std::deque<Entry> _queue;         // oldest first
    engine::Timer* _stagger = nullptr;
    std::shared_ptr<engine::Tween> _layout_anim;
    std::shared_ptr<const NoticeFonts> _fonts;
    std::uint64_t _next_id = 1;
};

}  // namespace game
