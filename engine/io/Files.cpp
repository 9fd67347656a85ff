/*
 * Reads whole files into memory and replaces files in one step through POSIX calls, with a few
 * folder helpers beside them. Both readers share one template and both writers one byte-level
 * routine, so the size limit and the rename sequence each live in a single place. Failures come
 * back as error codes, empty results or false, because the filesystem calls use their non-throwing
 * overloads.
 */
#include "engine/io/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {
// Call it straight after the failing call, before close() or another call can overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

template <class Buffer>
std::optional<Buffer> read_all(const fs::path& path, std::error_code* error, std::size_t limit) {
    auto fail = [&](std::error_code ec) -> std::optional<Buffer> {
        if (error) *error = ec;
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(last_error());
    Buffer out;
    struct stat info {};
    // The size only guides the reservation. If fstat fails or reports 0, as for many files under
    // /proc, the loop below still reads whatever is there.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        out.reserve(std::min(static_cast<std::size_t>(info.st_size), limit));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            auto ec = last_error();
            ::close(fd);
            return fail(ec);
        }
        if (n == 0) break;
        // Tested before the chunk is appended, so the content stays within the limit even if the
        // file grows during the read. A file of exactly `limit` bytes passes.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            return fail(std::make_error_code(std::errc::file_too_large));
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (error) error->clear();
    return out;
}

// write() may take fewer bytes than asked, so pointer and size advance by what it took: 60 of 100
// bytes taken leaves 40 for the next round.
std::error_code write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return last_error();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

std::error_code write_atomic_bytes(const fs::path& path, const char* data, std::size_t size) {
    // A path ending in a slash, such as "saves/", names no file to replace.
    if (path.filename().empty()) return std::make_error_code(std::errc::invalid_argument);
    fs::path dir = path.parent_path();
    if (!dir.empty()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return ec;
    }
    // The temporary file sits in the target's folder because rename() cannot cross file systems.
    // mkstemp fills in the X characters in place and creates the file with mode 0600, which the
    // target ends up with.
    std::string temp = (dir / ("." + path.filename().string() + ".tmpXXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return last_error();
    std::error_code ec = write_all(fd, data, size);
    // Flushing comes before the rename, or a crash could leave the final name on data that never
    // reached the disk. close() runs even after an error, and ec keeps the first failure.
    if (!ec && ::fsync(fd) != 0) ec = last_error();
    if (::close(fd) != 0 && !ec) ec = last_error();
    if (!ec && ::rename(temp.c_str(), path.c_str()) != 0) ec = last_error();
    if (ec) ::unlink(temp.c_str());
    return ec;
}
}  // namespace

std::optional<std::string> Files::read_text(const fs::path& path, std::error_code* error, std::size_t limit) {
    return read_all<std::string>(path, error, limit);
}

std::optional<std::vector<std::uint8_t>> Files::read_bytes(const fs::path& path, std::error_code* error,
                                                           std::size_t limit) {
    return read_all<std::vector<std::uint8_t>>(path, error, limit);
}

std::error_code Files::write_atomic(const fs::path& path, std::string_view data) {
    return write_atomic_bytes(path, data.data(), data.size());
}

std::error_code Files::write_atomic(const fs::path& path, const std::vector<std::uint8_t>& data) {
    return write_atomic_bytes(path, reinterpret_cast<const char*>(data.data()), data.size());
}

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::is_directory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::error_code Files::make_dirs(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return ec;
}

// A path that does not exist counts as success, and an empty folder is removed too.
std::error_code Files::remove(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    return ec;
}

std::vector<std::string> Files::list_dir(const fs::path& dir, bool files_only) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error part way ends the loop, and the names gathered until then are still returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (files_only && !it->is_regular_file(type_ec)) continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
