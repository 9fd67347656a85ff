/*
 * Shows patch notes in a window over a menu screen. The constructor builds the controls once and
 * hides them; both ways of opening go through request, which starts the download or reuses its
 * outcome. on_fetched stores the parsed patches, present chooses which of them the current mode
 * shows, or shows nothing, and render writes them out. The mode is shared state: it decides what
 * an arriving answer displays and whether closing records the patches as seen.
 */
#include "src/menu/changelog_overlay.h"

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/config_service.h"
#include "src/core/log.h"
#include "src/menu/patch_notes.h"
#include "src/menu/version_label.h"
#include "engine/input/InputEventKey.h"
#include "src/services/update_manifest.h"
#include "src/ui/components/window_skin.h"

namespace game {

namespace val = engine::val;
using engine::HttpRequest;

namespace {

constexpr engine::Color GOLD{0.96f, 0.72f, 0.22f, 1};
constexpr engine::Color META{0.62f, 0.6f, 0.55f, 1};
constexpr engine::Color HEADING{0.82f, 0.77f, 0.65f, 1};
constexpr engine::Color BODY{0.88f, 0.86f, 0.79f, 1};
constexpr float PANEL_WIDTH = 560.0f;
constexpr float PANEL_HEIGHT = 440.0f;

}  // namespace

ChangelogOverlay::ChangelogOverlay() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    set_mouse_filter(MouseFilter::STOP);
    auto* backdrop = add_new<engine::ColorRect>("Backdrop", engine::Color{0, 0, 0, 0.6f});
    backdrop->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    backdrop->set_mouse_filter(MouseFilter::STOP);
    auto* panel = add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    panel->set_anchors_preset(LayoutPreset::CENTER);
    // The anchors sit at the centre, so each offset is half the size: 280 to the left and right,
    // 220 up and down.
    panel->set_offset(engine::SIDE_LEFT, -PANEL_WIDTH / 2);
    panel->set_offset(engine::SIDE_RIGHT, PANEL_WIDTH / 2);
    panel->set_offset(engine::SIDE_TOP, -PANEL_HEIGHT / 2);
    panel->set_offset(engine::SIDE_BOTTOM, PANEL_HEIGHT / 2);
    auto* rows = panel->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 8);
    auto* header = rows->add_new<engine::HBoxContainer>("Header");
    _title = header->add_new<engine::Label>("Title");
    _title->set_h_size_flags(SIZE_EXPAND_FILL);
    _title->add_theme_font_size_override("font_size", 20);
    _title->add_theme_color_override("font_color", GOLD);
    _close = header->add_new<engine::Button>("CloseButton", engine::tr("PATCHNOTES_CLOSE"));
    WindowSkin::style_button(_close.get());
    _close->pressed.connect(this, [this] { close(); });
    _changes = rows->add_new<engine::RichTextLabel>("Changes");
    _changes->set_bbcode_enabled(false);  // feed texts are plain text
    _changes->set_v_size_flags(SIZE_EXPAND_FILL);
    _changes->set_custom_minimum_size({0.0f, 320.0f});
    _dont_show = rows->add_new<engine::CheckBox>("DontShowAgain");
    _dont_show->set_text(engine::tr("PATCHNOTES_DONT_SHOW"));
    // Ticked means: do not show new patches by themselves.
    _dont_show->toggled.connect(this, [](bool ticked) { PatchNotes::set_auto_show(!ticked); });
    _http = add_new<HttpRequest>("PatchNotesRequest");
    // request checks only the address it asks for, so a redirect must not lead the download to
    // another place. Both the count and the check refuse it.
    _http->set_max_redirects(0);
    _http->set_redirect_check([](const std::string&) { return false; });
    _http->set_timeout(FETCH_TIMEOUT_S);
    // Bounds what a download may take up before it reaches the parser.
    _http->set_body_size_limit(static_cast<std::int64_t>(PatchNotes::MAX_FEED_BYTES));
    _http->request_completed.connect(
        this, [this](HttpRequest::Result result, int status, const std::vector<std::string>&, const std::string& body) {
            on_fetched(static_cast<int>(result), status, body);
        });
    hide();
}

