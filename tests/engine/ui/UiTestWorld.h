#pragma once
// A fresh runtime with input, pointer routing and the UI system, one screen-space canvas
// and helpers to place rectangles and record what pointer handlers are told.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UISystem.h"

namespace UiTest {

/// Writes every pointer notification it gets as "name:kind" into a shared log, and
/// keeps the drag movements.
class Recorder : public Engine::Component,
                 public Engine::IPointerDownHandler,
                 public Engine::IPointerUpHandler,
                 public Engine::IPointerClickHandler,
                 public Engine::IBeginDragHandler,
                 public Engine::IDragHandler,
                 public Engine::IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
    void OnPointerDown(const Engine::PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const Engine::PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const Engine::PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(const Engine::PointerEventData& e) override { Note("begin", e); }
    void OnDrag(const Engine::PointerEventData& e) override {
        Note("drag", e);
        deltas.push_back(e.delta);
    }
    void OnEndDrag(const Engine::PointerEventData& e) override { Note("end", e); }

    std::vector<glm::vec2> deltas;
    std::vector<Engine::PointerEventData> events;

private:
    void Note(const char* kind, const Engine::PointerEventData& e) {
        events.push_back(e);
        if (log_) log_->push_back(name() + ":" + kind);
    }
    std::vector<std::string>* log_;
};

/// Only takes clicks (no down handler of its own).
class ClickOnly : public Engine::Component, public Engine::IPointerClickHandler {
public:
    explicit ClickOnly(std::vector<std::string>* log) : log_(log) {}
    void OnPointerClick(const Engine::PointerEventData&) override { log_->push_back(name() + ":click"); }

private:
    std::vector<std::string>* log_;
};

struct World {
    explicit World(int width = 540, int height = 960) {
        Engine::Screen::SetResolution(width, height);
        input = &runtime.AddSubsystem<Engine::InputSystem>();
        events = &runtime.AddSubsystem<Engine::EventSystem>();
        ui = &runtime.AddSubsystem<Engine::UISystem>();
        canvasObject = &Engine::GameObject::Create("Canvas", nullptr, true);
        canvasObject->SetLayer(Engine::GameObject::UILayer);
        canvas = &canvasObject->AddComponent<Engine::Canvas>();
    }
    ~World() { Engine::Screen::Reset(); }

    /// A UI object with the given anchors, anchored position, size delta and pivot.
    Engine::GameObject& Rect(const std::string& name, Engine::GameObject* parent = nullptr,
                             glm::vec2 anchorMin = {0.5f, 0.5f}, glm::vec2 anchorMax = {0.5f, 0.5f},
                             glm::vec2 position = {0.0f, 0.0f}, glm::vec2 size = {100.0f, 100.0f},
                             glm::vec2 pivot = {0.5f, 0.5f}) {
        Engine::GameObject& go =
            Engine::GameObject::Create(name, &(parent ? parent : canvasObject)->transform(), true);
        Engine::RectTransform& rt = *go.rectTransform();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        rt.pivot = pivot;
        return go;
    }
    /// A centred square image of `size` canvas units at `position` (from the canvas centre).
    Engine::Image& ImageAt(const std::string& name, glm::vec2 position, float size = 200.0f,
                           Engine::GameObject* parent = nullptr) {
        return Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size})
            .AddComponent<Engine::Image>();
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) runtime.Frame(1.0f / 60.0f);
    }
    /// Scripted finger input, one happening per frame.
    void Press(glm::vec2 p) {
        input->InjectPress(p);
        Frame();
    }
    void MoveTo(glm::vec2 p) {
        input->InjectMove(p);
        Frame();
    }
    void Release() {
        input->InjectRelease();
        Frame();
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release();
    }

    Engine::Runtime runtime;
    Engine::InputSystem* input = nullptr;
    Engine::EventSystem* events = nullptr;
    Engine::UISystem* ui = nullptr;
    Engine::GameObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
};

}  // namespace UiTest
