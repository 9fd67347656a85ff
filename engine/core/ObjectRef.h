#pragma once
// Weak reference to an Object (or a subclass): null once the object is freed.

#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T = Object>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const T* object) {  // NOLINT: implicit on purpose, like a pointer
        if (object) {
            _token = object->liveness();
            _id = object->get_instance_id();
        }
    }
    [[nodiscard]] T* get() const {
        auto locked = _token.lock();
        if (!locked || !*locked) return nullptr;
        return static_cast<T*>(*locked);
    }
    [[nodiscard]] explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    [[nodiscard]] InstanceId id() const { return _id; }
    bool operator==(const ObjectRef& other) const { return _id == other._id; }

private:
    std::weak_ptr<Object*> _token;
    InstanceId _id = 0;
};

}  // namespace engine
