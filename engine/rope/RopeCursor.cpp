/*
 * Forwards each length call to the Rope component on the same object, looking it up anew every
 * time, so no pointer to it is held between calls.
 */
#include "engine/rope/RopeCursor.h"

#include "engine/core/Exceptions.h"
#include "engine/rope/Rope.h"

namespace Engine {

Rope& RopeCursor::rope() const {
    Rope* r = GetComponent<Rope>();
    if (!r) throw MissingKeyError("RopeCursor on '" + name() + "' finds no Rope on its object");
    return *r;
}

void RopeCursor::SetLength(float length) { rope().SetLength(length); }
void RopeCursor::ChangeLength(float delta) { rope().ChangeLength(delta); }
float RopeCursor::length() const { return rope().restLength(); }

}  // namespace Engine
