#pragma once
// The root of a screen-space overlay user interface. Sits on a root object whose
// transform is a RectTransform; every UI object below it is laid out in canvas units,
// scaled to the screen from a reference resolution. World positions of UI objects are
// screen pixels (origin bottom left), so a world point put on a UI object shows there.
// Owned by its GameObject; canvases are drawn in ascending sortingOrder.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/platform/Screen.h"

namespace Engine {

class RectTransform;

class Canvas : public Component {
public:
    ~Canvas() override;
    std::string TypeName() const override { return "Canvas"; }

    /// The screen size the layout is authored for (portrait phone).
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0 scales by width, 1 by height; in between blends the two logarithmically, so a
    /// screen of another aspect neither crops one axis badly nor wastes the other. 0.5
    /// is the same as either on a 9:16 screen and stays usable on tall phones and
    /// landscape desktop windows alike.
    float matchWidthOrHeight = 0.5f;
    /// Higher draws later (on top) and is hit first.
    int sortingOrder = 0;

    /// Canvas units to pixels for a screen of `width` x `height` pixels.
    float ScaleFactorFor(int width, int height) const;
    /// The factor in force since the canvas last took the screen size.
    float scaleFactor() const { return scaleFactor_; }
    /// Size of the canvas rectangle in canvas units (screen size / scale factor).
    glm::vec2 size() const;

    /// Fits the canvas rectangle to a screen's safe area (the screen less `insets`): size
    /// delta = that area / scale, uniform local scale = the scale factor (of the whole
    /// screen, so a notch does not shrink the texts), lower-left corner at pixel
    /// (insets.left, insets.bottom). Throws TypeError when the object has no RectTransform.
    void FitToScreen(int width, int height, const SafeInsets& insets = {});

    /// Root canvases (no canvas above them) of the current scene that are active and
    /// enabled, in drawing order: ascending sortingOrder, then the order they were enabled.
    static std::vector<Canvas*> ActiveCanvases();
    /// The same into `out` (cleared first), for callers that keep a list every frame.
    static void ActiveCanvases(std::vector<Canvas*>& out);

    // Lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.0f;
    std::uint64_t enableSerial_ = 0;
};

}  // namespace Engine
