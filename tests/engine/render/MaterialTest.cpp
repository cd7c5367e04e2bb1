/*
 * Sets colours, textures, keywords and queues on materials, then checks them by reading the values
 * back or by drawing quads and looking at screen pixels. Draw items are built once and rendered
 * again after the material changed, so each render has to pick up the material's present state.
 * The values come from the material first, then from the globals, then from the shader's defaults.
 */
#include "RenderFixture.h"
#include "engine/render/Texture.h"

using namespace Testing;

TEST_F(RenderTest, MissingMainTextureSamplesWhite) {
    auto material = Unlit();
    material->SetColor("_Color", {0, 1, 1, 1});
    // Per channel, white x yellow x cyan is 1 x 1 x 0 for red, 1 x 1 x 1 for green and 1 x 0 x 1
    // for blue, which leaves pure green. Had the missing texture sampled as black, the quad would
    // be black.
    auto quad = Quad(-1, -1, 1, 1, 1, {255, 255, 0, 255});
    const Engine::DrawItem items[] = {Item(quad, material)};
    renderer->Render(Ortho(), items);
    EXPECT_TRUE(PixelNear(Screen(), 32, 32, GREEN)) << "white texture x yellow vertices x cyan colour";

    // Clearing a texture that was set goes back to white.
    auto texture = Engine::Texture::Create(1, 1);
    const std::uint8_t black[] = {0, 0, 0, 255};
    texture->SetPixels(black);
    material->SetMainTexture(texture);
    // The background is white here, so a black pixel can come from the quad's texture and not from
    // the clear.
    renderer->Render(Ortho({1, 1, 1, 1}), items);
    EXPECT_TRUE(PixelNear(Screen(), 32, 32, BLACK));
    material->SetMainTexture(nullptr);
    renderer->Render(Ortho(), items);
    EXPECT_TRUE(PixelNear(Screen(), 32, 32, GREEN));
}

