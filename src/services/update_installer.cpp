/*
 * Replaces installed files one at a time in a way that can be undone. Each new file is copied next
 * to its target as ".part", the current file is renamed to a free ".old" name, and the ".part"
 * file is then renamed into place. The list of replaced files drives both the rollback after a
 * failure and the journal on disk. clean_up later reads that journal to delete the old copies, or
 * to put one back where the new file never arrived, so it needs the same install folder and
 * journal path.
 */
#include "src/services/update_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <system_error>

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "src/services/update_manifest.h"

namespace game {

namespace {

namespace fs = std::filesystem;

// One step of the install. It is recorded before the new file is in place, so `current` may not
// exist yet when roll_back reads it.
struct Replaced {
    fs::path current;
    fs::path old;  // empty when there was no file before
};

// Copies `from` to `to` and flushes it to disk, with `mode`.
bool write_synced(const fs::path& from, const fs::path& to, mode_t mode, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read the new file";
        return false;
    }
    // O_EXCL fails if anything already has this name, which is why install removes a leftover
    // ".part" first.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (out < 0) {
        ::close(in);
        error = "cannot create " + to.filename().string();
        return false;
    }
    std::array<char, 65536> block{};
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0) ok = false;
        if (got <= 0) break;
        // write may take less than it was given: if 40000 of 65536 bytes go out, the next turn
        // sends the other 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block.data() + done, static_cast<std::size_t>(got - done));
            if (put <= 0) {
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    // The umask can narrow the mode given to open (0755 under 077 becomes 0700), so it is set
    // again here. fsync comes before the caller's rename, so the final name is not given to data
    // still waiting to be written.
    ok = ok && ::fchmod(out, mode) == 0 && ::fsync(out) == 0;
    // close stands on the left so that it runs even after a failure; its own error also counts.
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) {
        error = "cannot write " + to.filename().string();
        std::error_code ec;
        fs::remove(to, ec);
    }
    return ok;
}

// With "client" and "client.old" present the result is "client.old1". Links are not followed, so a
// dangling one also counts as taken.
fs::path free_old_path(const fs::path& current) {
    fs::path old = current;
    old += ".old";
    std::error_code ec;
    // A ".old" file that someone else put there is left alone.
    for (int i = 1; fs::exists(fs::symlink_status(old, ec)) && i < 100; ++i) {
        old = current;
        old += ".old" + std::to_string(i);
    }
    return old;
}

// Rewrites the whole list after each step, with paths relative to the install folder. A file that
// had no predecessor gets no entry, as it leaves no old copy to clean up.
void write_journal(const fs::path& journal, const fs::path& install_dir, const std::vector<Replaced>& replaced) {
    engine::Value list = engine::Value::array();
    for (const Replaced& r : replaced)
        if (!r.old.empty())
            list.push_back({{"file", r.current.lexically_relative(install_dir).generic_string()},
                            {"old", r.old.lexically_relative(install_dir).generic_string()}});
    engine::Value root = engine::Value::object();
    root["old"] = std::move(list);
    (void)engine::Json::write_file(journal, root);
}

// Undoes the newest step first. If a name was installed twice, its second old copy is the first
// new file, and only the reverse order ends with the original back in place.
void roll_back(const std::vector<Replaced>& replaced) {
    std::error_code ec;
    for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
        if (it->old.empty()) {
            fs::remove(it->current, ec);
        } else {
            fs::rename(it->old, it->current, ec);
        }
    }
}

}  // namespace

