/*
 * Checks how a node's mesh table becomes geometry, a sort key, a collider and materials, without
 * looking at pixels. Make wraps a table in a project of one scene and returns the component built
 * from it; the tests then change that component directly and read back its state. Tables that
 * cannot be built are expected to leave an empty component and a log message. Where a test builds
 * more than once, it destroys the old project and runs a frame first, since the same node ids are
 * used again.
 */
#include "player/components/MeshComponent.h"

#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "player/PlayerFixture.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

using BookPlayer::Components::MeshComponent;

namespace {

class Meshes : public Testing::PlayerFixture {
protected:
    // One scene of the given type whose node 2 carries the mesh table.
    MeshComponent& Make(const std::string& mesh, const char* sceneType = "scene2d", const char* nodeExtra = "") {
        // nodeExtra lands directly before the "components" key, so a text that is not empty must
        // end in a comma, as "render_order": 2, does. The mesh argument must be a complete JSON
        // value.
        BookPlayer::Project& project = BuildProject(std::string(R"({"scenes": [{"id": 1, "type": ")") + sceneType +
                                                    R"(", "actions": [], "nodes": [{"id": 2, )" + nodeExtra +
                                                    R"("components": {"mesh": )" + mesh + "}}]}]}");
        node = project.ReferencedNode(2);
        return *node->meshComponent;
    }
    // Set anew by Make and owned by the project, so it is valid only until that project is
    // destroyed.
    BookPlayer::Node* node = nullptr;
};

// The outer brace is left open on purpose, so that a test can append more keys. Whoever uses it
// must close it, if only with "}". The six indices are two triangles that share the diagonal from
// corner 0 to corner 2.
constexpr const char* SQUARE = R"({"materials": [{"key": "a"}], "vertices": [[-1,-1,0],[-1,1,0],[1,1,0],[1,-1,0]],
    "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]])";

TEST_F(Meshes, TheSortKeyIsRenderOrderThenDepthThenHierarchy) {
    MeshComponent& mesh = Make(std::string(SQUARE) + "}", "scene2d", R"("render_order": 2,)");
    mesh.hierarchyIndex = 7;
    // The key is 2 * 1'000'000 for the render order, 500'000 for a depth of zero, which is the
    // middle of the range, and 7 for the hierarchy. At z = -60 the depth part stops at 1'000'000,
    // which gives 3'000'007.
    EXPECT_EQ(mesh.VirtualRenderOrder(), 2'500'007);
    node->GetTransform().SetLocalPosition({0, 0, -60});
    EXPECT_EQ(mesh.VirtualRenderOrder(), 3'000'007) << "nearer than the range: on top";
    mesh.hierarchyIndexOverride = 1;
    EXPECT_EQ(mesh.VirtualRenderOrder(), 3'000'001);

    // Orders at the ends of the range saturate: the topmost stays on top, the lowest at the bottom.
    mesh.renderOrder = std::numeric_limits<int>::max();
    EXPECT_EQ(mesh.VirtualRenderOrder(), std::numeric_limits<int>::max());
    mesh.shiftSortingOrder = std::numeric_limits<int>::max();
    EXPECT_EQ(mesh.VirtualRenderOrder(), std::numeric_limits<int>::max());
    // The two lowest values would overflow if simply added. The key must end one above the
    // smallest int instead of wrapping round to the top.
    mesh.renderOrder = mesh.shiftSortingOrder = std::numeric_limits<int>::min();
    EXPECT_EQ(mesh.VirtualRenderOrder(), std::numeric_limits<int>::min() + 1);
}

TEST_F(Meshes, FormsOfTheMeshTable) {
    struct Case {
        const char* name;
        std::string table;
        int vertices; // -1: no mesh
        bool renderer;
    };
    // A mesh and a renderer are separate results: a table without materials still builds its three
    // vertices but gets no renderer. In the last row the extra brace closes the level around the
    // square.
    const Case cases[] = {
        {"empty", "{}", -1, false},
        {"quad without height", R"({"width": 4, "pivot": [1, 2]})", 4, true},
        {"width beside vertices is the general form", std::string(SQUARE) + R"(, "width": 4})", 4, true},
        {"no materials", R"({"vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,1,2]]})", 3, false},
        {"locale level", std::string(R"({"default": )") + SQUARE + "}}", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshComponent& mesh = Make(c.table);
        EXPECT_EQ(mesh.IsEmpty(), c.vertices < 0);
        if (c.vertices >= 0) EXPECT_EQ(mesh.GetMesh()->VertexCount(), c.vertices);
        EXPECT_EQ(static_cast<bool>(mesh.meshRenderer), c.renderer);
        EXPECT_EQ(mesh.color, (Engine::Color32{255, 255, 255, 255}));
        Player().project->GetObject().Destroy();
        Frames(1);
    }
    MeshComponent& quad = Make(R"({"width": 4, "pivot": [1, 2]})");
    const auto& corners = quad.GetMesh()->Vertices();
    // x runs from 0 - 1 = -1 to 4 - 1 = 3, offset by the pivot. With no height both corners share
    // y = 2.
    EXPECT_EQ(corners[0], glm::vec3(-1, 2, 0)) << "a quad of no height around its pivot";
    EXPECT_EQ(corners[2], glm::vec3(3, 2, 0));
}

