#pragma once
// Where a HUD window goes when it opens and when the player drops it: the
// five lanes, the free place nearest to where it stands, a side of the window
// it was dropped on, and (when nothing is free or the others already overlap)
// a reflow that moves the other windows aside. Nothing is stored but two
// values on each window node; every placement is solved again from the
// windows' current rectangles and never changes a size. Stateless.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"

namespace engine {
class Control;
class Node;
}  // namespace engine

namespace game::window_docking {

inline constexpr std::string_view GROUP = "dockable_hud_window";
inline constexpr float GAP = 8.0f;
inline constexpr float COMPACT_REFLOW_GAP = 4.0f;
inline constexpr float COLUMN_WIDTH = 200.0f;
inline constexpr double EPSILON = 0.001;
inline constexpr int REFLOW_ATTEMPT_LIMIT = 4096;
inline constexpr const char* META_CLOSING = "_window_docking_closing";
inline constexpr const char* META_OPEN_GENERATION = "_window_docking_open_generation";
inline constexpr int OPEN_LAYOUT_ATTEMPTS = 3;

// Sides of a target window; this order breaks ties.
enum class Side { BELOW = 0, RIGHT = 1, LEFT = 2, ABOVE = 3 };

struct OpenLayoutPlan {
    engine::Vector2 moving_position;
    std::vector<engine::Vector2> peer_positions;  // in peer order
    float gap = 0.0f;
    bool reflowed = false;
};

// What the reflow spent, summed over the searches of one open layout.
struct ReflowCounters {
    long candidate_tests = 0;
    int searches = 0;
    long plans_scored = 0;
};

// --- scene side ---
// `register` in the design; the word is reserved in C++.
void register_window(engine::Control* window);
[[nodiscard]] engine::Control* dockable_owner(engine::Node* element);
void mark_closing(engine::Node* element, bool closing);
[[nodiscard]] bool is_closing(engine::Node* element);
void schedule_opened(engine::Node* element);
void place_opened(engine::Node* element);
void finish_drag(engine::Control* window);

// The window's rectangle as if its scale were 1, and the move of its top-left
// (as measured in `measured`) to `target`.
[[nodiscard]] engine::Rect2 layout_rect(engine::Control* window);
void move_to(engine::Control* window, const engine::Rect2& measured, engine::Vector2 target);
// The other open windows it must keep clear of, in the order of their node paths.
[[nodiscard]] std::vector<engine::Control*> peers_of(engine::Control* window);
// The `snap_hud_panels` test setting, read afresh at each call.
[[nodiscard]] bool snap_enabled();

// --- pure ---
[[nodiscard]] std::array<float, 5> grid_x_positions(float viewport_width, float panel_width);
[[nodiscard]] engine::Rect2 safe_rect(engine::Vector2 viewport_size);
[[nodiscard]] engine::Vector2 resolve_opened(const engine::Rect2& window, const std::vector<engine::Rect2>& peers,
                                             const engine::Rect2& bounds, float viewport_width, bool snap);
[[nodiscard]] OpenLayoutPlan resolve_opened_layout(const engine::Rect2& window, const std::vector<engine::Rect2>& peers,
                                                   const engine::Rect2& bounds, float viewport_width, bool snap,
                                                   ReflowCounters* counters = nullptr);
// `candidates`, when given, is raised by every side and fallback place tested.
[[nodiscard]] engine::Vector2 resolve_drop(const engine::Rect2& moving, engine::Vector2 drop_point,
                                           const std::vector<engine::Rect2>& peers, const engine::Rect2& bounds,
                                           long* candidates = nullptr);
// Where a window dropped at `dropped` (already clamped) ends: a side of the peer
// it overlaps, else with snapping its nearest lane when that is clear, else where it lies.
[[nodiscard]] engine::Vector2 resolve_finish_drag(const engine::Rect2& dropped, engine::Vector2 pointer,
                                                  const std::vector<engine::Rect2>& peers, const engine::Rect2& bounds,
                                                  float viewport_width, bool snap);

}  // namespace game::window_docking
