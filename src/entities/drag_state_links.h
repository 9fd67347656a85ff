#pragma once
// What the world's characters need of the interface's drag manager (the
// autoload "DragManager", which implements it): whether a drag owns the pointer,
// so a push begun by the same press stands back.

#include <string_view>

namespace game {

class DragStateLinks {
public:
    static constexpr std::string_view NODE_NAME = "DragManager";

    // The running tree's drag manager, or null.
    [[nodiscard]] static const DragStateLinks* get();

    [[nodiscard]] virtual bool is_dragging() const = 0;

protected:
    ~DragStateLinks() = default;
};

}  // namespace game
