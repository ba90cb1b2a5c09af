/*
 * Numbers objects from 1 and marks the shared anchor dead on destruction.
 */
#include "engine/core/Object.h"

namespace Engine {

namespace {
std::uint64_t g_nextInstanceId = 1;
}

Object::Object() : anchor_(std::make_shared<LifeAnchor>()), instanceId_(g_nextInstanceId++) {}

Object::~Object() { anchor_->alive = false; }

}  // namespace Engine
