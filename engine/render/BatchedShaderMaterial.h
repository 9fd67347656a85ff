#pragma once
// A shader material whose own values ride on the vertices it draws: it draws as
// one shared material of the same shader (set by `set_batched_as`), so adjacent
// items of many such materials share one batch, and its shader reads the four
// words as DRAW_PARAMS. Its uniform values stay set for code that reads them.

#include <memory>

#include "engine/render/DrawParams.h"
#include "engine/render/ShaderMaterial.h"

namespace engine {

class BatchedShaderMaterial : public ShaderMaterial {
public:
    using ShaderMaterial::ShaderMaterial;
    [[nodiscard]] static std::shared_ptr<BatchedShaderMaterial> create(std::shared_ptr<const Shader> shader) {
        return std::make_shared<BatchedShaderMaterial>(std::move(shader));
    }

    // `batch_as` should run the same shader; null draws as this material itself.
    void set_batched_as(std::shared_ptr<const ShaderMaterial> batch_as, const DrawParams& params) {
        _batch_as = std::move(batch_as);
        _params = params;
    }
    [[nodiscard]] const ShaderMaterial* batch_material() const { return _batch_as ? _batch_as.get() : this; }
    [[nodiscard]] const DrawParams& draw_params() const { return _params; }

private:
    std::shared_ptr<const ShaderMaterial> _batch_as;
    DrawParams _params{};
};

}  // namespace engine
