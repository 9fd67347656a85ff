#pragma once
// The system clipboard through SDL; needs SDL's video subsystem, and reads as
// empty without it.

#include "engine/platform/Clipboard.h"

namespace engine {

class SdlClipboard : public Clipboard {
public:
    [[nodiscard]] std::string get_text() const override;
    void set_text(std::string_view text) override;
    [[nodiscard]] bool has_text() const override;
};

}  // namespace engine
