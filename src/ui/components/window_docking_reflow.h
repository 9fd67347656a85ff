#pragma once
// The reflow search of the open layout: for each place the opening window
// may take, the other windows are re-placed depth first with backtracking
// under one budget of candidate tests, every complete plan is scored and the
// best one held is returned. Pure; called only by resolve_opened_layout.

#include <array>
#include <optional>
#include <vector>

#include "src/ui/components/docking_geometry.h"
#include "src/ui/components/window_docking.h"

namespace game::window_docking {

using ReflowScore = std::array<double, 6>;

[[nodiscard]] std::vector<docking_geometry::Pt> _opening_candidate_positions(
    const docking_geometry::Box& moving, const std::vector<docking_geometry::Box>& peers,
    const docking_geometry::Box& bounds, double viewport_width, double gap, bool snap);
[[nodiscard]] std::vector<docking_geometry::Pt> _reflow_candidate_positions(
    const docking_geometry::Box& peer, const std::vector<docking_geometry::Box>& placed,
    const docking_geometry::Box& bounds, double viewport_width, double gap, bool snap);
[[nodiscard]] ReflowScore _reflow_plan_score(const docking_geometry::Box& moving, docking_geometry::Pt candidate,
                                             const std::vector<docking_geometry::Box>& peers,
                                             const std::vector<docking_geometry::Pt>& positions);
[[nodiscard]] bool _score_is_better(const ReflowScore& score, const ReflowScore& held);
[[nodiscard]] std::optional<OpenLayoutPlan> _reflow_opened_layout(const engine::Rect2& moving,
                                                                  const std::vector<engine::Rect2>& peers,
                                                                  const engine::Rect2& bounds, float viewport_width,
                                                                  float reflow_gap, bool snap,
                                                                  ReflowCounters* counters = nullptr);

}  // namespace game::window_docking