UpdateInstaller::Result UpdateInstaller::install(const fs::path& install_dir, const fs::path& unpacked,
                                                 const std::vector<std::string>& names, const std::string& executable,
                                                 const fs::path& journal) {
    Result result;
    std::vector<Replaced> replaced;
    // Puts back what was replaced so far and drops the journal, whose old copies have then been
    // moved back. `installed` is emptied because none of those files count as installed any more.
    auto fail = [&](const std::string& name, std::string error) {
        roll_back(replaced);
        std::error_code ec;
        fs::remove(journal, ec);
        result.ok = false;
        result.failed_file = name;
        result.error = std::move(error);
        result.installed.clear();
        return result;
    };
    for (const std::string& name : names) {
        if (!UpdateManifest::is_safe_name(name)) return fail(name, "unsafe name");
        const fs::path current = install_dir / fs::path(name);
        const fs::path fresh = unpacked / fs::path(name);
        std::error_code ec;
        // Uses the status of the path itself, so a link in the unpack folder is refused even if it
        // leads to a regular file.
        if (!fs::is_regular_file(fs::symlink_status(fresh, ec))) return fail(name, "new file missing");
        const auto current_status = fs::symlink_status(current, ec);
        const bool exists = fs::exists(current_status);
        if (exists && !fs::is_regular_file(current_status)) return fail(name, "target is not a plain file");
        // An existing file keeps its permission bits and a new one gets 0644. The executable gains
        // 0755 on top, so 0664 becomes 0775.
        mode_t mode = exists ? static_cast<mode_t>(current_status.permissions()) & 07777 : 0644;
        if (name == executable) mode |= 0755;
        fs::create_directories(current.parent_path(), ec);
        if (ec) return fail(name, ec.message());
        // Placed in the target's own folder, because a rename cannot cross file systems and the
        // unpack folder may be on another one.
        fs::path temp = current;
        temp += ".part";
        fs::remove(temp, ec);
        std::string error;
        if (!write_synced(fresh, temp, mode, error)) return fail(name, error);
        Replaced step{current, {}};
        if (exists) {
            step.old = free_old_path(current);
            fs::rename(current, step.old, ec);
            // This step is not in `replaced` yet, so roll_back would not know of it; the ".part"
            // file has to be removed here.
            if (ec) {
                fs::remove(temp, ec);
                return fail(name, "cannot move the current file aside: " + ec.message());
            }
        }
        // Must precede the final rename: if that fails, roll_back moves the old copy back, or
        // finds nothing to remove for a new file.
        replaced.push_back(step);
        // Written before the new file goes in, so if the run ends right here, clean_up finds the
        // old copy without a current file and restores it.
        write_journal(journal, install_dir, replaced);
        fs::rename(temp, current, ec);
        if (ec) {
            const std::string message = ec.message();
            fs::remove(temp, ec);
            return fail(name, "cannot put the new file in place: " + message);
        }
        result.installed.push_back(name);
    }
    result.ok = true;
    return result;
}

// Returns how many old copies were deleted; one that is moved back is not counted. Without a
// readable journal no copy is touched.
int UpdateInstaller::clean_up(const fs::path& install_dir, const fs::path& journal) {
    const auto root = engine::Json::read_file(journal);
    int deleted = 0;
    std::error_code ec;
    if (root && root->is_object()) {
        for (const engine::Value& entry : engine::val::get_array(*root, "old")) {
            const std::string file = engine::val::get_string(entry, "file");
            // For the file "client", "client.old1" is accepted and "data/client.old" is skipped.
            const std::string old = engine::val::get_string(entry, "old");
            // Only the ".old" copy of the same safe name, so a damaged journal cannot delete anything else.
            if (!UpdateManifest::is_safe_name(file) || !UpdateManifest::is_safe_name(old) ||
                !old.starts_with(file + ".old"))
                continue;
            const fs::path old_path = install_dir / fs::path(old);
            const fs::path current = install_dir / fs::path(file);
            if (!fs::is_regular_file(fs::symlink_status(old_path, ec))) continue;
            if (!fs::exists(fs::symlink_status(current, ec))) {
                // The run that made the copy ended before the new file was in place: keep the client whole.
                fs::rename(old_path, current, ec);
            } else if (fs::remove(old_path, ec)) {
                ++deleted;
            }
        }
    }
    // Removed last, so a run that stops midway can be repeated: entries already handled are
    // skipped because their old copy is gone.
    fs::remove(journal, ec);
    return deleted;
}

}  // namespace game
