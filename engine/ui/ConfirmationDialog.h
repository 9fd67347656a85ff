/*
 * Extends AcceptDialog with a second button and gives access to that button and its text. The
 * constructor sets _cancel, so the text accessors use it without a null test.
 */
#pragma once
// An AcceptDialog with a Cancel button after OK; Cancel emits canceled.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/AcceptDialog.h"
#include "engine/ui/Button.h"

namespace engine {

class ConfirmationDialog : public AcceptDialog {
public:
    static constexpr const char* DEFAULT_CANCEL_TEXT = "Cancel";
    explicit ConfirmationDialog(std::string name = "");
    [[nodiscard]] Button* get_cancel_button() const { return _cancel; }
    void set_cancel_button_text(std::string text) { _cancel->set_text(std::move(text)); }
    [[nodiscard]] const std::string& get_cancel_button_text() const { return _cancel->get_text(); }
    // Goes from the most specific type to the most general.
    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override {
        return {"ConfirmationDialog", "AcceptDialog", "Popup"};
    }

private:
    Button* _cancel = nullptr;
};

}  // namespace engine
