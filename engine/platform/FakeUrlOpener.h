#pragma once
// Records the addresses a test asked to open.

#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace engine {

class FakeUrlOpener : public UrlOpener {
public:
    bool open_url(std::string_view url) override {
        if (!is_web_address(url)) return false;
        opened.emplace_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

}  // namespace engine
