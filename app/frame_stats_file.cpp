/*
 * Appends one text line of timings per frame to a stream that is opened once and flushed at
 * intervals. The first write fault or the frame limit turns writing off through one shared flag,
 * and note() then returns at once.
 */
#include "app/frame_stats_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace client {
namespace {

// The file is flushed about once a second: a line per frame costs a few microseconds in the
// stream's buffer, a write per frame would cost more.
constexpr std::uint64_t FLUSH_EVERY_USEC = 1000000;

}  // namespace

std::unique_ptr<FrameStatsFile> FrameStatsFile::open(const std::filesystem::path& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        if (error) *error = "cannot write " + path.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::fputs("# wall_ms cpu_ms work_ms present_ms interval_ms draws\n", file);
    // The constructor is private, which rules out make_unique. From here on the object owns the
    // stream and closes it.
    return std::unique_ptr<FrameStatsFile>(new FrameStatsFile(file, path));
}

FrameStatsFile::~FrameStatsFile() {
    // fclose writes out what is still buffered, so a full disk may show only now. Nothing is said
    // if writing had already stopped with a message.
    if (std::fclose(_file) != 0 && _writing) _stop("the last lines could not be written");
}

void FrameStatsFile::_stop(const char* why) {
    _writing = false;
    std::fprintf(stderr, "frame stats: %s, %s\n", _path.c_str(), why);
}

std::uint64_t FrameStatsFile::thread_cpu_usec() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// With a beginning at 2000000, an end at 2012000 and a present of 5000, the frame took 12 ms: 5 of
// present and 7 of work.
void FrameStatsFile::note(std::uint64_t begun_usec, std::uint64_t begun_cpu_usec, std::uint64_t worked_usec,
                          double present_usec, std::uint64_t draws) {
    if (!_writing) return;
    if (_frames >= MAX_FRAMES) {
        _stop("full: no more frames are written");
        return;
    }
    const double cpu_ms = static_cast<double>(thread_cpu_usec() - begun_cpu_usec) / 1000.0;
    // The system clock is read now, after the work, and set back by the frame's length to give its
    // beginning.
    const double wall_ms = std::chrono::duration<double, std::milli>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count() -
                           static_cast<double>(worked_usec - begun_usec) / 1000.0;
    const double spent_ms = static_cast<double>(worked_usec - begun_usec) / 1000.0;
    // Clamped to the frame's length, so the work column cannot turn negative.
    const double present_ms = std::clamp(present_usec / 1000.0, 0.0, spent_ms);
    // The first frame has no previous one to measure from.
    const double interval_ms = _frames == 0 ? 0.0 : static_cast<double>(begun_usec - _previous_usec) / 1000.0;
    std::fprintf(_file, "%.1f %.3f %.3f %.3f %.3f %llu\n", wall_ms, cpu_ms, spent_ms - present_ms, present_ms, interval_ms,
                 static_cast<unsigned long long>(draws));
    ++_frames;
    _previous_usec = begun_usec;
    if (worked_usec - _last_flush_usec >= FLUSH_EVERY_USEC) {
        if (std::fflush(_file) != 0 || std::ferror(_file)) _stop(std::strerror(errno));
        _last_flush_usec = worked_usec;
    }
}

}  // namespace client
