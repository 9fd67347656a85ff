#include "src/core/web_platform.h"

namespace game {

// This build is the desktop client; a web build would supply its own bridge here.
bool WebPlatform::is_web() { return false; }

std::string WebPlatform::page_origin() { return {}; }

void WebPlatform::reload_page() {}

void WebPlatform::set_leave_prompt(bool /*enabled*/) {}

}  // namespace game
