#pragma once
// The pointer notifications a component can take: derive from the interfaces (beside
// Component) and override. The EventSystem delivers each notification to the handlers
// on the first object, walking up from the hit object through its parents, that has an
// active and enabled handler of that kind.
//
//   class Touchpad : public Engine::Component, public Engine::IPointerDownHandler,
//                    public Engine::IDragHandler, public Engine::IPointerUpHandler { ... };
#include "engine/ui/PointerEventData.h"

namespace Engine {

/// The pointer went down on this object (or a child without its own handler).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

/// The pointer that went down on this object was released (wherever it is now).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

/// The pointer went down and came up on this object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

/// The pointer that went down on this object started moving.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

/// The pointer that went down on this object moved (every movement while held).
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

/// A drag of this object ended with the release.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
