/*
 * Fetches the archives of one requested version in the background, one at a time, into a stage
 * folder under the user directory. A start asks the UpdateFetch child for the manifest; the answer
 * is compared with what is already staged and fills a queue, and each finished download requests
 * the next until the queue runs out. A failed check or download ends the run, yet archives
 * completed earlier stay and are skipped when the same version is started again. A marker file in
 * the stage names the version its archives belong to.
 */
#include "src/services/client_update.h"

#include <algorithm>
#include <system_error>

#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "src/core/autoload.h"
#include "src/core/config_service.h"
#include "src/core/log.h"
#include "src/core/web_platform.h"
#include "src/services/update_fetch.h"

namespace game {

namespace fs = std::filesystem;
using engine::Value;

namespace {

void log_info(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->info(event, fields);
}
void log_warn(std::string_view event, const Value& fields) {
    if (Log* log = Log::get()) log->warn(event, fields);
}

std::string downloads_base() {
    const ConfigService* config = ConfigService::get();
    return config ? config->downloads_url() : ConfigService::update_server_url();
}

}  // namespace

ClientUpdate::ClientUpdate() : engine::Node(std::string(NODE_NAME)) {
    _fetch = add_new<UpdateFetch>();
    // The manifest is handed on as a pointer into the signal's argument, null when there is none,
    // so on_checked must not keep it past the call.
    _fetch->checked.connect(this, [this](UpdateFetch::CheckResult result, int status,
                                         const std::optional<UpdateManifest>& manifest) {
        on_checked(static_cast<int>(result), status, manifest ? &*manifest : nullptr);
    });
    _fetch->downloaded.connect(this, &ClientUpdate::on_downloaded);
    set_process(true);
}

ClientUpdate::~ClientUpdate() = default;

ClientUpdate* ClientUpdate::get() { return autoload_as<ClientUpdate>(NODE_NAME); }

ClientUpdate::Setup ClientUpdate::resolved_setup() const {
    // Works on a copy: the defaults for empty directories are looked up on each call and _setup
    // keeps its blanks.
    Setup setup = _setup;
    if (setup.install_dir.empty()) setup.install_dir = engine::Paths::data_root();
    if (setup.user_dir.empty()) setup.user_dir = engine::Paths::user_data_dir();
    return setup;
}

fs::path ClientUpdate::stage_dir() const { return resolved_setup().user_dir / STAGE_DIR; }

// The suffix is appended, not swapped for an existing extension: "maps.v2" becomes "maps.v2.zip".
fs::path ClientUpdate::archive_path(std::string_view file_name) const {
    return stage_dir() / fs::path(std::string(file_name) + ".zip");
}

void ClientUpdate::start_background_download(const std::string& version) {
    if (version.empty() || is_downloading() || WebPlatform::is_web()) return;
    _version = version;
    _queue.clear();
    _index = 0;
    _done_bytes = 0;
    _total_bytes = 0;
    // No real percentage equals -1, so the first announcement goes out even at 0 percent.
    _shown_percent = -1;
    _writing_to.clear();
    log_info("update_background_download", {{"version", version}});
    const Setup setup = resolved_setup();
    const std::string base = setup.downloads_base.empty() ? downloads_base() : setup.downloads_base;
    const std::string key = setup.public_key.empty() ? UpdateFetch::pinned_key(base, setup.install_dir, setup.user_dir)
                                                     : setup.public_key;
    if (!_fetch->check(base, key)) {
        log_warn("update_background_request_failed", {{"file", UpdateFetch::MANIFEST_NAME}, {"error", "refused"}});
        abort();
    }
}

void ClientUpdate::on_checked(int result, int status, const UpdateManifest* manifest) {
    if (!is_downloading()) return;
    const auto outcome = static_cast<UpdateFetch::CheckResult>(result);
    if (outcome == UpdateFetch::CheckResult::HTTP_FAILED || outcome == UpdateFetch::CheckResult::REFUSED) {
        log_warn("update_background_failed", {{"http", status}});
        return abort();
    }
    // An unsigned or unreadable manifest stages nothing, quietly like a missing one.
    if (outcome != UpdateFetch::CheckResult::OK || !manifest) return abort();
    // Archives of a different version would otherwise be staged under the marker of the requested
    // one.
    if (manifest->version != _version) {
        log_warn("update_background_version_mismatch", {{"manifest", manifest->version}, {"expected", _version}});
        return abort();
    }
    if (!manifest->has_files_array || manifest->files.empty()) return abort();
    // Another version's archives go before the first one of this version is written.
    if (staged_version() != _version) clear_stage();
    // The marker goes in before the first archive, so a run cut short leaves a stage that the next
    // start recognises and continues.
    std::error_code ec;
    fs::create_directories(stage_dir(), ec);
    (void)engine::Json::write_file(stage_dir() / STAGE_MARKER, Value({{"version", _version}}));
    // With files of 300 and 100 bytes and the first already staged, the total is 400, 300 count as
    // done and only the second is queued, so progress starts at 75 percent.
    for (const UpdateManifest::File& file : manifest->files) {
        if (file.name.empty() || file.url.empty()) continue;
        _total_bytes += file.size;
        if (staged_zip(file.name).empty())
            _queue.push_back(file);
        else
            _done_bytes += file.size;
    }
    announce_progress();
    if (_queue.empty()) return become_idle();
    request_current();
}

void ClientUpdate::request_current() {
    // This reference points into _queue, which abort() empties, so the warning below has to read
    // the name first.
    const UpdateManifest::File& file = _queue[_index];
    _writing_to = archive_path(file.name);
    std::error_code ec;
    fs::create_directories(_writing_to.parent_path(), ec);
    if (!_fetch->download(file, _writing_to)) {
        log_warn("update_background_request_failed", {{"file", file.name}, {"error", "cannot start"}});
        abort();
    }
}

void ClientUpdate::on_downloaded(bool ok, int status, const std::string& reason) {
    if (!is_downloading() || _index >= _queue.size()) return;
    if (!ok) {
        log_warn("update_background_failed", {{"http", status}, {"reason", reason}});
        return abort();
    }
    // The file now counts in full. Clearing the target and moving the index before announcing
    // keeps announce_progress from adding its partial share on top.
    _done_bytes += _queue[_index].size;
    _writing_to.clear();
    ++_index;
    announce_progress();
    if (_index < _queue.size()) return request_current();
    // Logged before become_idle(), which clears both the queue and the version.
    log_info("update_background_staged", {{"files", _queue.size()}, {"version", _version}});
    become_idle();
}

void ClientUpdate::_process(double) {
    if (is_downloading() && !_writing_to.empty()) announce_progress();
}

void ClientUpdate::announce_progress() {
    // Manifest sizes that add up to zero give no progress at all, which also avoids dividing by
    // zero below.
    if (_total_bytes <= 0) return;
    std::int64_t done = _done_bytes;
    if (!_writing_to.empty() && _index < _queue.size()) {
        const std::int64_t body = _fetch->body_size();
        if (body > 0) {
            // The received fraction is applied to the manifest's size, so a body of another length
            // cannot push the sum past this file's share. With 300 of 400 bytes done and half of a
            // 100-byte file received, 350 is reported, shown as 87 percent.
            const double share = std::clamp(static_cast<double>(_fetch->received_bytes()) / static_cast<double>(body), 0.0, 1.0);
            done += static_cast<std::int64_t>(static_cast<double>(_queue[_index].size) * share);
        }
    }
    const int percent = static_cast<int>(static_cast<double>(done) / static_cast<double>(_total_bytes) * 100.0);
    if (percent == _shown_percent) return;
    _shown_percent = percent;
    progress_changed.emit(done, _total_bytes);
}

void ClientUpdate::abort() {
    // The transfer lives in the network loop of this thread: once cancelled, nothing of it
    // runs again and its partly written file is gone; the target is removed for good measure.
    _fetch->cancel();
    if (!_writing_to.empty()) {
        std::error_code ec;
        fs::remove(_writing_to, ec);
    }
    if (is_downloading()) log_info("update_background_aborted", {{"version", _version}});
    become_idle();
}

// The byte counts and the last shown percentage are left as they are; the next start resets them.
void ClientUpdate::become_idle() {
    _writing_to.clear();
    _version.clear();
    _queue.clear();
    _index = 0;
}

// A missing or malformed marker gives an empty string, which never matches a requested version, so
// on_checked clears such a stage.
std::string ClientUpdate::staged_version() const {
    const auto marker = engine::Json::read_file(stage_dir() / STAGE_MARKER);
    if (!marker || !marker->is_object()) return {};
    const Value& version = engine::val::get(*marker, "version");
    return version.is_string() ? version.get<std::string>() : std::string();
}

std::string ClientUpdate::staged_zip(std::string_view file_name) const {
    if (!UpdateManifest::is_safe_name(file_name)) return {};
    const fs::path path = archive_path(file_name);
    std::error_code ec;
    // The link itself is examined, not its target, so a symbolic link in the archive's place
    // counts as not staged, as does a missing file.
    return fs::is_regular_file(fs::symlink_status(path, ec)) ? path.string() : std::string();
}

void ClientUpdate::discard_staged(std::string_view file_name) {
    if (!UpdateManifest::is_safe_name(file_name)) return;
    std::error_code ec;
    fs::remove(archive_path(file_name), ec);
}

// The marker goes with the archives, so the stage no longer claims a version.
void ClientUpdate::clear_stage() {
    std::error_code ec;
    fs::remove_all(stage_dir(), ec);
}

}  // namespace game
