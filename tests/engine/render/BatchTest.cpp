/*
 * Draws rows of quads and checks two things together: how many draw calls the renderer needed, and
 * that the pixels are the same as if each item had been drawn alone. Counters are reset before
 * each measured render so that they cover that render only. The last test leaves batching aside
 * and follows one mesh through changes to its vertices, colours and sub-meshes, rendering after
 * each change to see that it arrives on screen.
 */
#include "RenderFixture.h"
#include "engine/render/Texture.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace Testing;

namespace {

// Eight quads in a row across the screen, each an eighth wide, placed by their model matrices.
std::vector<Engine::DrawItem> Row(const std::shared_ptr<Engine::Mesh>& unit,
                                  const std::vector<const Engine::Material*>& materials) {
    // Items hold plain pointers taken from the shared ones, so the caller must keep the mesh and
    // the materials alive until the row has been rendered.
    std::vector<Engine::DrawItem> items;
    for (int i = 0; i < 8; ++i) {
        Engine::DrawItem item;
        item.mesh = unit.get();
        // Materials repeat along the row: two of them alternate, while a list of eight sets each
        // quad by itself.
        item.material = materials[static_cast<std::size_t>(i) % materials.size()];
        // Quad i starts at x = -1 + 0.25 i. Quad 3, for example, spans -0.25 to 0, which is pixels
        // 24 to 31 of the 64 across.
        item.model = glm::translate(glm::mat4(1.0F), {-1.0F + (0.25F * static_cast<float>(i)), -1.0F, 1.0F});
        item.model = glm::scale(item.model, {0.25F, 2.0F, 1.0F});
        items.push_back(item);
    }
    return items;
}

} // namespace

