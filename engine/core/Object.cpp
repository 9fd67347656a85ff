/*
 * Numbers objects from an atomic counter, so concurrent constructors get different ids, and nulls
 * the shared token on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<InstanceId> next_instance_id{1};
}

Object::Object()
    : _instance_id(next_instance_id.fetch_add(1, std::memory_order_relaxed)),
      _alive_token(std::make_shared<Object*>(this)) {}

Object::~Object() { invalidate_references(); }

void Object::invalidate_references() { *_alive_token = nullptr; }

}  // namespace engine
