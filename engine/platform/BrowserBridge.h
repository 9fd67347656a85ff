#pragma once
// What the client may ask of the web page it runs in: the page's origin, a
// reload, and the prompt that guards against leaving the page by accident.
// The desktop build uses NativeBrowserBridge, which answers "not web": an
// empty origin, and page operations that do nothing, so callers need not test
// the build themselves.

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

class NativeBrowserBridge : public BrowserBridge {
public:
    [[nodiscard]] bool is_web() const override { return false; }
    [[nodiscard]] std::string page_origin() const override { return {}; }
    void reload_page() override {}
    void set_leave_prompt(bool) override {}
    [[nodiscard]] bool is_leave_prompt_enabled() const override { return false; }
};

// A page for tests of the web build's paths.
class FakeBrowserBridge : public BrowserBridge {
public:
    explicit FakeBrowserBridge(std::string origin) : _origin(std::move(origin)) {}
    [[nodiscard]] bool is_web() const override { return true; }
    [[nodiscard]] std::string page_origin() const override { return _origin; }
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
