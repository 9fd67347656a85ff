#pragma once
// A number field: typed in (applied on Enter or when the focus leaves), or
// stepped with its arrows, the wheel or the up and down keys.

#include "engine/ui/LineEdit.h"
#include "engine/ui/Range.h"

namespace engine {

class SpinBox : public Range {
public:
    explicit SpinBox(std::string name = "");

    [[nodiscard]] LineEdit* get_line_edit() const { return _edit; }
    void set_prefix(std::string prefix) { _prefix = std::move(prefix); _refresh_text(); }
    void set_suffix(std::string suffix) { _suffix = std::move(suffix); _refresh_text(); }
    void set_editable(bool editable) { _edit->set_editable(editable); }
    // Applies what is typed (as Enter would).
    void apply();

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"SpinBox"}; }

protected:
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_resized() override;
    void _value_changed(double) override { _refresh_text(); }

private:
    void _refresh_text();
    [[nodiscard]] float _arrows_width() const;
    LineEdit* _edit = nullptr;
    std::string _prefix, _suffix;
};

}  // namespace engine
