#pragma once
// Whether the client runs as a web page, and the few things it asks of the
// page. The desktop build answers "not web" and the page operations do nothing,
// so callers never need to test the build themselves.

#include <string>

namespace game {

class WebPlatform {
public:
    [[nodiscard]] static bool is_web();
    // The page's origin (scheme, host and port); empty outside the web build.
    [[nodiscard]] static std::string page_origin();
    static void reload_page();
    static void set_leave_prompt(bool enabled);
};

}  // namespace game
