#pragma once
// A fresh runtime for screen-framework tests, on a process state at its start: input, pointer routing, the UI system and
// tweens, one screen-space canvas on the UI layer (540 x 960 pixels, scale 0.5) and
// helpers to place UI objects, step frames of a fixed length and tap the screen.
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"
#include "framework/events/Events.h"
#include "support/FreshProcess.h"

namespace UiTest {

struct UiFixture : ::testing::Test {
    /// Frame length: a power of two, so summed waits are exact.
    static constexpr float kFrame = 0.125f;

    UiFixture() {
        Engine::Screen::SetResolution(540, 960);
        runtime.AddSubsystem<Engine::TweenSystem>();
        input = &runtime.AddSubsystem<Engine::InputSystem>();
        runtime.AddSubsystem<Engine::EventSystem>();
        runtime.AddSubsystem<Engine::UISystem>();
        Frame();  // the frame deltas are known from here on, as inside a running game
    }
    /// A canvas root on the UI layer, laid out for the screen.
    Engine::GameObject& CanvasObject(const std::string& name = "Canvas") {
        Engine::GameObject& go = Engine::GameObject::Create(name, nullptr, true);
        go.SetLayer(Engine::GameObject::UILayer);
        go.AddComponent<Engine::Canvas>().FitToScreen(Engine::Screen::width(), Engine::Screen::height());
        return go;
    }
    /// A centred UI object on the UI layer.
    Engine::GameObject& Rect(const std::string& name, Engine::GameObject& parent, glm::vec2 position = {0, 0},
                             glm::vec2 size = {200, 200}, bool active = true) {
        Engine::GameObject& go = Engine::GameObject::Create(name, &parent.transform(), true);
        go.SetLayer(Engine::GameObject::UILayer);
        go.SetActive(active);
        go.rectTransform()->anchoredPosition = position;
        go.rectTransform()->sizeDelta = size;
        return go;
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Frame(kFrame);
    }
    /// Frames that together last at least `seconds`.
    static int FramesFor(float seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-4f)); }

    /// A tap on the centre of a UI object: press on one frame, release on the next.
    void Tap(Engine::GameObject& go) { TapAt(Engine::UILayout::ScreenCenter(*go.rectTransform())); }
    void TapAt(glm::vec2 pixels) {
        input->InjectPress(pixels);
        Frame();
        input->InjectRelease();
        Frame();
    }

    Testing::FreshProcess fresh;  // made before the runtime, ends after it
    Engine::Runtime runtime;
    Engine::InputSystem* input = nullptr;
};

}  // namespace UiTest
