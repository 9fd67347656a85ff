#pragma once
// What the client may ask of the web page it runs in: the page's origin, a
// reload, and the prompt that guards against leaving the page by accident.
// The desktop build uses NativeBrowserBridge (NativeBrowserBridge.h).

#include <string>

namespace engine {

class BrowserBridge {
public:
    virtual ~BrowserBridge() = default;
    [[nodiscard]] virtual bool is_web() const = 0;
    [[nodiscard]] virtual std::string page_origin() const = 0;  // scheme, host and port
    // Clears the leave prompt, then reloads the page.
    virtual void reload_page() = 0;
    virtual void set_leave_prompt(bool enabled) = 0;
    [[nodiscard]] virtual bool is_leave_prompt_enabled() const = 0;
};

}  // namespace engine
