#pragma once
// What the effect host asks of the entity condition manager on a map change:
// release every track, which takes the stunned and frozen looks away.

namespace game {

class EntityConditionLink {
public:
    virtual void clear_all() = 0;

protected:
    ~EntityConditionLink() = default;
};

}  // namespace game
