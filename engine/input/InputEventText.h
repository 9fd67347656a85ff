#pragma once
// Text typed by the user (after the keyboard layout and input method), UTF-8.

#include <memory>
#include <string>

#include "engine/core/InputEvent.h"

namespace engine {

class InputEventText : public InputEvent {
public:
    InputEventText() = default;
    explicit InputEventText(std::string text_) : text(std::move(text_)) {}

    std::string text;

    [[nodiscard]] std::unique_ptr<InputEvent> clone() const override { return std::make_unique<InputEventText>(*this); }
    [[nodiscard]] std::string as_text() const override { return "Text: " + text; }
};

}  // namespace engine