TEST_F(Meshes, DataThatWouldReadPastTheVerticesBuildsNoMesh) {
    // In order: index 3 with only vertices 0 to 2, two indices where a triangle needs three, one
    // uv for three vertices, a negative index, and vertices that are no list.
    const char* bad[] = {
        R"({"vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,1,3]]})",
        R"({"vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,1]]})",
        R"({"vertices": [[0,0,0],[0,1,0],[1,1,0]], "uv0": [[0,0]], "indices": [[0,1,2]]})",
        R"({"vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,-1,2]]})",
        R"({"vertices": "three", "indices": [[0,1,2]]})",
    };
    for (const char* table : bad) {
        SCOPED_TRACE(table);
        // Set before Make, because the message is logged while the mesh is built.
        log.Expect("The mesh of ");
        EXPECT_TRUE(Make(table).IsEmpty());
        Player().project->GetObject().Destroy();
        Frames(1);
    }
}

TEST_F(Meshes, ThePaintPlacementMapsTheSecondCoordinatesIntoTheScenesSheet) {
    const std::string painted = std::string(SQUARE) + R"(, "uv1": [[0,0],[0,1],[1,1],[1,0]],
        "augmented_paint": {"position": [10, 20], "size": [11, 21], "scale": [1, 1], "angle": 0}})";
    const auto scene = [&](const char* sheet) {
        return std::string(R"({"scenes": [{"id": 1, "type": "scene2d", )") + sheet +
               R"("actions": [], "nodes": [{"id": 2, "components": {"mesh": )" + painted + "}}]}]}";
    };
    BookPlayer::Project& project = BuildProject(scene(R"("augmented_paint_size": [100, 200], )"));
    const auto& uv = project.ReferencedNode(2)->meshComponent->GetMesh()->UV(1);
    ASSERT_EQ(uv.size(), 4U);
    // The left edge is 10 / 100 = 0.1 and the right one (10 + 11 - 1) / 100 = 0.2, so a size of 11
    // spans 10. The y axis is flipped: the top is 1 - 20 / 200 = 0.9 and the bottom 1 - 40 / 200 =
    // 0.8.
    EXPECT_NEAR(uv[0].x, 0.1f, 1e-5f);
    EXPECT_NEAR(uv[0].y, 0.8f, 1e-5f);
    EXPECT_NEAR(uv[2].x, 0.2f, 1e-5f);
    EXPECT_NEAR(uv[2].y, 0.9f, 1e-5f);
    Player().project->GetObject().Destroy();
    Frames(1);

    // Without the sheet's size there is nothing to map into: the coordinates stay, rather than turning infinite.
    log.Expect("without a paint sheet size");
    BookPlayer::Project& unsized = BuildProject(scene(""));
    const auto& kept = unsized.ReferencedNode(2)->meshComponent->GetMesh()->UV(1);
    ASSERT_EQ(kept.size(), 4U);
    EXPECT_EQ(kept[2], glm::vec2(1, 1));
}

