#pragma once
// Base of every engine object: a never-reused instance id and the liveness token
// that weak references (ObjectRef) follow, so they answer null once the object
// is gone (or has been freed from the tree).

#include <cstdint>
#include <memory>

namespace engine {

using InstanceId = std::uint64_t;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] InstanceId get_instance_id() const { return _instance_id; }
    // False once the object has been freed, even while its memory waits for the
    // running call to return.
    [[nodiscard]] bool is_alive() const { return *_alive_token != nullptr; }

    // Shared liveness token: holds this object's address until it is invalidated.
    [[nodiscard]] std::weak_ptr<Object*> liveness() const { return _alive_token; }

protected:
    // Marks the object dead for every weak reference and every signal connection
    // tied to it; memory is released later by the owner.
    void invalidate_references();

private:
    InstanceId _instance_id;
    std::shared_ptr<Object*> _alive_token;
};

}  // namespace engine