TEST_F(RenderTest, PropertiesSurviveAChangeOfShaderAndCopiesAreIndependent) {
    auto material = Unlit();
    auto texture = Engine::Texture::Create(1, 1);
    material->SetColor("_Color", {1, 0, 0, 1});
    material->SetVector("_MaskRect", {1, 2, 3, 4});
    material->SetTexture("_SecondTex", texture);
    material->EnableKeyword("MASK");
    EXPECT_TRUE(material->HasProperty("_MaskRect"));
    EXPECT_TRUE(material->HasProperty("_MainTex")) << "declared by the shader";
    EXPECT_FALSE(material->HasProperty("_Nothing"));

    // Values are kept by name across the change, while the queue follows the new shader because
    // none was set on the material.
    material->SetShader(Engine::Shader::Find("Engine/UnlitTransparent"));
    EXPECT_EQ(material->GetVector("_MaskRect"), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(material->GetTexture("_SecondTex"), texture);
    EXPECT_TRUE(material->IsKeywordEnabled("MASK"));
    EXPECT_EQ(material->RenderQueue(), Engine::RenderQueue::TRANSPARENT);

    auto copy = std::make_shared<Engine::Material>(*material);
    EXPECT_TRUE(copy->SameState(*material));
    copy->SetColor("_Color", {0, 1, 0, 1});
    copy->DisableKeyword("MASK");
    // Writes to the copy must not reach the original, neither its values nor its keywords.
    EXPECT_EQ(material->GetColor("_Color"), (Engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(material->IsKeywordEnabled("MASK"));
    EXPECT_FALSE(copy->SameState(*material));
    // The copy differed in a colour and in a keyword, so equality afterwards shows that this call
    // brings both over.
    copy->CopyPropertiesFrom(*material);
    EXPECT_TRUE(copy->SameState(*material));
    // Found the same once, told apart again when either changes.
    material->SetVector("_MaskRect", {4, 3, 2, 1});
    EXPECT_FALSE(copy->SameState(*material));
    copy->SetVector("_MaskRect", {4, 3, 2, 1});
    EXPECT_TRUE(copy->SameState(*material));
    copy->SetVector("_MaskRect", {9, 9, 9, 9});
    EXPECT_FALSE(copy->SameState(*material));
    // A zero of either sign compares the same, and the digest that sorts draws says so too.
    material->SetVector("_MaskRect", {0.0F, 2, 3, 4});
    // The two zeros differ in their sign bit, so a digest of the raw bytes would part materials
    // that SameState calls equal.
    copy->SetVector("_MaskRect", {-0.0F, 2, 3, 4});
    EXPECT_TRUE(copy->SameState(*material));
    EXPECT_EQ(copy->StateKey(), material->StateKey());
    // Both go back to the first values, which the checks on the copy below rely on.
    material->SetVector("_MaskRect", {1, 2, 3, 4});
    copy->SetVector("_MaskRect", {1, 2, 3, 4});

    // Textures taken alone leave the copy's own values and keywords.
    auto late = Unlit();
    late->SetTexture("_SecondTex", texture);
    late->SetTextureOffset("_SecondTex", {0.5F, 0});
    copy->SetColor("_Color", {0, 0, 1, 1});
    // Emptied first, so the texture found after the call can have come from `late` alone.
    copy->SetTexture("_SecondTex", nullptr);
    copy->CopyTexturesFrom(*late);
    EXPECT_EQ(copy->GetTexture("_SecondTex"), texture);
    EXPECT_EQ(copy->GetTextureOffset("_SecondTex"), glm::vec2(0.5F, 0));
    EXPECT_EQ(copy->GetColor("_Color"), (Engine::Color{0, 0, 1, 1}));
    EXPECT_EQ(copy->GetVector("_MaskRect"), glm::vec4(1, 2, 3, 4));
    EXPECT_TRUE(copy->IsKeywordEnabled("MASK"));
    copy->CopyPropertiesFrom(*material);

    // The queue set on a material wins over its shader's, and can go back to it.
    copy->SetRenderQueue(3500);
    EXPECT_EQ(copy->RenderQueue(), 3500);
    // This value is a marker and not a queue of its own: reading the queue then gives the
    // shader's.
    copy->SetRenderQueue(Engine::Material::SHADER_QUEUE);
    EXPECT_EQ(copy->RenderQueue(), Engine::RenderQueue::TRANSPARENT);

    // The shader's defaults stand for what nobody set.
    auto fresh = Unlit();
    EXPECT_EQ(fresh->GetColor("_Color"), (Engine::Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(fresh->GetFloat("_Cutoff"), 0.5F);
}

TEST_F(RenderTest, GlobalsAreSeenByMaterialsThatDoNotSetTheirOwn) {
    auto plain = Unlit();
    auto own = Unlit();
    own->SetColor("_Color", {0, 0, 1, 1});
    // Uses a name the shader also has a default for, so three sources compete: `own` keeps its
    // blue, and `plain` takes the global red over the default white.
    Engine::Material::SetGlobalVector("_Color", {1, 0, 0, 1});
    Engine::Material::SetGlobalVector("_PopupClipRect", {-1, -1, 1, 1});
    EXPECT_EQ(plain->GetVector("_PopupClipRect"), glm::vec4(-1, -1, 1, 1));
    auto left = Quad(-1, -1, 0, 1, 1);
    auto right = Quad(0, -1, 1, 1, 1);
    const Engine::DrawItem items[] = {Item(left, plain), Item(right, own)};
    renderer->Render(Ortho(), items);
    const auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, 16, 32, RED));
    EXPECT_TRUE(PixelNear(screen, 48, 32, BLUE));
    // Globals die with the context.
    context.reset();
    // `plain` never had a colour of its own, so with the global gone it falls back to the default
    // white. The read happens with no context alive.
    EXPECT_EQ(plain->GetColor("_Color"), (Engine::Color{1, 1, 1, 1}));
}

TEST_F(RenderTest, AlphaTestKeywordDropsFragmentsBelowTheCutoff) {
    auto texture = Engine::Texture::Create(2, 1);
    // Alphas of 60 and 200 are about 0.24 and 0.78, one on each side of the default cutoff of 0.5.
    const std::uint8_t texels[] = {255, 0, 0, 60, 255, 0, 0, 200};
    texture->SetPixels(texels);
    // Linear filtering would blend the two alphas across the quad and blur which side of the
    // cutoff a pixel is on.
    texture->SetFilter(Engine::FilterMode::Point);
    auto material = Unlit();
    material->SetMainTexture(texture);
    auto quad = Quad(-1, -1, 1, 1, 1);
    const Engine::DrawItem items[] = {Item(quad, material)};

    renderer->Render(Ortho({0, 0, 1, 1}), items);
    auto screen = Screen();
    EXPECT_TRUE(PixelNear(screen, LOW, 32, {255, 0, 0, 60})) << "no test: drawn, opaque blend off";

    material->EnableKeyword("ALPHA_TEST");
    renderer->Render(Ortho({0, 0, 1, 1}), items);
    screen = Screen();
    // The left texel is dropped, so the blue background shows through.
    EXPECT_TRUE(PixelNear(screen, LOW, 32, BLUE));
    EXPECT_TRUE(PixelNear(screen, HIGH, 32, {255, 0, 0, 200}));

    // 0.1 is about 25 of 255, so the texel with alpha 60 passes again.
    material->SetFloat("_Cutoff", 0.1F);
    renderer->Render(Ortho({0, 0, 1, 1}), items);
    EXPECT_TRUE(PixelNear(Screen(), LOW, 32, {255, 0, 0, 60}));
}