TEST_F(Meshes, OpacityColourAndTheBulkyKeysOfTheData) {
    MeshComponent& mesh = Make(std::string(SQUARE) + R"(, "color": "#10203000", "opacity": 1})");
    EXPECT_EQ(mesh.color, (Engine::Color32{0x10, 0x20, 0x30, 255})) << "alpha comes from the opacity";
    // Get falls back to null when the components table itself is gone, which satisfies the check
    // below as well.
    const auto table = HashtableExtensions::Get<DataTree::MapPtr>(*node->data, "components", nullptr);
    // The mesh entry itself is gone from the node's table once read; its arrays were dropped before that.
    EXPECT_FALSE(table && table->Contains("mesh"));
}

TEST_F(Meshes, TheColliderExistsOnlyWhileWantedAndVisible) {
    MeshComponent& mesh = Make(std::string(SQUARE) + "}");
    EXPECT_FALSE(mesh.GetCollider());
    int key = 0;
    // The same key and kind twice: the count rises with each call even though the listener is the
    // same.
    mesh.AddEvent(Engine::PointerEventKind::Click, &key, [](Engine::PointerEventData&) {});
    mesh.AddEvent(Engine::PointerEventKind::Click, &key, [](Engine::PointerEventData&) {});
    EXPECT_EQ(mesh.ColliderReferenceCount(), 2) << "one listener, counted twice";
    ASSERT_TRUE(mesh.GetCollider());
    EXPECT_EQ(mesh.GetCollider()->TriangleCount(), 4U) << "both sides of the square";
    mesh.RemoveEvent(Engine::PointerEventKind::Down, &key);
    EXPECT_EQ(mesh.ColliderReferenceCount(), 2) << "a kind never added changes nothing";
    // Either a zero opacity or a false flag is enough to switch the renderer off; it takes both to
    // bring it back.
    mesh.UpdateVisibility(true, 0.0f);
    EXPECT_FALSE(mesh.GetCollider()->Enabled());
    EXPECT_FALSE(mesh.meshRenderer->Enabled());
    mesh.UpdateVisibility(true, 1.0f);
    EXPECT_TRUE(mesh.meshRenderer->Enabled());
    mesh.UpdateVisibility(false, 1.0f);
    EXPECT_FALSE(mesh.meshRenderer->Enabled());
    mesh.SetColliderReferenceCount(-3);
    EXPECT_EQ(mesh.ColliderReferenceCount(), 0);
}

TEST_F(Meshes, MasksTouchOnlyClippedMeshesAndPopupsDrawOnTheirLayer) {
    MeshComponent& plain = Make(std::string(SQUARE) + "}");
    plain.SetMask({0, 0, 1, 1});
    EXPECT_FALSE(plain.materialsClone) << "not clipped: no copies";
    Player().project->GetObject().Destroy();
    Frames(1);
    MeshComponent& clipped = Make(std::string(SQUARE) + R"(, "clipping": true})", "popup");
    EXPECT_EQ(clipped.GetObject().Layer(), 9);
    // An empty list to bind to when the component has none, so that the size check fails with a
    // message instead of a null being dereferenced.
    const std::vector<std::shared_ptr<Engine::Material>> none;
    const auto& materials = clipped.materials ? *clipped.materials : none;
    ASSERT_EQ(materials.size(), 1U);
    const auto pooled = materials.front();
    ASSERT_TRUE(pooled);
    EXPECT_EQ(pooled->GetShader()->Name(), "BookPlayer/DefaultPopup");
    clipped.SetMask({0, 0, 1, 1});
    const auto& clones = clipped.materialsClone ? *clipped.materialsClone : none;
    ASSERT_EQ(clones.size(), 1U);
    // Held by value, like pooled above, because Reset drops the component's own list of clones.
    const auto clone = clones.front();
    EXPECT_TRUE(clone->IsKeywordEnabled("MASK"));
    EXPECT_FALSE(pooled->IsKeywordEnabled("MASK")) << "the pooled material stays as it is";
    EXPECT_EQ(clipped.GetMeshRenderer()->Materials().front(), clone);
    clipped.Reset();
    EXPECT_FALSE(clipped.materialsClone);
    EXPECT_EQ(clipped.GetMeshRenderer()->Materials().front(), pooled);
    Player().project->GetObject().Destroy();
    Frames(1);
}

} // namespace
