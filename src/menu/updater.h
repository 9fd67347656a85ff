#pragma once
// The updater screen: fetches the signed manifest from the chosen set's downloads
// base and, when it names another client version, downloads the changed files,
// verifies each (size and SHA-256 from the signed manifest), swaps them in all
// or nothing and starts the client again. Otherwise, and whenever the check or
// the update fails, it leads on to the login screen; a forced visit (the server
// demanded an update) waits and checks again instead. Nothing unverified is
// ever installed or started, and a failure leaves the installed client as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Control.h"
#include "src/services/update_manifest.h"

namespace engine {
class Button;
}

namespace game {

class PregameFooter;
class UpdateFetch;

class Updater : public engine::Control {
public:
    static constexpr std::string_view SCENE = "scenes/menu/Updater";
    static constexpr const char* TEMP_DIR = "new_client";
    static constexpr const char* TEMP_ARCHIVE = "update_temp.zip";
    static constexpr double RECHECK_SECONDS = 20.0;
    static constexpr double CHECK_FAILED_DELAY = 2.0;
    static constexpr double DOWNLOAD_FAILED_DELAY = 3.0;
    static constexpr double FILE_FAILED_DELAY = 5.0;

    // Where the updater works and how it starts the new client; the defaults are the
    // running program's own (tests give their own folders and launcher).
    struct Setup {
        std::filesystem::path install_dir;  // the packaged root the manifest names are relative to
        std::filesystem::path user_dir;     // holds new_client, the temporary archive and the journal
        std::filesystem::path executable;   // started again after an install, with no arguments
        std::string public_key;             // hex; empty: read from the packaged or loopback key file
        std::function<bool(const std::filesystem::path&)> launch;
    };

    Updater();
    ~Updater() override;

    void configure(Setup setup) { _setup = std::move(setup); }

    [[nodiscard]] PregameFooter* footer() const { return _footer; }
    [[nodiscard]] engine::Button* retry_button() const { return _retry; }
    [[nodiscard]] bool forced() const { return _forced; }
    // Why a forced visit came (the login screen's message, or the general one).
    [[nodiscard]] const std::string& reason() const { return _reason; }
    [[nodiscard]] const std::vector<UpdateManifest::File>& queue() const { return _queue; }
    [[nodiscard]] int recheck_shown() const { return _last_shown; }
    [[nodiscard]] bool staged(std::size_t index) const { return index < _staged.size() && _staged[index]; }

    [[nodiscard]] static std::string hash_file(const std::filesystem::path& path);
    // Starts a process of `executable` with no arguments; false when it could not start.
    [[nodiscard]] static bool launch_process(const std::filesystem::path& executable);

    void _ready() override;
    void _process(double delta) override;

private:
    enum class Phase { IDLE, CHECKING, DOWNLOADING, WAITING, FORCED_WAIT, RESTARTING, DONE };

    void check();
    void on_checked(int result, int status, const std::optional<UpdateManifest>& manifest);
    void choose(const UpdateManifest& manifest);
    void next_file();
    // Unpacks the current entry's staged archive; false (the archive discarded) when it is unusable.
    bool take_staged();
    void on_downloaded(bool ok, int status, const std::string& reason);
    void install();
    void restart();
    void fail_after(const std::string& text, double delay);
    void leave();
    void start_forced_wait();
    void show_text(const std::string& text);
    [[nodiscard]] std::string public_key() const;
    [[nodiscard]] std::string downloads_base() const;
    [[nodiscard]] Setup resolved_setup() const;

    Setup _setup;
    PregameFooter* _footer = nullptr;
    engine::Button* _retry = nullptr;
    UpdateFetch* _fetch = nullptr;
    Phase _phase = Phase::IDLE;
    bool _forced = false;
    std::string _reason;
    std::string _current_version;
    std::string _remote_version;
    std::vector<UpdateManifest::File> _queue;
    std::vector<bool> _staged;  // per queue entry: taken from the background stage
    bool _next_on_frame = false;  // a staged file was taken; the next one comes a frame later
    std::size_t _index = 0;
    std::int64_t _bytes_completed = 0;
    std::int64_t _total_bytes = 0;
    double _wait_left = -1.0;     // a failure's delay, then leaving
    double _recheck_left = -1.0;  // the forced wait
    int _last_shown = -1;
    int _restart_left = 0;
    double _restart_tick = 0.0;
};

}  // namespace game
