// The recorder's text report and its description of the machine.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include <sys/utsname.h>

#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "src/core/config_service.h"
#include "src/map/game_map.h"
#include "src/systems/perf_recorder.h"

namespace game {

namespace {

// Formats with a fixed format; values from outside only ever arrive as %s arguments.
[[gnu::format(printf, 1, 2)]] std::string line(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the full length without the terminator, so up to 511 characters fit here.
    // A negative result, meaning a formatting error, becomes an empty string.
    if (n < static_cast<int>(sizeof buffer)) return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
    // Longer text is formatted again at its exact size. The argument list must be started anew
    // because the first pass used it up, and the extra byte for the terminator is cut off
    // afterwards.
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    big.resize(static_cast<std::size_t>(n));
    return big;
}

double ms_of(std::int64_t usec) { return static_cast<double>(usec) / 1000.0; }

// Bookings of 1500 usec for "a" and 300 for "b" become "a 1.5, b 0.3"; an empty list gives an
// empty string.
std::string joined(const PerfFrameSample::Bookings& bookings) {
    std::string out;
    for (const auto& [kind, usec] : bookings) {
        if (!out.empty()) out += ", ";
        out += line("%s %.1f", kind.c_str(), ms_of(usec));
    }
    return out;
}

// Uses the first row that starts with "model name" and stays at "unknown" if the file cannot be
// opened or has no such row.
std::string cpu_name() {
    std::FILE* file = std::fopen("/proc/cpuinfo", "r");
    if (!file) return "unknown";
    char row[512];
    std::string name = "unknown";
    while (std::fgets(row, sizeof row, file)) {
        const std::string text(row);
        if (text.rfind("model name", 0) != 0) continue;
        const auto colon = text.find(':');
        // Skips the colon and the blank after it, and stops before the line end. With the colon at
        // 11 and the last character at 15, three characters are taken from 13.
        if (colon != std::string::npos) name = text.substr(colon + 2, text.find_last_not_of("\r\n") - colon - 1);
        break;
    }
    std::fclose(file);
    return name;
}

}  // namespace

// Only reads the recorder's state, so it can be called during a recording as well as after it.
std::string PerfRecorder::report(const PerfContext& context) const {
    std::vector<std::string> out;
    out.emplace_back("=== Quelmark performance report ===");
    for (const auto& [key, value] : context) out.push_back(line("%s: %s", key.c_str(), value.c_str()));
    const PerfSummary sum = summary();
    out.push_back(line("recorded %.1f s, %d frames, %.1f fps, %d unfocused", sum.seconds, sum.frames, sum.fps, _unfocused));
    out.emplace_back();
    out.push_back(line("%-15s %8s %8s %8s %8s %8s", "per frame", "p50", "p95", "p99", "max", "mean"));
    // One index serves _series, SERIES_NAMES and the Series enumerators, so a new series needs the
    // same position in the enum and in the names. stats sorts a copy, leaving the stored series in
    // frame order.
    for (std::size_t i = 0; i < _series.size(); ++i) {
        // Software rendering changes only the row's label; the figures are still printed.
        const bool gpu = i == PerfFrameSample::RENDER_GPU_MS && _software;
        const PerfStats st = stats(_series[i]);
        out.push_back(line("%-15s %8.1f %8.1f %8.1f %8.1f %8.1f", gpu ? "gpu (software)" : SERIES_NAMES[i], st.p50,
                           st.p95, st.p99, st.max, st.mean));
    }
    out.push_back(line("frame ms buckets: <=16.7 %d, <=33.3 %d, <=50.0 %d, <=100.0 %d, >100.0 %d", _buckets[0],
                       _buckets[1], _buckets[2], _buckets[3], _buckets[4]));
    out.emplace_back();
    out.push_back(line("tracked work (ms)                 all   slow>%d  worst", static_cast<int>(GameMap::SLOW_FRAME_MS)));
    for (const bool nested : {false, true}) {
        // Points into _totals, which must not grow while these pointers are in use.
        std::vector<const std::pair<std::string, Total>*> kinds;
        for (const auto& t : _totals)
            if (t.second.nested == nested) kinds.push_back(&t);
        // Largest total first; kinds with equal totals keep their first-seen order.
        std::stable_sort(kinds.begin(), kinds.end(), [](auto* a, auto* b) { return a->second.all > b->second.all; });
        for (const auto* t : kinds) {
            const std::string name = (nested ? "(nested) " : "") + t->first;
            out.push_back(line("  %-28s %8.1f %8.1f %6.1f", name.c_str(), ms_of(t->second.all), ms_of(t->second.slow),
                               ms_of(t->second.worst)));
        }
    }
    out.emplace_back();
    // With no finished waits, stats returns zeros and the row reads n=0.
    const PerfStats waits = stats(_waits);
    out.push_back(line("chunks: backlog max %d | unbuilt in view: %d frames, %d times, longest %.0f ms | chunk waits "
                       "n=%d p50 %.0f p95 %.0f max %.0f ms",
                       _backlog_max, _hole_frames, _episodes, ms_of(_longest_episode), static_cast<int>(_waits.size()),
                       waits.p50, waits.p95, waits.max));
    out.emplace_back();
    out.emplace_back("worst frames:");
    using S = PerfFrameSample;
    for (const PerfFrameSample& w : _worst) {
        // Copied so the nested bookings can be sorted by time; the costs are printed in the order
        // they were booked.
        PerfFrameSample::Bookings detail = w.nested;
        std::stable_sort(detail.begin(), detail.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        const std::string cell = w.cell.value_or("?");
        const std::string costs = w.costs.empty() ? std::string("no map work") : joined(w.costs);
        const std::string nested = detail.empty() ? std::string() : " | detail: " + joined(detail);
        // Time counts from the baseline tick: _start at 2,000,000 and a frame at 5,500,000 usec
        // print t=3.50s. Frames added without any tick leave _start at -1, and their own time is
        // then shown unshifted.
        out.push_back(line("  t=%.2fs %.1f ms | process %.1f idle %.1f draw %.1f other %.1f (render cpu %.1f gpu %.1f) | "
                           "draws %d nodes %d | backlog %d holes %d | at %s%s | %s%s",
                           static_cast<double>(w.at_usec - std::max<std::int64_t>(_start, 0)) / 1'000'000.0, w.ms(),
                           w.series[S::PROCESS_MS], w.series[S::IDLE_MS], w.series[S::DRAW_MS], w.series[S::OTHER_MS],
                           w.series[S::RENDER_CPU_MS], w.series[S::RENDER_GPU_MS], static_cast<int>(w.series[S::DRAW_CALLS]),
                           static_cast<int>(w.series[S::NODES]), w.backlog.value_or(0), static_cast<int>(w.holes.size()),
                           cell.c_str(), w.focused ? "" : " UNFOCUSED", costs.c_str(), nested.c_str()));
    }
    std::string text;
    for (const std::string& l : out) text += l + "\n";
    return text;
}

// The pairs are in the form report() takes as its context, and it prints them in this order.
PerfContext PerfRecorder::describe_machine() const {
    PerfContext info;
    const ConfigService* config = ConfigService::get();
    info.emplace_back("client", config ? config->game_version : std::string("?"));
    info.emplace_back("engine", "own engine");
    info.emplace_back("renderer", _software ? "OpenGL (software rasteriser)" : "OpenGL");
    info.emplace_back("gpu", "unknown (unknown)");
    // hardware_concurrency may return 0 when the count cannot be determined, which prints as x0.
    info.emplace_back("cpu", line("%s x%u", cpu_name().c_str(), std::thread::hardware_concurrency()));
    utsname uts{};
    info.emplace_back("os", uname(&uts) == 0 ? line("%s %s", uts.sysname, uts.release) : std::string("unknown unknown"));
    // Stays 0x0 when the recorder is outside a tree or the root is no viewport.
    int width = 0, height = 0;
    if (engine::SceneTree* tree = get_tree()) {
        if (auto* root = dynamic_cast<engine::Viewport*>(tree->get_root())) {
            width = static_cast<int>(root->get_size().x);
            height = static_cast<int>(root->get_size().y);
        }
    }
    // Refresh rate and vsync are not measured here: reported as unknown ("0 Hz", "off").
    info.emplace_back("window", line("%dx%d, vsync %s, max_fps %d, screen %.0f Hz, zoom %.2f", width, height, "off", 0, 0.0, 0.0));
    const GameMap* map = game_map.get();
    info.emplace_back("map", map ? map->current_map_dir : std::string("?"));
    return info;
}

}  // namespace game
