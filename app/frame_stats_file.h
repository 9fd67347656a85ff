#pragma once
// --frame-stats FILE, a developer's option: one line per frame of what the main thread did, for
// measuring a played run (tools/dev/played_figures.sh reads it). Lines are written as the frames
// go, so a run ended by a signal keeps what it measured. The first line names the columns:
//   # wall_ms cpu_ms work_ms present_ms interval_ms draws
// wall_ms: when the frame began (milliseconds since the Unix epoch, to line up with other clocks);
// cpu_ms: the main thread's own work, as the CPU time it spent from the frame's beginning to the
// end of its draw (a wait on the GL or a lock costs nothing here; the present's own copying counts);
// work_ms: the same span in wall time without handing the picture to the window, so waits inside
// the draw count (a software GL's rasteriser finishing a picture another draw reads);
// present_ms: handing the picture to the window (it waits for the rasteriser);
// interval_ms: from the previous frame's beginning to this one's (the frame cap's wait included);
// draws: the GPU draws of the frame, every view's (0 for a frame that showed its last picture again).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace client {

class FrameStatsFile {
public:
    // Opens (truncates) `path` and writes the column line; null with `error` set when it cannot.
    [[nodiscard]] static std::unique_ptr<FrameStatsFile> open(const std::filesystem::path& path, std::string* error);
    ~FrameStatsFile();
    FrameStatsFile(const FrameStatsFile&) = delete;
    FrameStatsFile& operator=(const FrameStatsFile&) = delete;

    // The main thread's CPU time so far, in microseconds: read at a frame's beginning for note().
    [[nodiscard]] static std::uint64_t thread_cpu_usec();
    // One frame: it began at `begun_usec` (with `begun_cpu_usec` of thread time) and its work,
    // present included, ended at `worked_usec`, on engine::Clock; `present_usec` of it was the present,
    // and it drew `draws` times.
    void note(std::uint64_t begun_usec, std::uint64_t begun_cpu_usec, std::uint64_t worked_usec, double present_usec,
              std::uint64_t draws = 0);
    [[nodiscard]] std::uint64_t frames() const { return _frames; }

private:
    FrameStatsFile(std::FILE* file, std::filesystem::path path) : _file(file), _path(std::move(path)) {}
    // A line a frame is about 40 bytes: a day at 60 fps stays under 250 MB.
    static constexpr std::uint64_t MAX_FRAMES = 6000000;

    void _stop(const char* why);

    std::FILE* _file;
    bool _writing = true;  // false once a write failed or the cap was reached: said once, then silent
    std::uint64_t _frames = 0;
    std::uint64_t _previous_usec = 0;
    std::uint64_t _last_flush_usec = 0;
    std::filesystem::path _path;
};

}  // namespace client
