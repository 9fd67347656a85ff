/*
 * Runs the update as a state machine: _phase says what the screen is waiting for, and _process,
 * the signals of the fetch node and the retry button move it on. A full run goes through check,
 * on_checked, choose, next_file for the queued files, install and restart. Failures up to and
 * including the install go through fail_after, which waits a moment and then calls leave; that
 * opens the login scene or, on a forced visit, starts a countdown to the next check. _queue and
 * _staged are parallel lists, and _index marks the entry in work in both.
 */
#include "src/menu/updater.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/io/Sha256.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/core/config_service.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/core/web_platform.h"
#include "src/menu/login_screen.h"
#include "src/menu/pregame_look.h"
#include "src/menu/version_label.h"
#include "src/services/client_update.h"
#include "src/services/update_archive.h"
#include "src/services/update_fetch.h"
#include "src/services/update_installer.h"
#include "src/ui/components/pregame_footer.h"

extern char** environ;

namespace game {

namespace {

namespace fs = std::filesystem;
using engine::Value;

const engine::Color WHITE{1, 1, 1, 1};
const engine::Color GOLD{0.941f, 0.863f, 0.651f, 1};

// Without a Log the event is dropped; log_warn and log_error do the same.
void log_info(std::string_view event, const Value& fields = Value::object()) {
    if (Log* log = Log::get()) log->info(event, fields);
}
void log_warn(std::string_view event, const Value& fields = Value::object()) {
    if (Log* log = Log::get()) log->warn(event, fields);
}
void log_error(std::string_view event, const Value& fields = Value::object()) {
    if (Log* log = Log::get()) log->error(event, fields);
}

// Translates first and formats second, so the args fill the placeholders of the translated text.
std::string with(std::string_view key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

// Reads the Linux link to the running program. On failure the path is empty, which launch_process
// answers with false.
fs::path own_executable() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : self;
}

}  // namespace

Updater::Updater() : engine::Control("Updater") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    PregameLook::add_background(*this);
    if (const ConfigService* config = ConfigService::get())
        PregameLook::add_version_label(*this)->show_version(config->game_version);
    else
        PregameLook::add_version_label(*this);
    _footer = add_new<PregameFooter>();
    _retry = add_new<engine::Button>("RetryButton");
    _retry->hide();
    _retry->set_anchors_preset(LayoutPreset::CENTER);
    _retry->pressed.connect(this, [this] {
        // A press counts only during the forced wait, so it cannot start a second check beside a
        // running one or disturb a download.
        if (_phase == Phase::FORCED_WAIT) {
            _recheck_left = -1.0;
            _retry->hide();
            check();
        }
    });
    _fetch = add_new<UpdateFetch>();
    // The result is passed as an int because the header only forward-declares UpdateFetch and
    // cannot name its nested enum; on_checked casts it back.
    _fetch->checked.connect(this, [this](UpdateFetch::CheckResult result, int status,
                                         const std::optional<UpdateManifest>& manifest) {
        on_checked(static_cast<int>(result), status, manifest);
    });
    _fetch->downloaded.connect(this, &Updater::on_downloaded);
}

Updater::~Updater() = default;

std::string Updater::hash_file(const fs::path& path) { return engine::Sha256::hex_of_file(path); }

