/*
 * Makes room for an opening window by moving its peers. _reflow_opened_layout walks the places
 * that window could take, orders the peers anew for each and lets Search set them down one after
 * another around it. The first complete arrangement found for a place is scored and compared with
 * the plan held so far. One Search object serves all these places, so attempts spent on an early
 * place are gone for the later ones.
 */
#include "src/ui/components/window_docking_reflow.h"

#include <numeric>

namespace game::window_docking {

namespace {

using docking_geometry::Box;
using docking_geometry::Pt;
namespace geo = docking_geometry;

std::vector<double> lanes(double viewport_width, double width) {
    std::vector<double> out;
    for (float x : grid_x_positions(static_cast<float>(viewport_width), static_cast<float>(width))) geo::add_unique(out, x);
    return out;
}

bool listed(const std::vector<Pt>& list, Pt p) {
    for (const Pt& o : list)
        if (geo::approx(o, p)) return true;
    return false;
}

// One search: the peers in their order, the places found, and the shared budget.
struct Search {
    const std::vector<Box>& peers;
    const Box& bounds;
    double viewport_width;
    double gap;
    bool snap;
    int budget = 0;
    std::vector<std::size_t> order;
    std::vector<Pt> positions;  // by peer index
    std::vector<Box> placed;

    // Sets down the peer at depth k and recurses for the rest, taking its box off `placed` again
    // when they cannot follow. Completion is tested before the budget, so a plan finished by the
    // last allowed attempt still counts.
    bool place(std::size_t k) {
        if (k == order.size()) return true;
        if (budget >= REFLOW_ATTEMPT_LIMIT) return false;
        const Box& peer = peers[order[k]];
        for (const Pt& c : _reflow_candidate_positions(peer, placed, bounds, viewport_width, gap, snap)) {
            // No test is made once the budget stands at its limit: one search makes at most that many.
            if (budget >= REFLOW_ATTEMPT_LIMIT) return false;
            ++budget;
            const Box at = peer.at(c);
            if (!geo::clear_of(at, placed, gap)) continue;
            placed.push_back(at);
            positions[order[k]] = c;
            if (place(k + 1)) return true;
            placed.pop_back();
        }
        return false;
    }
};

}  // namespace

std::vector<Pt> _opening_candidate_positions(const Box& moving, const std::vector<Box>& peers, const Box& bounds,
                                             double viewport_width, double gap, bool snap) {
    const Pt preferred = geo::clamp_pos(moving, bounds);
    std::vector<double> xs;
    // With snapping, the window's own x is a candidate only if it lies on a lane.
    if (snap) xs = lanes(viewport_width, moving.w);
    else
        for (double x : {preferred.x, bounds.x, bounds.right() - moving.w}) geo::add_unique(xs, x);
    geo::sort_by_distance(xs, preferred.x);
    std::vector<double> ys{preferred.y, bounds.y, bounds.bottom() - moving.h};
    for (const Box& p : peers) {
        // With a gap of 4, a peer from y 100 to 150 offers a window of height 80 the places y 154
        // below it and y 16 above it.
        geo::add_unique(ys, p.bottom() + gap);
        geo::add_unique(ys, p.y - moving.h - gap);
    }
    geo::sort_by_distance(ys, preferred.y);
    std::vector<Pt> out;
    // The nearest column is listed with all its heights before the next one, so it also draws on
    // the budget first.
    for (double x : xs)
        for (double y : ys) {
            const Pt p{x, y};
            if (geo::inside(moving.at(p), bounds) && !listed(out, p)) out.push_back(p);
        }
    return out;
}

std::vector<Pt> _reflow_candidate_positions(const Box& peer, const std::vector<Box>& placed, const Box& bounds,
                                            double viewport_width, double gap, bool snap) {
    const Pt preferred = geo::clamp_pos(peer, bounds);
    std::vector<double> xs;
    if (snap) xs = lanes(viewport_width, peer.w);
    else
        for (double x : {preferred.x, bounds.x, bounds.right() - peer.w}) geo::add_unique(xs, x);
    std::vector<double> ys;
    for (double y : {preferred.y, bounds.y, bounds.bottom() - peer.h}) geo::add_unique(ys, y);
    for (const Box& r : placed) {
        if (!snap) {
            geo::add_unique(xs, r.right() + gap);
            geo::add_unique(xs, r.x - peer.w - gap);
        }
        geo::add_unique(ys, r.bottom() + gap);
        geo::add_unique(ys, r.y - peer.h - gap);
    }
    std::vector<Pt> out;
    // The peer's own clamped place leads the list even when snapping is on and it lies off the
    // lanes, so a window that is not in the way can stay put. A peer larger than the bounds gets
    // an empty list, and then no plan can be completed.
    const bool keeps_place = geo::inside(peer.at(preferred), bounds);
    if (keeps_place) out.push_back(preferred);
    for (double x : xs)
        for (double y : ys) {
            const Pt p{x, y};
            if (geo::inside(peer.at(p), bounds) && !listed(out, p)) out.push_back(p);
        }
    // Preferred first, then nearer first; equal distances put the higher, then the further left, first.
    const std::size_t first = keeps_place ? 1 : 0;
    auto before = [&](const Pt& a, const Pt& b) {
        const double da = geo::dist2(a, preferred), db = geo::dist2(b, preferred);
        if (!geo::same_measure(da, db)) return da < db;
        if (!geo::approx(a.y, b.y)) return a.y < b.y;
        return a.x < b.x;
    };
    // Insertion sort from `first` on, which leaves the preferred place at the front. It stays
    // within the list whatever `before` answers for nearly equal distances.
    for (std::size_t i = first + 1; i < out.size(); ++i) {
        const Pt v = out[i];
        std::size_t j = i;
        while (j > first && before(v, out[j - 1])) {
            out[j] = out[j - 1];
            --j;
        }
        out[j] = v;
    }
    return out;
}

// Lower is better, and an entry matters only when those before it tie: distance of the opening
// window, number of peers moved, their area, their summed displacement, then y and x. At equal
// distance, moving one large peer therefore beats moving two small ones.
ReflowScore _reflow_plan_score(const Box& moving, Pt candidate, const std::vector<Box>& peers,
                               const std::vector<Pt>& positions) {
    double moved = 0, area = 0, displacement = 0;
    for (std::size_t i = 0; i < peers.size(); ++i) {
        if (geo::approx(positions[i], peers[i].pos())) continue;
        moved += 1;
        area += peers[i].area();
        displacement += geo::dist2(positions[i], peers[i].pos());
    }
    return {geo::dist2(moving.pos(), candidate), moved, area, displacement, candidate.y, candidate.x};
}

// A full tie returns false, so the plan found earlier stays held.
bool _score_is_better(const ReflowScore& score, const ReflowScore& held) {
    for (std::size_t i = 0; i < score.size(); ++i) {
        if (geo::same_measure(score[i], held[i])) continue;
        return score[i] < held[i];
    }
    return false;
}

// Returns nothing when no opening place led to a complete plan. Running out of budget ends the
// loop but keeps the best plan so far, and the counters are raised either way.
std::optional<OpenLayoutPlan> _reflow_opened_layout(const engine::Rect2& moving_rect,
                                                    const std::vector<engine::Rect2>& peer_rects,
                                                    const engine::Rect2& bounds_rect, float viewport_width,
                                                    float reflow_gap, bool snap, ReflowCounters* counters) {
    const Box moving = geo::box(moving_rect);
    const Box bounds = geo::box(bounds_rect);
    std::vector<Box> peers;
    for (const engine::Rect2& r : peer_rects) peers.push_back(geo::box(r));
    Search search{peers, bounds, viewport_width, reflow_gap, snap, 0, {}, {}, {}};
    search.positions.resize(peers.size());
    std::optional<OpenLayoutPlan> held;
    ReflowScore held_score{};
    long scored = 0;
    for (const Pt& c : _opening_candidate_positions(moving, peers, bounds, viewport_width, reflow_gap, snap)) {
        if (search.budget >= REFLOW_ATTEMPT_LIMIT) break;
        const Box at = moving.at(c);
        if (!geo::inside(at, bounds)) continue;
        // Peers that do not conflict with this place first, larger ones first, then by index.
        std::vector<bool> conflicts(peers.size());
        for (std::size_t i = 0; i < peers.size(); ++i) conflicts[i] = geo::overlaps(peers[i], at.grown(reflow_gap));
        search.order.resize(peers.size());
        std::iota(search.order.begin(), search.order.end(), std::size_t{0});
        // For areas 100, 400 and 300 where only the second peer conflicts, the order becomes 2, 0,
        // 1: the big undisturbed windows claim their places before the displaced one looks for
        // room.
        for (std::size_t i = 1; i < search.order.size(); ++i) {
            const std::size_t v = search.order[i];
            std::size_t j = i;
            auto before = [&](std::size_t a, std::size_t b) {
                if (conflicts[a] != conflicts[b]) return !conflicts[a];
                if (!geo::same_measure(peers[a].area(), peers[b].area())) return peers[a].area() > peers[b].area();
                return a < b;
            };
            while (j > 0 && before(v, search.order[j - 1])) {
                search.order[j] = search.order[j - 1];
                --j;
            }
            search.order[j] = v;
        }
        // A successful search leaves its boxes in `placed`, so the list is reset to the opening
        // window alone. `positions` needs no reset, as a complete plan writes each peer's entry.
        search.placed.assign(1, at);
        if (!search.place(0)) continue;
        ++scored;
        const ReflowScore score = _reflow_plan_score(moving, c, peers, search.positions);
        if (held && !_score_is_better(score, held_score)) continue;
        OpenLayoutPlan plan;
        plan.moving_position = geo::vec(c);
        for (const Pt& p : search.positions) plan.peer_positions.push_back(geo::vec(p));
        plan.gap = reflow_gap;
        plan.reflowed = true;
        held = std::move(plan);
        held_score = score;
    }
    if (counters) {
        counters->candidate_tests += search.budget;
        counters->searches += 1;
        counters->plans_scored += scored;
    }
    return held;
}

}  // namespace game::window_docking
