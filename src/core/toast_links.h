#pragma once
// What the layers below the interface need of the toasts: a short message of a
// level in the top-right corner. The interface's "Toast" service implements it,
// so Global and the world's items can report results without knowing the widget.

#include <string_view>

namespace game {

class ToastLinks {
public:
    static constexpr std::string_view SERVICE_NAME = "Toast";

    // The running tree's toasts, or null (no tree, or no toast service in it).
    [[nodiscard]] static ToastLinks* get();

    virtual void success_toast(std::string_view text) = 0;
    virtual void warn_toast(std::string_view text) = 0;

protected:
    ~ToastLinks() = default;
};

}  // namespace game