bool Updater::launch_process(const fs::path& executable) {
    if (executable.empty()) return false;
    const std::string program = executable.string();
    // The array must end in a null pointer, and program has to outlive the call because argv
    // points into it. The cast only satisfies the C signature.
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // independent of this process
    // posix_spawn returns the error number itself, with 0 for success, and does not report through
    // errno. The new process gets this one's environment and is not waited for.
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

// Fills the gaps in a copy, so configure may set just some of the fields and the rest follow the
// running program. public_key stays as configured here, since public_key() has its own fallback.
Updater::Setup Updater::resolved_setup() const {
    Setup setup = _setup;
    if (setup.install_dir.empty()) setup.install_dir = engine::Paths::data_root();
    if (setup.user_dir.empty()) setup.user_dir = engine::Paths::user_data_dir();
    if (setup.executable.empty()) setup.executable = own_executable();
    if (!setup.launch) setup.launch = &Updater::launch_process;
    return setup;
}

std::string Updater::downloads_base() const {
    const ConfigService* config = ConfigService::get();
    return config ? config->downloads_url() : ConfigService::update_server_url();
}

// A configured key wins. Otherwise the choice depends on the downloads base as well as on both
// folders, so it is made anew for each check.
std::string Updater::public_key() const {
    if (!_setup.public_key.empty()) return _setup.public_key;
    const Setup setup = resolved_setup();
    return UpdateFetch::pinned_key(downloads_base(), setup.install_dir, setup.user_dir);
}

// Sets the label directly, without going through show_status and its colour and progress
// arguments.
void Updater::show_text(const std::string& text) {
    if (engine::Label* label = _footer->status_label()) label->set_text(text);
}

void Updater::_ready() {
    _retry->set_text(engine::tr("UPDATER_RETRY"));
    _footer->show_status(engine::tr("UPDATER_CHECKING"), WHITE, true);
    const ConfigService* config = ConfigService::get();
    _current_version = config ? config->game_version : std::string(ConfigService::DEFAULT_VERSION);
    // A background download from the game stops here, so nothing writes into the stage while it is read.
    if (ClientUpdate* stage = ClientUpdate::get()) stage->abort();
    if (Global* global = Global::get()) {
        _forced = global->force_update;
        // The request is used up here, as is the message below, so a later visit is forced only if
        // someone sets the flag again.
        global->force_update = false;
        if (_forced) {
            _reason = global->pending_login_message;
            global->pending_login_message.clear();
            if (_reason.empty()) _reason = engine::tr("UPDATER_REQUIRED");
            _footer->show_status(_reason, GOLD, true);
        }
    }
    // Has to come before the early returns: on a forced visit leave starts a countdown that only
    // _process can move.
    set_process(true);
    if (WebPlatform::is_web()) return leave();
    if (config && config->editor_run) {
        // An editor run never gets as far as a check. A forced one stays on this screen in DONE,
        // where _process does nothing.
        if (!_forced) return leave();
        _footer->show_status(engine::tr("UPDATER_REQUIRED"), GOLD, false);
        _phase = Phase::DONE;
        return;
    }
    const Setup setup = resolved_setup();
    // Comes before check because choose later hashes the files in install_dir, the same folder
    // that clean_up is given.
    UpdateInstaller::clean_up(setup.install_dir, setup.user_dir / UpdateInstaller::JOURNAL_NAME);
    std::error_code ec;
    fs::remove_all(setup.user_dir / TEMP_DIR, ec);
    check();
}

// Entered from _ready and again after each forced wait, so the base and the key are read afresh
// every time.
void Updater::check() {
    _phase = Phase::CHECKING;
    _footer->show_status(engine::tr("UPDATER_CHECKING"), WHITE, true);
    const std::string base = downloads_base();
    log_info("update_check", {{"url", base + "/" + UpdateFetch::MANIFEST_NAME}});
    // A false return is treated like a failed check, with the same text and delay.
    if (!_fetch->check(base, public_key())) {
        log_error("update_base_refused", {{"url", base}});
        fail_after(engine::tr("UPDATER_CHECK_FAILED"), CHECK_FAILED_DELAY);
    }
}

void Updater::on_checked(int result, int status, const std::optional<UpdateManifest>& manifest) {
    switch (static_cast<UpdateFetch::CheckResult>(result)) {
        case UpdateFetch::CheckResult::OK: break;
        case UpdateFetch::CheckResult::HTTP_FAILED:
        case UpdateFetch::CheckResult::REFUSED:
            log_warn("update_check_failed", {{"http", status}});
            return fail_after(engine::tr("UPDATER_CHECK_FAILED"), CHECK_FAILED_DELAY);
        case UpdateFetch::CheckResult::BAD_SIGNATURE:
            log_error("update_signature_invalid", {{"http", status}});
            return fail_after(engine::tr("UPDATER_CHECK_ERROR"), CHECK_FAILED_DELAY);
        case UpdateFetch::CheckResult::INVALID:
            log_error("update_manifest_invalid");
            return fail_after(engine::tr("UPDATER_CHECK_ERROR"), CHECK_FAILED_DELAY);
    }
    // Only OK gets this far; the other results have returned above, so manifest is dereferenced
    // for that result alone.
    log_info("update_check_result", {{"local", _current_version}, {"remote", manifest->version}});
    // On a forced visit leave does not open the login screen, so an unchanged version means
    // another countdown and another check.
    if (!UpdateManifest::needs_update(manifest->version, _current_version)) return leave();
    _remote_version = manifest->version;
    _footer->show_status(with("UPDATER_AVAILABLE", Value::array({manifest->version})), GOLD, true);
    choose(*manifest);
}

// Builds the queue from the files whose installed hash differs from the manifest. If three files
// are listed and one matches, the other two are queued, and with sizes 30 and 70 _total_bytes
// becomes 100.
void Updater::choose(const UpdateManifest& manifest) {
    if (!manifest.has_files_array || manifest.files.empty()) {
        log_error("update_manifest_empty");
        return fail_after(engine::tr("UPDATER_NO_URL"), CHECK_FAILED_DELAY);
    }
    show_text(engine::tr("UPDATER_CHECKING"));
    const Setup setup = resolved_setup();
    _queue.clear();
    _staged.clear();
    _total_bytes = 0;
    ClientUpdate* stage = ClientUpdate::get();
    // Archives staged for another version are ignored, and their files are downloaded instead.
    const bool stage_usable = stage && stage->staged_version() == manifest.version;
    for (const UpdateManifest::File& file : manifest.files) {
        if (hash_file(setup.install_dir / fs::path(file.name)) == file.sha256) continue;
        const bool staged = stage_usable && !stage->staged_zip(file.name).empty();
        log_info(staged ? "update_file_staged" : "update_file_queued", {{"file", file.name}});
        // Both lists grow together, matching files having been skipped above, so one index fits
        // both.
        _queue.push_back(file);
        _staged.push_back(staged);
        _total_bytes += file.size;
    }
    // The version can differ while every listed file already matches; then there is nothing to
    // install.
    if (_queue.empty()) {
        log_info("update_not_needed");
        return leave();
    }
    std::error_code ec;
    // Empties the unpack folder so that files from an earlier, abandoned attempt do not mix with
    // this one.
    fs::remove_all(setup.user_dir / TEMP_DIR, ec);
    _index = 0;
    _bytes_completed = 0;
    _next_on_frame = false;
    _footer->show_status(engine::tr("UPDATER_DOWNLOADING"), WHITE, true, 0.0);
    // Must be set before next_file, because on_downloaded ignores results in any other phase.
    _phase = Phase::DOWNLOADING;
    next_file();
}

// Tries the archive from the background stage for the current entry. It goes through the same
// unpack call and into the same folder as a fresh download, so install need not know where a file
// came from.
bool Updater::take_staged() {
    const UpdateManifest::File& file = _queue[_index];
    ClientUpdate* stage = ClientUpdate::get();
    const std::string archive = stage ? stage->staged_zip(file.name) : std::string();
    UpdateArchive::Problem problem = UpdateArchive::Problem::OPEN_FAILED;
    std::error_code ec;
    const auto size = archive.empty() ? -1 : static_cast<std::int64_t>(fs::file_size(archive, ec));
    // ec is checked before size is used, since a failed file_size returns no usable number.
    if (archive.empty() || ec) {
        problem = UpdateArchive::Problem::NOT_ZIP;
    } else if (size > UpdateManifest::archive_cap(file.size)) {
        // The cap follows from the file size in the manifest and is tested before unpacking, so an
        // oversized archive is not opened here.
        problem = UpdateArchive::Problem::TOO_LARGE;
    } else {
        show_text(engine::tr("UPDATER_EXTRACTING"));
        problem = UpdateArchive::unpack(archive, file, resolved_setup().user_dir / TEMP_DIR);
    }
    if (problem == UpdateArchive::Problem::NONE) return true;
    log_warn("update_staged_file_unusable",
             {{"file", file.name}, {"problem", UpdateArchive::status_key(problem)}, {"why", UpdateArchive::problem_name(problem)}});
    if (stage) stage->discard_staged(file.name);
    // With the flag cleared, next_file carries on to the ordinary download of the same entry.
    _staged[_index] = false;
    return false;
}

// Does one step for the current entry: take it from the stage, start its download, or go on to
// install when the queue is done. An entry whose staged archive turns out unusable falls through
// to the download in the same call.
void Updater::next_file() {
    if (_index < _queue.size() && _staged[_index]) {
        if (take_staged()) {
            _bytes_completed += _queue[_index].size;
            ++_index;
            // Guards the division, as the queued sizes may add up to zero. With 30 of 100 bytes
            // completed the bar shows 30.
            if (_total_bytes > 0)
                _footer->set_progress(100.0 * static_cast<double>(_bytes_completed) / static_cast<double>(_total_bytes));
            // Returns and lets _process call again on the next frame, so several staged files are
            // not unpacked within a single frame.
            _next_on_frame = true;
            return;
        }
    }
    if (_index >= _queue.size()) {
        _footer->set_progress(100.0);
        return install();
    }
    const UpdateManifest::File& file = _queue[_index];
    log_info("update_download", {{"n", _index + 1}, {"of", _queue.size()}, {"url", file.url}});
    show_text(engine::tr("UPDATER_DOWNLOADING"));
    const Setup setup = resolved_setup();
    std::error_code ec;
    fs::create_directories(setup.user_dir, ec);
    if (!_fetch->download(file, setup.user_dir / TEMP_ARCHIVE)) {
        // An address outside the downloads base, or a request that cannot start: a failed download.
        log_error("update_download_failed", {{"http", 0}, {"file", file.name}});
        fail_after(with("UPDATER_DOWNLOAD_FAILED", Value::array({0})), DOWNLOAD_FAILED_DELAY);
    }
}

void Updater::on_downloaded(bool ok, int status, const std::string& reason) {
    // Drops a result that arrives after the phase has changed, and keeps the index below within
    // the queue.
    if (_phase != Phase::DOWNLOADING || _index >= _queue.size()) return;
    const UpdateManifest::File& file = _queue[_index];
    if (!ok) {
        log_error("update_download_failed", {{"http", status}, {"reason", reason}});
        return fail_after(with("UPDATER_DOWNLOAD_FAILED", Value::array({status})), DOWNLOAD_FAILED_DELAY);
    }
    const Setup setup = resolved_setup();
    const fs::path archive = setup.user_dir / TEMP_ARCHIVE;
    show_text(engine::tr("UPDATER_EXTRACTING"));
    const UpdateArchive::Problem problem = UpdateArchive::unpack(archive, file, setup.user_dir / TEMP_DIR);
    std::error_code ec;
    // Removed whether or not unpacking worked, so a bad archive is not left behind. ec is ignored
    // because the outcome rests on problem alone.
    fs::remove(archive, ec);
    if (problem != UpdateArchive::Problem::NONE) {
        const char* key = UpdateArchive::status_key(problem);
        log_error(problem == UpdateArchive::Problem::HASH_MISMATCH || problem == UpdateArchive::Problem::SIZE_MISMATCH
                      ? "update_checksum_mismatch"
                      : "update_file_unusable",
                  {{"file", file.name}, {"problem", UpdateArchive::problem_name(problem)}});
        // One bad file ends the whole attempt. Nothing has been installed yet, and the files
        // unpacked so far are cleared by the next choose.
        return fail_after(with(key, Value::array({file.name})), FILE_FAILED_DELAY);
    }
    _bytes_completed += file.size;
    ++_index;
    if (_total_bytes > 0)
        _footer->set_progress(100.0 * static_cast<double>(_bytes_completed) / static_cast<double>(_total_bytes));
    next_file();
}

void Updater::install() {
    show_text(engine::tr("UPDATER_INSTALLING"));
    const Setup setup = resolved_setup();
    std::vector<std::string> names;
    for (const UpdateManifest::File& file : _queue) names.push_back(file.name);
    // The installer gets the program's name relative to install_dir, like the manifest names:
    // "/game/bin/run" under "/game" gives "bin/run". The comparison works on the path text and
    // does not touch the disk.
    const fs::path exe_name = setup.executable.lexically_relative(setup.install_dir);
    const auto result = UpdateInstaller::install(setup.install_dir, setup.user_dir / TEMP_DIR, names,
                                                 exe_name.generic_string(), setup.user_dir / UpdateInstaller::JOURNAL_NAME);
    if (!result.ok) {
        log_error("update_install_failed", {{"file", result.failed_file}, {"error", result.error}});
        return fail_after(engine::tr("UPDATER_INSTALL_FAILED"), DOWNLOAD_FAILED_DELAY);
    }
    for (const std::string& name : result.installed) log_info("update_installed", {{"file", name}});
    // Only now is the stage spent; a failed install keeps it for the next attempt.
    if (ClientUpdate* stage = ClientUpdate::get()) stage->clear_stage();
    _phase = Phase::RESTARTING;
    // The 3 is shown at once, then 2 and 1 at one-second steps, and restart runs when the count
    // reaches 0, about three seconds from here.
    _restart_left = 3;
    _restart_tick = 1.0;
    show_text(with("UPDATER_RESTART", Value::array({_restart_left})));
}

void Updater::restart() {
    const Setup setup = resolved_setup();
    log_info("update_restart", {{"path", setup.executable.string()}});
    // The launch comes before quit, so if it fails this client stays open and shows the message.
    if (!setup.launch(setup.executable)) {
        log_error("update_restart_failed", {{"path", setup.executable.string()}});
        _phase = Phase::DONE;
        _footer->show_status(engine::tr("UPDATER_RESTART_FAILED"), GOLD, false);
        return;
    }
    // Set before quit, so _process does nothing more if further frames still run.
    _phase = Phase::DONE;
    if (engine::SceneTree* tree = get_tree()) tree->quit();
}

// Only records the state and returns; _process counts the delay down and then calls leave. Callers
// must do no further work on the attempt afterwards.
void Updater::fail_after(const std::string& text, double delay) {
    show_text(text);
    _phase = Phase::WAITING;
    _wait_left = delay;
}

// The common way out for failures and for "no update needed". While _forced is set it never opens
// the login scene.
void Updater::leave() {
    if (_forced) return start_forced_wait();
    _phase = Phase::DONE;
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(LoginScreen::SCENE);
}

void Updater::start_forced_wait() {
    _phase = Phase::FORCED_WAIT;
    _retry->show();
    _recheck_left = RECHECK_SECONDS;
    // No displayed second can be -1, so the first frame is sure to write the countdown text.
    _last_shown = -1;
}

void Updater::_process(double delta) {
    switch (_phase) {
        case Phase::WAITING:
            _wait_left -= delta;
            if (_wait_left <= 0.0) {
                // The phase still has to change, which leave does on both of its paths; otherwise
                // this branch would run again next frame.
                _wait_left = -1.0;
                leave();
            }
            return;
        case Phase::FORCED_WAIT: {
            _recheck_left -= delta;
            // Rounding up shows 20 for 19.98 and 1 for 0.3, so 0 appears only once the time is up.
            // The max keeps a long frame from showing a negative number.
            const int shown = std::max(0, static_cast<int>(std::ceil(_recheck_left)));
            // Rewrites the line once per displayed second, not on every frame.
            if (shown != _last_shown) {
                _last_shown = shown;
                _footer->show_status(with("UPDATER_WAITING_RETRY", Value::array({shown})), GOLD, false);
            }
            if (_recheck_left <= 0.0) {
                _recheck_left = -1.0;
                _retry->hide();
                // check sets the phase to CHECKING, which ends this countdown.
                check();
            }
            return;
        }
        case Phase::DOWNLOADING: {
            // Comes before the progress code, because after a staged file no download is running
            // and the busy test below would return first.
            if (_next_on_frame) {
                _next_on_frame = false;
                return next_file();
            }
            if (_total_bytes <= 0 || _index >= _queue.size() || !_fetch->is_busy()) return;
            const UpdateManifest::File& file = _queue[_index];
            const std::int64_t body = _fetch->body_size();
            // While the body size is unknown the share stays 0, and the bar rests at the finished
            // files. The clamp stops it from running past this file's part.
            const double share =
                body > 0 ? std::clamp(static_cast<double>(_fetch->received_bytes()) / static_cast<double>(body), 0.0, 1.0)
                         : 0.0;
            // The share is scaled to the manifest size because the totals are sums of those sizes,
            // not of received bytes. With 30 of 100 completed and half of a 70-byte file received,
            // done is 65 and the bar shows 65.
            const auto done = _bytes_completed + static_cast<std::int64_t>(static_cast<double>(file.size) * share);
            _footer->set_progress(100.0 * static_cast<double>(done) / static_cast<double>(_total_bytes));
            constexpr double MB = 1048576.0;
            show_text(with("UPDATER_DOWNLOAD_FILE",
                           Value::array({_index + 1, _queue.size(), static_cast<double>(done) / MB,
                                         static_cast<double>(_total_bytes) / MB})));
            return;
        }
        case Phase::RESTARTING:
            _restart_tick -= delta;
            if (_restart_tick > 0.0) return;
            // Adding instead of resetting carries the overshoot along: a tick that ends at -0.05
            // continues at 0.95, so the countdown does not drift.
            _restart_tick += 1.0;
            if (--_restart_left > 0) {
                show_text(with("UPDATER_RESTART", Value::array({_restart_left})));
                return;
            }
            restart();
            return;
        // IDLE and DONE have nothing to do, and CHECKING waits for the checked signal, not for
        // time to pass.
        default: return;
    }
}

}  // namespace game
