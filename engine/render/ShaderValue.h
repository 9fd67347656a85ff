#pragma once
// Typed values of shader parameters.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

class Texture2D;

struct Vector3f {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3f&) const = default;
};
struct Vector4f {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vector4f&) const = default;
};

enum class ShaderValueType { NONE, FLOAT, INT, BOOL, VEC2, VEC3, VEC4, COLOR, SAMPLER, FLOAT_ARRAY, VEC2_ARRAY, VEC4_ARRAY };

using ShaderValue = std::variant<std::monostate, float, int, bool, Vector2, Vector3f, Vector4f, Color,
                                 std::shared_ptr<const Texture2D>, std::vector<float>, std::vector<Vector2>,
                                 std::vector<Vector4f>>;

[[nodiscard]] ShaderValueType shader_value_type(const ShaderValue& value);
[[nodiscard]] const char* shader_value_type_name(ShaderValueType type);
// Whether a value may be assigned to a uniform of this type (ints widen to floats,
// colours and vec4 interchange, numbers to bools).
[[nodiscard]] bool shader_value_fits(ShaderValueType uniform, const ShaderValue& value);

}  // namespace engine