TEST_F(RenderTest, NeighboursWithEqualStateShareOneDrawCall) {
    auto unit = Quad(0, 0, 1, 1);
    auto red = Unlit();
    red->SetColor("_Color", {1, 0, 0, 1});
    // Another material with the same values merges too.
    auto sameAsRed = std::make_shared<Engine::Material>(*red);
    auto green = Unlit();
    green->SetColor("_Color", {0, 1, 0, 1});

    struct Case {
        const char* what;
        std::vector<const Engine::Material*> materials;
        int drawCalls;
    };
    // Only neighbours merge: red and green alternating cost eight calls, not two, because items
    // are not regrouped by material.
    const Case cases[] = {
        {"one material", {red.get()}, 1},
        {"equal materials", {red.get(), sameAsRed.get()}, 1},
        {"alternating state", {red.get(), green.get()}, 8},
        {"two runs",
         {red.get(), red.get(), red.get(), red.get(), green.get(), green.get(), green.get(), green.get()},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = Row(unit, c.materials);
        renderer->ResetStats();
        renderer->Render(Ortho({0, 0, 1, 1}), items);
        EXPECT_EQ(renderer->Stats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer->Stats().items, 8);
        // Merged or not, every quad lands where its matrix puts it.
        const auto screen = Screen();
        for (int i = 0; i < 8; ++i) {
            const auto* material = items[static_cast<std::size_t>(i)].material;
            // Each quad is 8 pixels wide, so i * 8 + 4 is near its middle. The background is blue,
            // so a missing or misplaced quad shows up as neither red nor green.
            EXPECT_TRUE(PixelNear(screen, (i * 8) + 4, 32, material == green.get() ? GREEN : RED)) << i;
        }
    }
}

TEST_F(RenderTest, BatchingBreaksOnTexturesKeywordsFacingAndLargeMeshes) {
    auto unit = Quad(0, 0, 1, 1);
    auto plain = Unlit();
    // Copies of plain that differ from it in a single respect, so a broken batch can be put down
    // to that one difference.
    auto textured = std::make_shared<Engine::Material>(*plain);
    textured->SetMainTexture(Engine::Texture::Create(1, 1));
    auto keyword = std::make_shared<Engine::Material>(*plain);
    keyword->EnableKeyword("ALPHA_TEST");

    auto items = Row(unit, {plain.get()});
    items[2].material = textured.get();
    items[5].material = keyword.get();
    renderer->ResetStats();
    renderer->Render(Ortho(), items);
    // plain x2 | textured | plain x2 | keyword | plain x2
    EXPECT_EQ(renderer->Stats().drawCalls, 5);
    // Three pairs of plain quads make six; the textured and the keyword quad are drawn alone and
    // do not count as batched.
    EXPECT_EQ(renderer->Stats().batchedItems, 6);

    // A mirrored neighbour is drawn on its own (its winding differs) and still shows.
    items = Row(unit, {plain.get()});
    // Scaling by -0.25 from x = 0 covers -0.25 to 0, the same place quad 3 had before, so pixel 28
    // is still its middle. The calls are quads 0 to 2, the mirrored one, and 4 to 7.
    items[3].model = glm::scale(glm::translate(glm::mat4(1.0F), {0.0F, -1.0F, 1.0F}), {-0.25F, 2.0F, 1.0F});
    renderer->ResetStats();
    renderer->Render(Ortho({0, 0, 1, 1}), items);
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
    EXPECT_TRUE(PixelNear(Screen(), 28, 32, WHITE));

    // A mesh above the merge limit goes alone.
    auto big = Engine::Mesh::Create();
    // One vertex over the limit, but only the first four are real corners and the indices use no
    // others, so the mesh still looks like the unit quad.
    std::vector<glm::vec3> vertices(Engine::CameraRenderer::BATCH_VERTEX_LIMIT + 1, glm::vec3(0.0F));
    const std::vector<glm::vec3> corners = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    std::copy(corners.begin(), corners.end(), vertices.begin());
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    big->SetVertices(vertices);
    big->SetIndices(indices);
    items = Row(unit, {plain.get()});
    items[4].mesh = big.get();
    renderer->ResetStats();
    renderer->Render(Ortho({0, 0, 1, 1}), items);
    // Quads 0 to 3, the big mesh, then 5 to 7: neighbours on either side still merge among
    // themselves.
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
    EXPECT_TRUE(PixelNear(Screen(), 36, 32, WHITE));
}

TEST_F(RenderTest, MeshSettersCopyAndChangesReachTheGpu) {
    std::vector<glm::vec3> vertices = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}};
    std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    auto mesh = Engine::Mesh::Create();
    mesh->SetVertices(vertices);
    mesh->SetIndices(indices);
    // Changes the caller's vector after it was handed over; the mesh must still hold (1, 1, 1).
    vertices[2] = {100, 100, 100};
    EXPECT_EQ(mesh->Vertices()[2], glm::vec3(1, 1, 1));
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().center, glm::vec3(0, 0, 1));
    // Extents are half the size: x and y run from -1 to 1, and the flat z gives 0.
    EXPECT_EQ(mesh->GetBounds().extents, glm::vec3(1, 1, 0));

    auto material = Unlit();
    const Engine::DrawItem items[] = {Item(mesh, material)};
    renderer->Render(Ortho(), items);
    EXPECT_TRUE(PixelNear(Screen(), 32, 32, WHITE));
    const std::vector<Engine::Color32> colors(4, BLUE);
    // The mesh has already been drawn once, so this shows that a later change is uploaded again.
    mesh->SetColors(colors);
    renderer->Render(Ortho(), items);
    EXPECT_TRUE(PixelNear(Screen(), 32, 32, BLUE));

    // Two sub-meshes, each drawn with its own material, in order.
    const std::vector<Engine::Color32> white(4, WHITE);
    mesh->SetColors(white);
    mesh->SetSubMeshCount(2);
    // The triangle through the lower-left, upper-left and upper-right corners. It covers pixel (8,
    // 56) but not (56, 8), where sub-mesh 0 with its two triangles stays visible.
    const std::uint32_t leftHalf[] = {0, 1, 2};
    mesh->SetIndices(leftHalf, 1);
    auto red = Unlit();
    red->SetColor("_Color", {1, 0, 0, 1});
    Engine::DrawItem second = Item(mesh, red);
    second.subMesh = 1;
    const Engine::DrawItem both[] = {Item(mesh, material), second};
    renderer->Render(Ortho(), both);
    EXPECT_TRUE(PixelNear(Screen(), 8, 56, RED));
    EXPECT_TRUE(PixelNear(Screen(), 56, 8, WHITE));

    // An index past the vertices: that sub-mesh is not drawn, once logged.
    const std::uint32_t bad[] = {0, 1, 9};
    mesh->SetIndices(bad, 1);
    // Expected once although two renders follow, so the message must not repeat with every frame.
    watch.Expect("sub-mesh 1 has an index past its 4 vertices");
    renderer->Render(Ortho(), both);
    renderer->Render(Ortho(), both);
    // White, not red: the faulty sub-mesh is skipped while sub-mesh 0 of the same mesh is still
    // drawn.
    EXPECT_TRUE(PixelNear(Screen(), 8, 56, WHITE));
}
