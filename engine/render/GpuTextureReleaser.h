#pragma once
// Frees GPU objects of textures that outlive nothing but need their context;
// implemented by the renderer. Textures hold it weakly.

#include <cstddef>
#include <cstdint>

namespace engine {

class GpuTextureReleaser {
public:
    virtual ~GpuTextureReleaser() = default;
    virtual void release_texture(std::uint32_t gl_id, std::size_t bytes) = 0;
};

}  // namespace engine
