#include "tests/support/render/RenderTestKit.h"

#include <cstdlib>
#include <sstream>

namespace engine::testkit {

std::string ImageDiff::describe() const {
    std::ostringstream out;
    out << "same_size=" << same_size << " max=" << max_channel_diff << " mean=" << mean_channel_diff
        << " pixels_over=" << pixels_over;
    return out.str();
}

ImageDiff compare_images(const Image& actual_in, const Image& expected_in, int tolerance) {
    ImageDiff diff;
    const Image actual = actual_in.converted(Image::Format::RGBA8);
    const Image expected = expected_in.converted(Image::Format::RGBA8);
    diff.same_size = actual.get_size() == expected.get_size() && !actual.is_empty();
    if (!diff.same_size) return diff;
    const auto& a = actual.get_data();
    const auto& b = expected.get_data();
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        bool over = false;
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(int(a[i + c]) - int(b[i + c]));
            diff.max_channel_diff = std::max(diff.max_channel_diff, d);
            sum += d;
            over = over || d > tolerance;
        }
        if (over) ++diff.pixels_over;
    }
    diff.mean_channel_diff = sum / static_cast<double>(a.size());
    return diff;
}

HeadlessGL make_headless_gl() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // Rasterise on the calling thread and keep no shader cache unless the caller chose otherwise:
    // pictures come out the same, and parallel tests do not each start a thread pool. (Driver
    // threads there are end with the off-screen display at exit, before the leak check.)
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    HeadlessGL gl;
    gl.context = create_headless_context(&gl.error);
    if (gl.context) gl.renderer = Renderer::create_gl(*gl.context, &gl.error);
    return gl;
}

}  // namespace engine::testkit
