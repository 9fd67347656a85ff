/*
 * Walks its parent RemotePlayer to and fro between two cells by queueing one-cell steps, as server
 * reports would. _cell is the last cell queued, not the one drawn, so each step is planned from
 * where the queue will end. _heading picks the goal out of _ends and flips at an end or a blocked
 * cell.
 */
#include "src/entities/route_walker.h"

#include <cstdlib>

#include "src/entities/remote_player.h"
#include "src/stores/collision_service.h"

namespace game {

using engine::Vector2i;

RouteWalker::RouteWalker(Vector2i from, Vector2i to) : engine::Node("Route"), _ends{from, to}, _cell(from) {
    set_process(true);
}

RemotePlayer* RouteWalker::player() const { return dynamic_cast<RemotePlayer*>(get_parent()); }

void RouteWalker::_enter_tree() {
    if (RemotePlayer* p = player()) p->reset_position(Entity::cell_centre(_cell));
}

void RouteWalker::set_route(Vector2i from, Vector2i to) {
    _ends[0] = from;
    _ends[1] = to;
    _heading = 1;
    _cell = from;
    // The reset also empties the step queue, so steps of the old route are not played after the
    // change.
    if (RemotePlayer* p = player()) p->reset_position(Entity::cell_centre(from));
}

void RouteWalker::_next_step(RemotePlayer& p) {
    // Two tries allow one turn-round. If the other way is blocked too, or both ends are the same
    // cell, no step is queued and the next frame tries again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Vector2i goal = _ends[_heading];
        if (_cell == goal) {
            _heading = 1 - _heading;
            continue;
        }
        const Vector2i d = goal - _cell;
        // The longer axis goes first and a tie goes to x: from (0, 0) to (3, 1) the cells are (1,
        // 0), (2, 0), (3, 0), (3, 1).
        const Vector2i step = std::abs(d.x) >= std::abs(d.y) ? Vector2i{d.x > 0 ? 1 : -1, 0}
                                                            : Vector2i{0, d.y > 0 ? 1 : -1};
        const Vector2i next = _cell + step;
        const CollisionService* collision = CollisionService::get();
        if ((collision && collision->has_collision(next.x, next.y, p.current_z)) ||
            (can_enter && !can_enter(next, p.current_z))) {
            _heading = 1 - _heading;
            continue;
        }
        _cell = next;
        p.move_remote(Entity::cell_centre(next), STEP_MS);
        return;
    }
}

void RouteWalker::_process(double /*delta*/) {
    RemotePlayer* p = player();
    // Like a server that reports the next step as the last one ends: the queue never runs dry.
    if (p && p->steps().pending_remote_moves().empty()) _next_step(*p);
}

}  // namespace game