ChangelogOverlay::~ChangelogOverlay() = default;

// The overlay is added as a child of the screen, after which the label's signal opens it. The
// label is held through a reference that is tested at closing time, so one that has gone by then
// is skipped.
ChangelogOverlay* ChangelogOverlay::attach(engine::Control& screen, VersionLabel& label) {
    auto* overlay = screen.add_new<ChangelogOverlay>();
    label.changelog_requested.connect(overlay, [overlay] { overlay->open(); });
    engine::ObjectRef<VersionLabel> focus_back(&label);
    overlay->closed.connect(overlay, [focus_back] {
        if (VersionLabel* l = focus_back.get()) l->grab_focus();
    });
    return overlay;
}

// A hidden overlay claims nothing. A visible one claims every event, but marks only the Escape
// that closes it as handled. Repeats from a held Escape do not close it, though they are still
// claimed.
bool ChangelogOverlay::take_key(engine::InputEvent& event) {
    if (!is_visible()) return false;
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    if (key && key->pressed && !key->echo && key->keycode == engine::Key::ESCAPE) {
        close();
        event.set_handled();
    }
    return true;
}

// A version set by set_client_version wins, then the one in the configuration, then the default
// when there is no configuration service.
std::string ChangelogOverlay::client_version() const {
    if (!_client_version.empty()) return _client_version;
    const ConfigService* config = ConfigService::get();
    return config ? config->game_version : std::string(ConfigService::DEFAULT_VERSION);
}

void ChangelogOverlay::open() { request(Mode::ALL); }
void ChangelogOverlay::open_unseen() { request(Mode::UNSEEN); }

// The mode is stored before anything else, so a call during a download changes how its answer is
// shown: open_unseen followed by open ends in the full list. Once an outcome exists, good or bad,
// it is presented at once.
void ChangelogOverlay::request(Mode mode) {
    _mode = mode;
    if (_in_flight) return;  // the answer is shown in the latest mode
    if (_fetched) return present();
    const std::string url = PatchNotes::url();
    // Relies on the address ending in URL_PATH, whose length is cut off the end to leave the base.
    const std::string base = url.substr(0, url.size() - PatchNotes::URL_PATH.size());
    // The feed comes from the downloads base only: https, or http on this machine.
    const bool allowed = UpdateManifest::base_allowed(base);
    // The base is tested first, so a refused one never starts a request. Either failure counts as
    // fetched, and later openings present the failure without trying again.
    if (!allowed || _http->request(url) != engine::NetError::OK) {
        if (Log* log = Log::get()) log->warn("patch_notes_request_failed", {{"error", allowed ? "cannot start" : "refused"}});
        _fetched = true;
        _fetch_ok = false;
        return present();
    }
    _in_flight = true;
}

void ChangelogOverlay::on_fetched(int result, int status, const std::string& body) {
    _in_flight = false;
    _fetched = true;
    // A finished transfer is not enough: a 404 page also arrives completely, so the status must be
    // 200 before the body is parsed. Otherwise _patches keeps its initial empty array.
    _fetch_ok = static_cast<HttpRequest::Result>(result) == HttpRequest::Result::SUCCESS && status == 200;
    if (_fetch_ok) {
        _patches = PatchNotes::parse(body);
    } else if (Log* log = Log::get()) {
        log->warn("patch_notes_fetch_failed",
                  {{"result", HttpRequest::result_name(static_cast<HttpRequest::Result>(result))}, {"http", status}});
    }
    present();
}

// In unseen mode this can end without showing anything, and then closed is not emitted either. In
// full mode the window appears even with no patches, so that the player gets a message.
void ChangelogOverlay::present() {
    const std::string version = client_version();
    if (_mode == Mode::UNSEEN) {
        // Asked only after a good download, since a failed one has no patches to judge a first run
        // by.
        if (_fetch_ok && PatchNotes::resolve_first_run(_patches, version)) return;
        // With auto-show off, the present patches are recorded as seen although nobody saw them,
        // so switching it on later does not bring them up.
        if (!PatchNotes::auto_show_enabled()) return PatchNotes::mark_seen(PatchNotes::seen_marker(_patches, version));
        const Value shown = PatchNotes::for_client(PatchNotes::unseen(_patches, PatchNotes::last_seen_id()), version);
        if (shown.empty()) return;
        render(shown, "PATCHNOTES_TITLE_NEW");
    } else {
        render(PatchNotes::for_client(_patches, version), "PATCHNOTES_TITLE");
    }
    // Set without the signal, because the toggled handler would write the setting back. It is
    // refreshed at each showing, as the setting may have changed since.
    _dont_show->set_pressed_no_signal(!PatchNotes::auto_show_enabled());
    show();
    // Siblings added to the screen after the overlay would otherwise be drawn over it.
    move_to_front();
    _close->grab_focus();
}

