#pragma once
// The changelog over the screens before the game: every patch that fits this
// client (`open`), or once at the login only the patches published since the
// notes were last seen (`open_unseen`, which shows nothing on a first run or
// with auto-show off). The feed is fetched once in the overlay's life; feed
// texts are written as plain text, never as markup.
//
//   ChangelogOverlay (full screen, dimmed, takes the pointer)
//     Panel / Rows: Header (Title, CloseButton), Changes, DontShowAgain

#include <string>
#include <string_view>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"

namespace engine {
class Button;
class CheckBox;
class InputEvent;
class HttpRequest;
class Label;
class RichTextLabel;
}  // namespace engine

namespace game {

class VersionLabel;

class ChangelogOverlay : public engine::Control {
public:
    using Value = engine::Value;
    enum class Mode { ALL, UNSEEN };

    static constexpr std::string_view NODE_NAME = "ChangelogOverlay";
    static constexpr double FETCH_TIMEOUT_S = 15.0;
    static constexpr const char* TYPE_ORDER[] = {"added", "changed", "fixed"};
    static constexpr const char* TYPE_KEYS[] = {"PATCHNOTES_TYPE_ADDED", "PATCHNOTES_TYPE_CHANGED",
                                                "PATCHNOTES_TYPE_FIXED"};

    ChangelogOverlay();
    ~ChangelogOverlay() override;

    // A host screen's overlay: the label opens it, and closing gives the focus back to the label.
    static ChangelogOverlay* attach(engine::Control& screen, VersionLabel& label);

    void open();
    void open_unseen();
    void close();
    engine::Signal<> closed;
    // While visible: Escape closes it and is consumed, and every other key belongs to it
    // (true: the host leaves the event alone).
    bool take_key(engine::InputEvent& event);

    [[nodiscard]] Mode mode() const { return _mode; }
    [[nodiscard]] bool fetched() const { return _fetched; }
    [[nodiscard]] std::string title_text() const;
    [[nodiscard]] std::string changes_text() const;
    [[nodiscard]] engine::CheckBox* dont_show_again() const;
    [[nodiscard]] engine::Button* close_button() const;
    // The client version the notes are measured against (the running one unless a test sets it).
    void set_client_version(std::string version) { _client_version = std::move(version); }

private:
    void request(Mode mode);
    void on_fetched(int result, int status, const std::string& body);
    void present();
    void render(const Value& patches, const std::string& title_key);
    [[nodiscard]] std::string client_version() const;

    engine::ObjectRef<engine::Label> _title;
    engine::ObjectRef<engine::Button> _close;
    engine::ObjectRef<engine::RichTextLabel> _changes;
    engine::ObjectRef<engine::CheckBox> _dont_show;
    engine::ObjectRef<engine::HttpRequest> _http;
    Mode _mode = Mode::ALL;
    Value _patches = Value::array();
    bool _fetched = false;
    bool _fetch_ok = false;
    bool _in_flight = false;
    std::string _client_version;
};

}  // namespace game
