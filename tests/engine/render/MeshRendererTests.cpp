// The list of enabled mesh renderers the renderer draws from.
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace Engine;

TEST(MeshRendererTests, TheDrawListHoldsTheEnabledRenderersInTheOrderTheyWereEnabled) {
    Runtime runtime;
    std::vector<MeshRenderer*> r;
    for (int i = 0; i < 5; ++i) r.push_back(&GameObject::Create("R" + std::to_string(i)).AddComponent<MeshRenderer>());
    using List = std::vector<MeshRenderer*>;
    EXPECT_EQ(MeshRenderer::all(), (List{r[0], r[1], r[2], r[3], r[4]}));

    r[1]->gameObject().SetActive(false);
    r[3]->SetEnabled(false);
    EXPECT_EQ(MeshRenderer::all(), (List{r[0], r[2], r[4]}));

    // Switched on again: listed once, at the end; switching on twice changes nothing.
    r[1]->gameObject().SetActive(true);
    r[1]->gameObject().SetActive(true);
    EXPECT_EQ(MeshRenderer::all(), (List{r[0], r[2], r[4], r[1]}));

    // A destroyed renderer is gone from the list, and the others keep their places.
    GameObject::DestroyImmediate(&r[2]->gameObject());
    r[3]->SetEnabled(true);
    EXPECT_EQ(MeshRenderer::all(), (List{r[0], r[4], r[1], r[3]}));
    r[0]->SetEnabled(false);
    r[4]->SetEnabled(false);
    EXPECT_EQ(MeshRenderer::all(), (List{r[1], r[3]}));
}

// A headless run never draws, so nothing asks for the list; levels that come and go must
// still leave no slots behind, and the list stays in order through it.
TEST(MeshRendererTests, RenderersThatComeAndGoWithoutADrawLeaveNoSlotsBehind) {
    Runtime runtime;
    std::vector<MeshRenderer*> kept;
    for (int i = 0; i < 10; ++i) kept.push_back(&GameObject::Create("Kept").AddComponent<MeshRenderer>());
    for (int level = 0; level < 50; ++level) {
        std::vector<GameObject*> built;
        for (int i = 0; i < 100; ++i) {
            built.push_back(&GameObject::Create("Piece"));
            built.back()->AddComponent<MeshRenderer>();
        }
        for (GameObject* go : built) GameObject::DestroyImmediate(go);
        // Switched off and on again between levels: moves to the end of the list.
        kept[static_cast<size_t>(level % 10)]->SetEnabled(false);
        kept[static_cast<size_t>(level % 10)]->SetEnabled(true);
        ASSERT_LE(MeshRenderer::slotsHeld(), 2u * (kept.size() + built.size())) << "level " << level;
    }
    // Enabled last: 0..9 in the order of the last ten levels (40..49), which is 0..9.
    EXPECT_EQ(MeshRenderer::all(), kept);
    EXPECT_EQ(MeshRenderer::slotsHeld(), kept.size());
}
