// Small builders for UI tests: a root canvas and elements with rectangles.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui = &engine::UiSystem::Current();
        ui->SetFillsDrawListHeadless(true);  // the tests read the draw list
    }

    /// A root canvas (reference 1080 x 1920) with the given sort order.
    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        engine::RectTransform::Ensure(go);
        engine::Canvas* c = go->AddComponent<engine::Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    /// An element under `parent` with anchors, pivot, size and anchored position.
    engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent,
                                    engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 sizeDelta,
                                    engine::Vec2 pos = {0, 0}, engine::Vec2 pivot = {0.5f, 0.5f}) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        engine::RectTransform* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    /// A centred image of `size` at `pos` (canvas units from the parent's centre).
    engine::Image* MakeImage(const std::string& name, engine::Transform* parent, engine::Vec2 size,
                             engine::Vec2 pos = {0, 0}) {
        engine::RectTransform* rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
        return rt->gameObject()->AddComponent<engine::Image>();
    }

    engine::UiSystem* ui = nullptr;
};