// Replaces whatever an earlier opening wrote. Every push needs its own pop, or a colour or size
// would run on into the following text.
void ChangelogOverlay::render(const Value& patches, const std::string& title_key) {
    _title->set_text(engine::tr(title_key));
    engine::RichTextLabel& view = *_changes.get();
    view.clear();
    if (patches.empty()) {
        // An empty list has two causes, no fitting patches or a failed download, and _fetch_ok
        // tells them apart.
        view.add_text(engine::tr(_fetch_ok ? "PATCHNOTES_EMPTY" : "PATCHNOTES_LOAD_FAILED"));
        return;
    }
    const std::string locale = PatchNotes::current_locale();
    bool first = true;
    for (const Value& patch : patches) {
        // Each patch ends its last line itself, so this extra break leaves a blank line between
        // two patches.
        if (!first) view.newline();
        first = false;
        view.push_color(GOLD);
        view.push_font_size(18);
        view.add_text(PatchNotes::text(val::get(patch, "title"), locale));
        view.pop();
        view.pop();
        view.newline();
        std::string meta = val::get_string(patch, "date");
        const std::string needs = val::get_string(patch, "client_version");
        if (!needs.empty()) {
            const std::string line = engine::TextFormat::format(engine::tr("PATCHNOTES_CLIENT_VERSION"), Value::array({needs}));
            // The dash appears only when both parts exist; a date or a version alone stands
            // without it.
            meta = meta.empty() ? line : meta + " — " + line;
        }
        if (!meta.empty()) {
            view.push_color(META);
            view.add_text(meta);
            view.pop();
            view.newline();
        }
        // Going through the types outside and the entries inside groups the notes in a fixed
        // order, whatever the feed's order: fixed, added, fixed becomes one added, then two fixed.
        // An entry of a type not in TYPE_ORDER is left out. TYPE_KEYS is read with the same index,
        // so both arrays must keep the same length and order.
        for (std::size_t t = 0; t < std::size(TYPE_ORDER); ++t) {
            // Collected before the heading is written, so a type without usable text gets no
            // heading.
            std::vector<std::string> lines;
            for (const Value& entry : val::get_array(patch, "entries"))
                if (val::get_string(entry, "type") == TYPE_ORDER[t])
                    if (std::string text = PatchNotes::text(entry, locale); !text.empty()) lines.push_back(std::move(text));
            if (lines.empty()) continue;
            view.push_bold();
            view.push_color(HEADING);
            view.add_text(engine::tr(TYPE_KEYS[t]));
            view.pop();
            view.pop();
            view.newline();
            view.push_color(BODY);
            for (const std::string& line : lines) {
                view.add_text("• " + line);
                view.newline();
            }
            view.pop();
        }
    }
}

// Only the unseen mode moves the seen marker; closing the full list leaves it alone. The marker is
// taken from all fetched patches, not just those on display. The signal goes out last, when the
// overlay is already hidden and listeners can move the focus.
void ChangelogOverlay::close() {
    hide();
    if (_mode == Mode::UNSEEN) PatchNotes::mark_seen(PatchNotes::seen_marker(_patches, client_version()));
    closed.emit();
}

engine::CheckBox* ChangelogOverlay::dont_show_again() const { return _dont_show.get(); }
engine::Button* ChangelogOverlay::close_button() const { return _close.get(); }
std::string ChangelogOverlay::title_text() const { return _title->get_text(); }
std::string ChangelogOverlay::changes_text() const { return _changes->get_parsed_text(); }

}  // namespace game
