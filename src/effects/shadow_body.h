#pragma once
// What the world's shadows read of a character: the floor it stands on, its body
// picture and whether it shows a body at all. Characters implement it; the
// shadows never include them.

namespace engine {
class AnimatedSprite2D;
}

namespace game {

class ShadowBody {
public:
    [[nodiscard]] virtual int shadow_floor() const = 0;
    // Null while it has no picture.
    [[nodiscard]] virtual const engine::AnimatedSprite2D* shadow_picture() const = 0;
    // False while dead or playing dead: no silhouette then.
    [[nodiscard]] virtual bool shows_body() const = 0;

protected:
    ~ShadowBody() = default;
};

}  // namespace game
