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
