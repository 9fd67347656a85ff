#pragma once
// The desktop build's bridge, which answers "not web": an empty origin, and page
// operations that do nothing, so callers need not test the build themselves.

#include <string>

#include "engine/platform/BrowserBridge.h"

namespace engine {

class NativeBrowserBridge : public BrowserBridge {
public:
    [[nodiscard]] bool is_web() const override { return false; }
    [[nodiscard]] std::string page_origin() const override { return {}; }
    void reload_page() override {}
    void set_leave_prompt(bool) override {}
    [[nodiscard]] bool is_leave_prompt_enabled() const override { return false; }
};

}  // namespace engine
