#include "src/map/sprite_actor_cells.h"

#include <algorithm>
#include <cmath>

namespace game {

void SpriteActorCells::clear(std::size_t keep) {
    if (_by_cell.size() > keep) {
        _by_cell.clear();
        return;
    }
    for (auto& [cell, actors] : _by_cell) actors.clear();
}

void SpriteActorCells::put(Tile at, std::uint32_t actor) { _by_cell[at].push_back(actor); }

void SpriteActorCells::move(Tile from, Tile to, std::uint32_t actor) {
    if (from == to) return;
    const auto it = _by_cell.find(from);
    if (it == _by_cell.end()) return;
    std::vector<std::uint32_t>& here = it->second;
    const auto at = std::find(here.begin(), here.end(), actor);
    if (at == here.end()) return;
    here.erase(at);
    // Cells a crowd has left are dropped, so the index holds only where actors stand.
    if (here.empty()) _by_cell.erase(it);
    put(to, actor);
}

bool SpriteActorCells::area_of(const engine::Rect2& span, engine::Vector2 back, std::size_t worth, Area& area) {
    // A picture's rectangle ends at its cell's lower right corner and reaches back by its size:
    // cell c holds one that ends past the span's start and starts before its end. A flipped
    // picture (negative size) overlaps nothing beyond its own cell's corner. A cell of slack
    // each way keeps rounding out of it.
    const auto axis = [](float a, float b, float reach, double& lo, double& hi) {
        lo = std::floor(std::min(a, b) / CELL) - 1.0;
        hi = std::ceil((std::max(a, b) + std::max(reach, 0.0f)) / CELL) - 1.0;
    };
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    axis(span.position.x, span.end().x, back.x, x0, x1);
    axis(span.position.y, span.end().y, back.y, y0, y1);
    constexpr double FAR = 1 << 29;  // cells beyond any map, and well inside an int
    const auto near = [FAR](double v) { return std::isfinite(v) && std::fabs(v) < FAR; };
    if (!near(x0) || !near(y0) || !near(x1) || !near(y1)) return false;
    if ((x1 - x0 + 1.0) * (y1 - y0 + 1.0) > static_cast<double>(worth)) return false;
    area = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return true;
}

}  // namespace game
