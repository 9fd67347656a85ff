#pragma once
// Opens a web address in the system's browser (the forgot-password page and
// other links of the public site). The desktop build uses SdlUrlOpener; tests
// use FakeUrlOpener.

#include <string_view>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was not handed to the system. Only http(s)
    // addresses are opened: nothing else may start a program.
    virtual bool open_url(std::string_view url) = 0;
    [[nodiscard]] static bool is_web_address(std::string_view url) {
        return url.starts_with("https://") || url.starts_with("http://");
    }
};

}  // namespace engine
