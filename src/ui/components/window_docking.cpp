/*
 * Finds places for HUD windows when they open and when a drag ends, aiming to keep them inside the
 * safe area and apart from each other. The first half works on rectangles alone; the scene half
 * measures the windows, asks the first half and moves them. An opening runs from schedule_opened
 * through place_opened to resolve_opened_layout and may move peers too, while finish_drag moves
 * only the dragged window. Only members of GROUP take part. A closing mark and a generation
 * number, kept as metadata on the window, tell a waiting pass that it is out of date.
 */
#include "src/ui/components/window_docking.h"

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Control.h"
#include "src/core/global.h"
#include "src/core/settings_schema.h"
#include "src/ui/components/docking_geometry.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/components/window_docking_reflow.h"

namespace game::window_docking {

namespace {

using docking_geometry::Box;
using docking_geometry::Pt;
namespace geo = docking_geometry;

std::vector<Box> boxes(const std::vector<engine::Rect2>& rects) {
    std::vector<Box> out;
    out.reserve(rects.size());
    for (const engine::Rect2& r : rects) out.push_back(geo::box(r));
    return out;
}

bool usable(const engine::Node* node) {
    return node && node->is_alive() && !node->is_queued_for_deletion() && node->is_inside_tree();
}

// Missing or non-integer metadata reads as generation 0, so a window needs no setup before its
// first opening.
std::int64_t generation_of(const engine::Node* window) {
    const engine::Value& v = window->get_meta(META_OPEN_GENERATION);
    return v.is_number_integer() ? v.get<std::int64_t>() : 0;
}

bool closing_mark(const engine::Node* window) {
    const engine::Value& v = window->get_meta(META_CLOSING);
    return v.is_boolean() && v.get<bool>();
}

bool has_size(const engine::Rect2& r) { return r.size.x > EPSILON && r.size.y > EPSILON; }

// A stage of an open layout that keeps the direct place and the peers where they are.
OpenLayoutPlan direct_plan(Pt direct, const std::vector<engine::Rect2>& peers, float gap) {
    OpenLayoutPlan plan;
    plan.moving_position = geo::vec(direct);
    for (const engine::Rect2& p : peers) plan.peer_positions.push_back(p.position);
    plan.gap = gap;
    return plan;
}

}  // namespace

// --- pure ---

std::array<float, 5> grid_x_positions(float viewport_width, float panel_width) {
    // The lanes are left, second column, centre, second from the right and right: a 300 px panel
    // in a 1280 px viewport gets 8 and 972 for the outer two and 490 for the centre. In a narrow
    // viewport they can cross or fall below zero, so a lane still has to pass a bounds check.
    const float side = window_bounds::SIDE_MARGIN;
    const float second = side + COLUMN_WIDTH + GAP;
    return {side, second, (viewport_width - panel_width) / 2.0f, viewport_width - panel_width - second,
            viewport_width - panel_width - side};
}

// A 1280 by 720 viewport gives x 8, y 50, width 1264 and height 594. A viewport smaller than the
// margins gives a size of zero, not a negative one.
engine::Rect2 safe_rect(engine::Vector2 viewport_size) {
    return {window_bounds::SIDE_MARGIN, window_bounds::TOP_SAFE_Y,
            std::max(0.0f, viewport_size.x - 2 * window_bounds::SIDE_MARGIN),
            std::max(0.0f, viewport_size.y - window_bounds::TOP_SAFE_Y - window_bounds::BOTTOM_SAFE_Y)};
}

engine::Vector2 resolve_opened(const engine::Rect2& window_rect, const std::vector<engine::Rect2>& peer_rects,
                               const engine::Rect2& bounds_rect, float viewport_width, bool snap) {
    const Box window = geo::box(window_rect);
    const Box bounds = geo::box(bounds_rect);
    const Pt preferred = geo::clamp_pos(window, bounds);
    // Without snapping, an opening is handled as a drop whose pointer is the window's own centre.
    if (!snap) {
        const Box at = window.at(preferred);
        return resolve_drop({geo::vec(preferred), window_rect.size},
                            {static_cast<float>(at.x + at.w / 2), static_cast<float>(at.y + at.h / 2)}, peer_rects,
                            bounds_rect);
    }
    const std::vector<Box> peers = boxes(peer_rects);
    std::vector<double> xs;
    for (float x : grid_x_positions(viewport_width, window_rect.size.x)) xs.push_back(x);
    geo::sort_by_distance(xs, preferred.x);
    // The heights worth trying are the wanted one, both ends of the area and the spots one gap
    // below and above each peer. Some lie outside the area and are dropped by the inside test.
    std::vector<double> ys{preferred.y, bounds.y, bounds.bottom() - window.h};
    for (const Box& p : peers) {
        ys.push_back(p.bottom() + GAP);
        ys.push_back(p.y - window.h - GAP);
    }
    geo::sort_by_distance(ys, preferred.y);
    // The lane is the outer loop, so a nearer lane wins even when it needs a longer move up or
    // down.
    for (double x : xs)
        for (double y : ys) {
            const Box at = window.at({x, y});
            if (geo::inside(at, bounds) && geo::clear_of(at, peers, GAP)) return geo::vec({x, y});
        }
    // With no free spot the clamped place is returned although it may overlap peers;
    // resolve_opened_layout tests the result again for that reason.
    return geo::vec(preferred);
}

// Tries the mildest answer first: the direct place with all peers left alone at GAP, then the same
// at COMPACT_REFLOW_GAP, then a reflow at each gap in turn. If the reflow finds nothing either,
// the window takes the direct place with a plan gap of 0, overlaps included.
OpenLayoutPlan resolve_opened_layout(const engine::Rect2& window_rect, const std::vector<engine::Rect2>& peer_rects,
                                     const engine::Rect2& bounds_rect, float viewport_width, bool snap,
                                     ReflowCounters* counters) {
    const Pt direct = geo::pt(resolve_opened(window_rect, peer_rects, bounds_rect, viewport_width, snap));
    const Box at = geo::box(window_rect).at(direct);
    const Box bounds = geo::box(bounds_rect);
    const std::vector<Box> peers = boxes(peer_rects);
    // Peers that are not clear of each other rule out both direct answers, so an opening also
    // gives the reflow a chance to part them.
    const bool peers_apart = geo::pairwise_clear(peers);
    const bool fits = geo::inside(at, bounds);
    if (fits && peers_apart && geo::clear_of(at, peers, GAP)) return direct_plan(direct, peer_rects, GAP);
    // With snapping on, the direct place may lie off the lanes when resolve_opened ran out of
    // spots; the compact answer is then passed over in favour of the reflow.
    bool on_lane = !snap;
    for (float x : grid_x_positions(viewport_width, window_rect.size.x)) on_lane = on_lane || geo::approx(direct.x, x);
    if (fits && on_lane && peers_apart && geo::clear_of(at, peers, COMPACT_REFLOW_GAP))
        return direct_plan(direct, peer_rects, COMPACT_REFLOW_GAP);
    for (float gap : {GAP, COMPACT_REFLOW_GAP, 0.0f})
        if (auto plan = _reflow_opened_layout(window_rect, peer_rects, bounds_rect, viewport_width, gap, snap, counters))
            return *plan;
    return direct_plan(direct, peer_rects, 0.0f);
}

// Clamps the window into the bounds first. If it then overlaps no peer it stays there, even closer
// than GAP; otherwise the sides of one chosen peer are tried, and after them a grid of spots
// around all peers.
engine::Vector2 resolve_drop(const engine::Rect2& moving_rect, engine::Vector2 drop_point,
                             const std::vector<engine::Rect2>& peer_rects, const engine::Rect2& bounds_rect,
                             long* candidates) {
    // Added to the caller's counter rather than stored over it, so the counts of several drops can
    // be summed.
    long tested = 0;
    struct Report {  // counts on every way out
        long& tested;
        long* out;
        ~Report() {
            if (out) *out += tested;
        }
    } report{tested, candidates};
    const Box moving = geo::box(moving_rect);
    const Box bounds = geo::box(bounds_rect);
    const std::vector<Box> peers = boxes(peer_rects);
    const Pt p = geo::clamp_pos(moving, bounds);
    const Box clamped = moving.at(p);
    const Pt point = geo::pt(drop_point);

    const Box* target = nullptr;
    bool target_has_point = false;
    double target_area = 0;
    // The peer under the pointer comes before one that is merely overlapped more. Within the same
    // group the larger overlap wins, and a difference of EPSILON or less keeps the earlier peer.
    for (const Box& peer : peers) {
        if (!geo::overlaps(peer, clamped)) continue;
        const bool has_point = geo::contains(peer, point);
        const double area = geo::overlap_area(peer, clamped);
        const bool better = !target || (has_point && !target_has_point) ||
                            (has_point == target_has_point && area > target_area + EPSILON);
        if (better) {
            target = &peer;
            target_has_point = has_point;
            target_area = area;
        }
    }
    if (!target) return geo::vec(p);

    // A pointer outside the peer is pulled to its border, which makes the distance to that side 0
    // and puts the side first unless another ties with it.
    const Pt q{std::clamp(point.x, target->x, target->right()), std::clamp(point.y, target->y, target->bottom())};
    struct SideDistance {
        Side side;
        double distance;
    };
    std::array<SideDistance, 4> sides{{{Side::BELOW, std::abs(target->bottom() - q.y)},
                                       {Side::RIGHT, std::abs(target->right() - q.x)},
                                       {Side::LEFT, std::abs(q.x - target->x)},
                                       {Side::ABOVE, std::abs(q.y - target->y)}}};
    // For a peer from (100, 100) to (300, 200) and a pointer at (290, 150), the distances are
    // right 10, below and above 50, left 190. The order becomes RIGHT, BELOW, ABOVE, LEFT.
    for (std::size_t i = 1; i < sides.size(); ++i)  // stable: equal distances keep the side order
        for (std::size_t j = i; j > 0 && sides[j].distance < sides[j - 1].distance &&
                                !geo::approx(sides[j].distance, sides[j - 1].distance);
             --j)
            std::swap(sides[j], sides[j - 1]);
    for (const SideDistance& s : sides) {
        // Only the coordinate across the chosen side comes from the peer; the other keeps the
        // dropped value, clamped. The spot must be clear of all peers, not just of this one.
        Pt at;
        switch (s.side) {
            case Side::BELOW: at = {geo::clamp_x(p.x, moving.w, bounds), target->bottom() + GAP}; break;
            case Side::RIGHT: at = {target->right() + GAP, geo::clamp_y(p.y, moving.h, bounds)}; break;
            case Side::LEFT: at = {target->x - GAP - moving.w, geo::clamp_y(p.y, moving.h, bounds)}; break;
            case Side::ABOVE: at = {geo::clamp_x(p.x, moving.w, bounds), target->y - GAP - moving.h}; break;
        }
        const Box r = moving.at(at);
        ++tested;
        if (geo::inside(r, bounds) && geo::clear_of(r, peers, GAP)) return geo::vec(at);
    }

    // Each axis gets 3 values plus 2 per peer, and all pairs are tested: two peers make 7 by 7, or
    // 49 spots. The cost therefore grows quickly with the number of windows.
    std::vector<double> xs{p.x, bounds.x, bounds.right() - moving.w};
    std::vector<double> ys{p.y, bounds.y, bounds.bottom() - moving.h};
    for (const Box& peer : peers) {
        xs.push_back(peer.right() + GAP);
        xs.push_back(peer.x - moving.w - GAP);
        ys.push_back(peer.bottom() + GAP);
        ys.push_back(peer.y - moving.h - GAP);
    }
    bool found = false;
    Pt best;
    double best_d2 = 0;
    for (double x : xs)
        for (double y : ys) {
            const Box r = moving.at({x, y});
            ++tested;
            if (!geo::inside(r, bounds) || !geo::clear_of(r, peers, GAP)) continue;
            const double d2 = geo::dist2({x, y}, p);
            // The squared distance from the clamped drop decides. On a tie the higher spot wins,
            // then the one further left, so the result does not hang on the order of the peers.
            bool better = !found || d2 < best_d2 - EPSILON;
            if (!better && std::abs(d2 - best_d2) <= EPSILON)
                better = geo::approx(y, best.y) ? x < best.x : y < best.y;
            if (better) {
                found = true;
                best = {x, y};
                best_d2 = d2;
            }
        }
    // When nothing fits, the window stays at the clamped drop, still overlapping its peer.
    return geo::vec(found ? best : p);
}

engine::Vector2 resolve_finish_drag(const engine::Rect2& dropped, engine::Vector2 pointer,
                                    const std::vector<engine::Rect2>& peer_rects, const engine::Rect2& bounds_rect,
                                    float viewport_width, bool snap) {
    const Box r = geo::box(dropped);
    const std::vector<Box> peers = boxes(peer_rects);
    // An overlap is settled before snapping is considered, so a window dropped on a peer goes
    // beside it and not to a lane.
    for (const Box& peer : peers)
        if (geo::overlaps(r, peer)) return resolve_drop(dropped, pointer, peer_rects, bounds_rect);
    if (!snap) return dropped.position;
    const std::array<float, 5> lanes = grid_x_positions(viewport_width, dropped.size.x);
    double lane = lanes[0];
    for (float x : lanes)  // on equal distance the earlier lane stays
        if (std::abs(x - r.x) < std::abs(lane - r.x)) lane = x;
    // Only x snaps. If the lane place leaves the bounds or comes closer than GAP to a peer, the
    // window stays exactly where it was dropped.
    const Box at = r.at({lane, r.y});
    if (geo::inside(at, geo::box(bounds_rect)) && geo::clear_of(at, peers, GAP)) return geo::vec(at.pos());
    return dropped.position;
}

// --- scene side ---

void register_window(engine::Control* window) {
    if (window && !window->is_in_group(GROUP)) window->add_to_group(GROUP);
}

// The search starts at the element itself, so a window and anything inside it give the same owner.
// The nearest group member ends the walk, and one that is not a Control gives null.
engine::Control* dockable_owner(engine::Node* element) {
    for (engine::Node* node = element; node; node = node->get_parent())
        if (node->is_in_group(GROUP)) return dynamic_cast<engine::Control*>(node);
    return nullptr;
}

void mark_closing(engine::Node* element, bool closing) {
    engine::Control* window = dockable_owner(element);
    if (!window) return;
    window->set_meta(META_CLOSING, engine::Value(closing));
    // Raising the generation makes a waiting pass stop: one scheduled as 4 finds 5 and ends, even
    // if the closing mark is cleared before its next frame.
    if (closing) window->set_meta(META_OPEN_GENERATION, engine::Value(generation_of(window) + 1));
}

bool is_closing(engine::Node* element) {
    const engine::Control* window = dockable_owner(element);
    return window && closing_mark(window);
}

bool snap_enabled() {
    // Through Global when it runs; the same mirrored entry otherwise (tools, bare tests).
    const Global* global = Global::get();
    const engine::Value v = global ? global->test_setting("snap_hud_panels")
                                   : engine::ProjectSettings::get().get_setting(
                                         SettingsSchema::mirror_name("test", "snap_hud_panels"),
                                         SettingsSchema::default_of("test", "snap_hud_panels"));
    // A value that is not a boolean counts as on.
    return !v.is_boolean() || v.get<bool>();
}

// Both position and size leave out the scale, so a window in the middle of its opening motion is
// measured at its full, final place.
engine::Rect2 layout_rect(engine::Control* window) { return {window_bounds::unscaled_position(window), window->get_size()}; }

void move_to(engine::Control* window, const engine::Rect2& measured, engine::Vector2 target) {
    // Moves by the difference from the measured place instead of setting the target outright, so
    // measured must come from layout_rect of the same window.
    window->set_global_position(window_bounds::unscaled_position(window) + (target - measured.position));
}

std::vector<engine::Control*> peers_of(engine::Control* window) {
    std::vector<std::pair<std::string, engine::Control*>> found;
    engine::SceneTree* tree = window->get_tree();
    if (!tree) return {};
    const engine::Viewport* view = window->get_viewport();
    for (engine::Node* node : tree->get_nodes_in_group(GROUP)) {
        auto* peer = dynamic_cast<engine::Control*>(node);
        // Windows in another viewport are left out because their coordinates are not comparable.
        if (!peer || peer == window || !usable(peer) || peer->get_viewport() != view) continue;
        if (!peer->is_visible_in_tree() || closing_mark(peer) || !has_size(layout_rect(peer))) continue;
        found.emplace_back(peer->get_path(), peer);
    }
    // Sorting by path gives a fixed order whatever the order of the group, and with it the same
    // choice wherever the earlier peer wins a tie.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<engine::Control*> out;
    for (auto& [path, peer] : found) out.push_back(peer);
    return out;
}

// Does the placing at once and needs a window that already has a size; schedule_opened is the way
// in for one that may not have been laid out yet.
void place_opened(engine::Node* element) {
    engine::Control* window = dockable_owner(element);
    if (!usable(window) || !window->is_visible_in_tree() || closing_mark(window)) return;
    const engine::Rect2 rect = layout_rect(window);
    if (!has_size(rect)) return;
    const std::vector<engine::Control*> peers = peers_of(window);
    std::vector<engine::Rect2> rects;
    for (engine::Control* peer : peers) rects.push_back(layout_rect(peer));
    const engine::Vector2 view = window->get_viewport_rect().size;
    const OpenLayoutPlan plan = resolve_opened_layout(rect, rects, safe_rect(view), view.x, snap_enabled());
    // Positions are matched to peers by index, so a plan of another length moves no peer. Peers
    // whose place is unchanged are not touched.
    if (plan.peer_positions.size() == peers.size())
        for (std::size_t i = 0; i < peers.size(); ++i)
            if (!geo::approx(geo::pt(plan.peer_positions[i]), geo::pt(rects[i].position)))
                move_to(peers[i], rects[i], plan.peer_positions[i]);
    move_to(window, rect, plan.moving_position);
}

void schedule_opened(engine::Node* element) {
    engine::Control* window = dockable_owner(element);
    if (!usable(window)) return;
    // Clears the mark of an earlier close, since the pass would otherwise take the reopened window
    // for a closing one and stop.
    mark_closing(window, false);
    const std::int64_t generation = generation_of(window) + 1;
    // The new number outdates any pass still waiting from an earlier call, so only the latest one
    // places the window.
    window->set_meta(META_OPEN_GENERATION, engine::Value(generation));
    engine::SceneTree* tree = window->get_tree();
    // A pass that waits up to three frames for a size; it stops for good once
    // the window is gone, closing, hidden or scheduled again.
    struct Pass {
        engine::ObjectRef<engine::Control> window;
        std::int64_t generation;
        int frames = 0;
        engine::ConnectionId connection = 0;
    };
    // Shared because the connection id is known only after connect returns, while the callback
    // needs it to disconnect itself.
    auto pass = std::make_shared<Pass>(Pass{window, generation});
    pass->connection = tree->process_frame.connect(window, [pass, tree] {
        engine::Control* w = pass->window.get();
        // usable comes first: it turns away a null or dying window before the other tests read
        // from it.
        const bool live = usable(w) && generation_of(w) == pass->generation && !closing_mark(w) && w->is_visible_in_tree();
        ++pass->frames;
        // Worked out before the size is looked at, so a window that gets its size on the last
        // permitted frame is still placed.
        bool done = !live || pass->frames >= OPEN_LAYOUT_ATTEMPTS;
        if (live && has_size(layout_rect(w))) {
            place_opened(w);
            done = true;
        }
        if (done) tree->process_frame.disconnect(pass->connection);
    });
}

void finish_drag(engine::Control* window) {
    if (!usable(window)) return;
    // Clamping comes before measuring, so the rectangle, the peers' overlaps and the nearest lane
    // are all judged from the place inside the safe area.
    window_bounds::clamp_to_safe_area(window);
    const engine::Rect2 rect = layout_rect(window);
    std::vector<engine::Rect2> rects;
    for (engine::Control* peer : peers_of(window)) rects.push_back(layout_rect(peer));
    const engine::Vector2 view = window->get_viewport_rect().size;
    const engine::Vector2 pointer = window->get_viewport()->get_mouse_position();
    const engine::Vector2 target = resolve_finish_drag(rect, pointer, rects, safe_rect(view), view.x, snap_enabled());
    move_to(window, rect, target);
}

}  // namespace game::window_docking
