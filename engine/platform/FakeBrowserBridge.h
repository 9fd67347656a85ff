/*
 * Acts as a web page held in memory, where a reload only clears the leave prompt and raises a
 * counter for the test to read.
 */
#pragma once
// A page for tests of the web build's paths.

#include <string>

#include "engine/platform/BrowserBridge.h"

namespace engine {

class FakeBrowserBridge : public BrowserBridge {
public:
    explicit FakeBrowserBridge(std::string origin) : _origin(std::move(origin)) {}
    [[nodiscard]] bool is_web() const override { return true; }
    [[nodiscard]] std::string page_origin() const override { return _origin; }
    // Keeps the interface's rule that a reload drops the prompt, so is_leave_prompt_enabled is
    // false afterwards.
    void reload_page() override {
        _leave_prompt = false;
        ++_reloads;
    }
    void set_leave_prompt(bool enabled) override { _leave_prompt = enabled; }
    [[nodiscard]] bool is_leave_prompt_enabled() const override { return _leave_prompt; }
    [[nodiscard]] int reload_count() const { return _reloads; }

private:
    std::string _origin;
    bool _leave_prompt = false;
    int _reloads = 0;
};

}  // namespace engine
