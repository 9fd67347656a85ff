#pragma once
// The geometry the docking and its reflow share, in doubles: approximate
// equality, overlap, clearance with a gap, the clamp and the inside test that
// right-align a too-wide window and top-align a too-tall one.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Rect2.h"

namespace game::docking_geometry {

struct Pt {
    double x = 0, y = 0;
};
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] double right() const { return x + w; }
    [[nodiscard]] double bottom() const { return y + h; }
    [[nodiscard]] Pt pos() const { return {x, y}; }
    [[nodiscard]] Box at(Pt p) const { return {p.x, p.y, w, h}; }
    [[nodiscard]] Box grown(double g) const { return {x - g, y - g, w + 2 * g, h + 2 * g}; }
    [[nodiscard]] double area() const { return w * h; }
};

inline constexpr double TOLERANCE = 0.001;  // the inside test, overlap areas and squared distances

inline Box box(const engine::Rect2& r) { return {r.position.x, r.position.y, r.size.x, r.size.y}; }
inline engine::Vector2 vec(Pt p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
inline Pt pt(engine::Vector2 v) { return {v.x, v.y}; }

inline bool approx(double a, double b) { return a == b || std::abs(a - b) < std::max(0.00001, 0.00001 * std::abs(a)); }
inline bool approx(Pt a, Pt b) { return approx(a.x, b.x) && approx(a.y, b.y); }
// Areas and squared distances: equal within the tolerance.
inline bool same_measure(double a, double b) { return std::abs(a - b) <= TOLERANCE || approx(a, b); }
inline double dist2(Pt a, Pt b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

inline bool overlaps(const Box& a, const Box& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
inline double overlap_area(const Box& a, const Box& b) {
    const double w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0;
}
inline bool clear_of(const Box& r, const std::vector<Box>& others, double gap) {
    for (const Box& o : others)
        if (overlaps(r, o.grown(gap))) return false;
    return true;
}
inline bool pairwise_clear(const std::vector<Box>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (overlaps(boxes[i], boxes[j])) return false;
    return true;
}
inline bool contains(const Box& r, Pt p) { return p.x >= r.x && p.x < r.right() && p.y >= r.y && p.y < r.bottom(); }

// x pins its end (a too-wide window sticks out to the left), y its start.
inline double clamp_axis(double p, double extent, double lo, double hi, bool pin_end) {
    const double m = hi - extent;
    if (m < lo) return pin_end ? m : lo;
    return std::clamp(p, lo, m);
}
inline bool inside_axis(double p, double extent, double lo, double hi, bool pin_end) {
    const double m = hi - extent;
    if (m < lo) return approx(p, pin_end ? m : lo);
    return p >= lo - TOLERANCE && p + extent <= hi + TOLERANCE;
}
inline double clamp_x(double x, double w, const Box& b) { return clamp_axis(x, w, b.x, b.right(), true); }
inline double clamp_y(double y, double h, const Box& b) { return clamp_axis(y, h, b.y, b.bottom(), false); }
inline Pt clamp_pos(const Box& r, const Box& b) { return {clamp_x(r.x, r.w, b), clamp_y(r.y, r.h, b)}; }
inline bool inside(const Box& r, const Box& b) {
    return inside_axis(r.x, r.w, b.x, b.right(), true) && inside_axis(r.y, r.h, b.y, b.bottom(), false);
}

// Adds v unless a value approximately equal to it is listed.
inline void add_unique(std::vector<double>& values, double v) {
    for (double o : values)
        if (approx(o, v)) return;
    values.push_back(v);
}
// Values by distance from `from`, nearer first; approximately equal distances put the smaller value first.
// An insertion sort: the lists are short and the tie rule is not a strict weak order.
inline void sort_by_distance(std::vector<double>& values, double from) {
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double v = values[i];
        std::size_t j = i;
        while (j > 0) {
            const double dv = std::abs(v - from), du = std::abs(values[j - 1] - from);
            const bool before = approx(dv, du) ? v < values[j - 1] : dv < du;
            if (!before) break;
            values[j] = values[j - 1];
            --j;
        }
        values[j] = v;
    }
}

}  // namespace game::docking_geometry
