#pragma once
// Four words a batched material puts on every vertex it draws (BatchedShaderMaterial.h).

#include <array>
#include <cstdint>

namespace engine {

using DrawParams = std::array<std::uint32_t, 4>;

}  // namespace engine
