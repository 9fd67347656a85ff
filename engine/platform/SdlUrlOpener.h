#pragma once
// Opens addresses through SDL, which hands them to the desktop's own handler.

#include "engine/platform/UrlOpener.h"

namespace engine {

class SdlUrlOpener : public UrlOpener {
public:
    bool open_url(std::string_view url) override;
};

}  // namespace engine
