/*
 * Appends message lines to a private file and moves it aside when it would grow past its limit.
 * The single SinkState is guarded by the lock of Messages: the public functions reach it through
 * Messages::_with_lock(), while _write_locked() and close_locked() expect the lock to be held.
 * Nothing run under that lock may report through Messages, because the mutex is not recursive.
 */
#include "engine/core/MessageFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "engine/core/Messages.h"

namespace engine {

namespace {

struct SinkState {
    int fd = -1;
    std::filesystem::path path;
    std::uint64_t max_bytes = MessageFileSink::DEFAULT_MAX_BYTES;
    // Running byte count, read from the file at opening and raised after each complete write, so
    // the limit check needs no system call per line.
    std::uint64_t size = 0;
};

SinkState& state() {
    static SinkState sink;
    return sink;
}

int open_private(const std::filesystem::path& path) {
    // O_APPEND puts each write at the current end of the file even when another process writes to
    // it too, and O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A file made earlier with wider rights is narrowed: the log may name the account.
    if (fd >= 0) ::fchmod(fd, 0600);
    return fd;
}

std::uint64_t size_of(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// write() may take only part of the line, so this continues from where it stopped; on false, some
// bytes may already be in the file.
bool write_all(int fd, const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Leaves the path in place, so path() still names the last file after closing.
void close_locked() {
    SinkState& sink = state();
    if (sink.fd >= 0) ::close(sink.fd);
    sink.fd = -1;
    sink.size = 0;
}

}  // namespace

std::filesystem::path MessageFileSink::rotated_path(const std::filesystem::path& path) {
    std::filesystem::path rotated = path;
    // A name without an extension just gains the suffix: client becomes client.1.
    rotated.replace_filename(path.stem().string() + ".1" + path.extension().string());
    return rotated;
}

bool MessageFileSink::open(const std::filesystem::path& path, std::uint64_t max_bytes) {
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        ::chmod(path.parent_path().c_str(), 0700);
    }
    const int fd = open_private(path);
    Messages::_with_lock([&] {
        // Runs before the check on fd, so a failed open() also drops the file that was in use.
        close_locked();
        if (fd < 0) return;
        SinkState& sink = state();
        sink.fd = fd;
        sink.path = path;
        sink.max_bytes = max_bytes > 0 ? max_bytes : DEFAULT_MAX_BYTES;
        sink.size = size_of(fd);
    });
    return fd >= 0;
}

void MessageFileSink::close() {
    Messages::_with_lock([] { close_locked(); });
}

bool MessageFileSink::is_open() {
    bool open = false;
    Messages::_with_lock([&] { open = state().fd >= 0; });
    return open;
}

std::filesystem::path MessageFileSink::path() {
    std::filesystem::path path;
    Messages::_with_lock([&] { path = state().path; });
    return path;
}

void MessageFileSink::_write_locked(MessageChannel channel, std::string_view text) {
    SinkState& sink = state();
    if (sink.fd < 0) return;
    std::string line = channel == MessageChannel::WARNING ? "WARNING: " : channel == MessageChannel::ERROR ? "ERROR: " : "";
    line.append(text);
    line.push_back('\n');
    // With a limit of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
    // rotates. An empty file takes a line of any length, since rotating would not make room.
    if (sink.size > 0 && sink.size + line.size() > sink.max_bytes) {
        // Another client sharing the folder may have rotated already: the rename then moves its new file.
        ::close(sink.fd);
        std::error_code error;
        std::filesystem::rename(sink.path, rotated_path(sink.path), error);
        sink.fd = open_private(sink.path);
        // The descriptor is negative now, so later lines are skipped until open() succeeds again.
        if (sink.fd < 0) return;
        // Read from the file, not assumed to be zero: when the rename fails, the old file is
        // reopened with its content.
        sink.size = size_of(sink.fd);
    }
    if (write_all(sink.fd, line)) sink.size += line.size();
}

}  // namespace engine
