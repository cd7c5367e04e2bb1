/*
 * Builds small projects from JSON text and checks the object tree that comes out: components,
 * scene kinds and names, id lookup, page lists, numbering, tweens and reset. Each test makes its
 * project with BuildProject, fetches scenes by their place in the list or nodes by id, then
 * changes state and reads the result straight back. Player settings that decide the page list are
 * set before the build, because the first list is made during it.
 */
#include "foundation/tween/Tweens.h"
#include "player/PlayerFixture.h"
#include "player/PlayerStoreBinding.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Node;
using BookPlayer::Project;
using BookPlayer::Scene;

namespace {

class ObjectModel : public Testing::PlayerFixture {
protected:
    // The id must belong to a node of the project, since the result is a reference and cannot
    // stand for "not found".
    Node& NodeOf(Project& project, int id) {
        Node* node = project.ReferencedNode(id);
        EXPECT_NE(node, nullptr) << "no node " << id;
        return *node;
    }
};

// A mesh of one square picture, as the book builder writes one.
constexpr const char* SQUARE = R"("mesh": {"materials": [{"key": "red"}], "vertices": [[-1,-1,0],[-1,1,0],[1,1,0],
    [1,-1,0]], "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]})";

TEST_F(ObjectModel, ComponentsComeFromTheRegistryAndUnknownKeysAreLoggedAndSkipped) {
    // The message is logged while the project is being built, so the expectation has to be in
    // place first.
    log.Expect("Unknown component: sparkle");
    Project& project = BuildProject(std::string(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "components": {)") +
                                    SQUARE + R"(, "anchor": {"side": "left"}}},
        {"id": 3, "components": {"sparkle": {}, "ignored": null}}]}]})");
    Node& drawn = NodeOf(project, 2);
    EXPECT_EQ(drawn.components.size(), 2U);
    EXPECT_TRUE(drawn.meshComponent);
    // The mesh entry goes once it is read; the others stay for their readers.
    const auto table = HashtableExtensions::Get<DataTree::MapPtr>(*drawn.data, "components", nullptr);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->Contains("mesh"));
    EXPECT_TRUE(table->Contains("anchor"));
    // Node 3 has two keys, an unknown one and one with a null value, and neither leaves a
    // component behind.
    EXPECT_TRUE(NodeOf(project, 3).components.empty());
}

// Covers the fallbacks as well as the plain cases: a value that is not recognised gives a default
// and does not stop the build, so all five scenes exist whatever their fields say.
TEST_F(ObjectModel, ScenesAreNamedByKindStartInactiveAndReadTheirStrings) {
    Project& project = BuildProject(R"({"type": "3D", "scenes": [
        {"id": 1, "type": "scene2d", "filter": "READ_TO_ME", "name": "Meadow", "actions": []},
        {"id": 2, "type": "scene2d", "transition": "none", "fullscreen": true, "actions": []},
        {"id": 3, "type": "popup", "fullscreen": true, "transition": "fade", "actions": []},
        {"id": 4, "type": "Scene2D", "filter": 3, "actions": []},
        {"id": 5, "type": "hud", "actions": []}]})");
    ASSERT_EQ(project.scenes.size(), 5U);
    const Scene& meadow = *project.scenes[0];
    EXPECT_EQ(meadow.type, Scene::Type::Scene2D);
    EXPECT_EQ(meadow.filter, Scene::Filter::ReadToMe);
    EXPECT_EQ(meadow.transition, Scene::Transition::Default);
    // The object's name is the scene's name followed by its kind in brackets; without a name only
    // the bracketed kind remains, as in the next scene.
    EXPECT_EQ(meadow.GetObject().Name(), "Meadow (Scene2D)");
    EXPECT_FALSE(meadow.GetObject().ActiveSelf());
    const Scene& plain = *project.scenes[1];
    EXPECT_EQ(plain.GetObject().Name(), "(Scene2D)");
    EXPECT_EQ(plain.transition, Scene::Transition::Default) << "\"none\" is no transition name";
    EXPECT_FALSE(plain.fullscreen) << "only popups cover the screen";
    const Scene& popup = *project.scenes[2];
    EXPECT_TRUE(popup.fullscreen);
    EXPECT_EQ(popup.transition, Scene::Transition::Fade);
    EXPECT_EQ(popup.VirtualRenderOrder(), 6'000'000);
    const Scene& odd = *project.scenes[3];
    EXPECT_EQ(odd.type, Scene::Type::MainMenu) << "types match exactly";
    // The filter here is the number 3 and not a name, so the scene falls back to the filter that
    // lets it through in every mode.
    EXPECT_EQ(odd.filter, Scene::Filter::All);
    EXPECT_EQ(project.scenes[4]->GetObject().Name(), "(HUD)");
    EXPECT_EQ(project.scenes[4]->VirtualRenderOrder(), 0);
    EXPECT_EQ(project.hudScene.Get(), project.scenes[4].Get());
    // The scene whose type was not recognised counts as a main menu in full, so it also fills the
    // project's main menu slot.
    EXPECT_EQ(project.mainMenuScene.Get(), project.scenes[3].Get());
    EXPECT_TRUE(project.Is2D()) << "project types match exactly";
}

TEST_F(ObjectModel, TheFirstObjectRegisteredUnderAnIdKeepsItAndDescendantsComeFirst) {
    Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 7, "name": "outer", "nodes": [{"id": 7, "name": "inner"}]},
        {"id": 7, "name": "later"}]}]})");
    // Three nodes share id 7. The inner one is registered before the node that holds it, and
    // "later" comes after both, so the lookup finds "inner".
    EXPECT_EQ(NodeOf(project, 7).GetObject().Name(), "inner");
}

TEST_F(ObjectModel, VisibilityAndOpacityCombineDownTheTree) {
    Project& project = BuildProject(std::string(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [],
        "nodes": [{"id": 2, "nodes": [{"id": 3, "components": {)") +
                                    SQUARE + R"(}}]}]}]})");
    Node& parent = NodeOf(project, 2);
    Node& child = NodeOf(project, 3);
    auto& mesh = *child.meshComponent;
    parent.SetOpacity(1.5f);
    EXPECT_EQ(parent.Opacity(), 1.0f) << "clamped";
    parent.SetOpacity(0.5f);
    child.SetOpacity(0.5f);
    // The mesh gets the product of the opacities on its path: 0.5 * 0.5 = 0.25, and 0.25 * 255 =
    // 63.75, which is cut to 63 and not rounded to 64.
    EXPECT_EQ(mesh.color.a, 63) << "0.25 of full, truncated";
    parent.SetVisible(false);
    EXPECT_FALSE(mesh.visible);
    child.SetVisible(true); // already visible: nothing to push down
    // The child's own flag is true, but the parent is still hidden, and one hidden ancestor is
    // enough to hide the mesh.
    EXPECT_FALSE(mesh.visible);
    parent.SetVisible(true);
    EXPECT_TRUE(mesh.visible);
    // Both visible flags are true at this point, so the opacity alone hides the mesh.
    parent.SetOpacity(0.0f);
    EXPECT_FALSE(mesh.visible) << "a transparent mesh counts as hidden";
}

TEST_F(ObjectModel, PagesFollowKindEnablingLocaleAndFilters) {
    Player().locale = "en";
    bool rated = false;
    // The callback captures the local by reference, so setting rated later changes the answer the
    // next time the pages are worked out.
    Player().playerStoreBinding->isRated = [&] { return rated; };
    Project& project = BuildProject(R"({"scenes": [
        {"id": 1, "type": "mainmenu", "actions": []},
        {"id": 2, "type": "scene2d", "actions": []},
        {"id": 3, "type": "video", "actions": []},
        {"id": 4, "type": "popup", "actions": []},
        {"id": 5, "type": "scene2d", "locales": ["ru"], "actions": []},
        {"id": 6, "type": "scene2d", "filter": "RATE_BEFORE", "actions": []},
        {"id": 7, "type": "scene2d", "filter": "RATE_AFTER", "actions": []},
        {"id": 8, "type": "read_page", "filter": "READ_MYSELF", "actions": []}]})");
    // Reads the list as it stands and does not refresh it; after a change of settings UpdatePages
    // has to run first.
    const auto ids = [&] {
        std::vector<int> out;
        out.reserve(project.pages.size());
        for (const auto& page : project.pages)
            out.push_back(page->id);
        return out;
    };
    // Left out are the main menu (1), the popup (4), the page for another locale (5), the page for
    // after rating (7) and the one for reading alone (8).
    EXPECT_EQ(ids(), (std::vector<int>{2, 3, 6}));
    rated = true;
    Player().readMyself = true;
    // Index 1 is the scene with id 2. Disabling it removes 2, rating swaps 6 for 7, and readMyself
    // lets 8 in; 3 has no condition and stays.
    project.scenes[1]->isEnabled = false;
    project.UpdatePages();
    EXPECT_EQ(ids(), (std::vector<int>{3, 7, 8}));
    Player().playerStoreBinding = nullptr;
    project.UpdatePages();
    // Without the binding both rating pages go: 7 drops out and 6 does not come back in its place.
    EXPECT_EQ(ids(), (std::vector<int>{3, 8})) << "rating pages need a host to ask";
}

TEST_F(ObjectModel, SceneCameraIsTheLastOneDepthFirstAndNodesAreNumberedInOrder) {
    Project& project = BuildProject(std::string(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 10, "components": {)") +
                                    SQUARE + R"(}, "nodes": [
            {"id": 11, "components": {"camera": {}}},
            {"id": 12, "components": {)" +
                                    SQUARE + R"(}}]},
        {"id": 13, "components": {"camera": {"zoom": 2}, )" +
                                    SQUARE + R"(}}]}]})");
    const Scene& scene = *project.scenes[0];
    ASSERT_TRUE(scene.sceneCamera);
    // Depth first the nodes run 10, 11, 12, 13, so the camera on 13 is the last. Going level by
    // level would end with the camera on 11.
    EXPECT_EQ(scene.sceneCamera.Get(), NodeOf(project, 13).cameraComponent.Get());
    // Reads the numbers from the mesh, so it works only for nodes that have one; node 11 has just
    // a camera.
    const auto index = [&](int id) {
        const auto& mesh = *NodeOf(project, id).meshComponent;
        return std::pair{mesh.hierarchyIndex, mesh.hieraryIndexParent};
    };
    EXPECT_EQ(index(10), (std::pair{0, 0}));
    // Node 11 takes number 1 although it draws nothing, which makes this one 2. The second value
    // is the number of its parent, node 10.
    EXPECT_EQ(index(12), (std::pair{2, 0}));
    EXPECT_EQ(index(13), (std::pair{3, 0}));
}

// Tweens are tied to a scene by tag alone: "scene-12" for its components and "scene-12-actions"
// for its actions. No frame is run here, so the flags must change within the calls themselves.
TEST_F(ObjectModel, StoppingASceneStopsItsTweensAndPausingPausesItsActionTweens) {
    Project& project = BuildProject(R"({"scenes": [{"id": 12, "type": "scene2d", "actions": [{"type": "Group"}]}]})");
    Scene& scene = *project.scenes[0];
    auto components = Tween::Value(10, 0)->Tags({"scene-12"})->Start();
    auto actions = Tween::Value(10, 0)->Tags({"scene-12-actions"})->Start();
    auto other = Tween::Value(10, 0)->Tags({"scene-13"})->Start();
    scene.SetIsPaused(true);
    EXPECT_TRUE(actions->paused);
    EXPECT_FALSE(components->paused) << "only action tweens pause under a popup";
    scene.SetIsPaused(false);
    EXPECT_FALSE(actions->paused);
    scene.StopPlaying();
    EXPECT_TRUE(components->stop);
    EXPECT_TRUE(actions->stop);
    // A tween tagged for another scene must be left alone, even though the tags differ in a single
    // digit.
    EXPECT_FALSE(other->stop);
}

TEST_F(ObjectModel, ResetPutsNodesBackWhereTheDataSays) {
    Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "position": [1, 2, 3], "scale": [2, 2, 2], "rotation": [0, 0, 90], "visible": false}]}]})");
    Node& node = NodeOf(project, 2);
    // Moves the node away from its data first, so that the position check below can pass only if
    // Reset writes it back.
    node.GetTransform().SetLocalPosition({9, 9, 9});
    node.Reset();
    EXPECT_EQ(node.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(node.GetTransform().LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(node.LocalRotation(), glm::vec3(0, 0, 90));
    EXPECT_FALSE(node.visible);
    // The data names no opacity; a node it marks as not visible comes back at 0.
    EXPECT_EQ(node.opacity, 0.0f);
}

} // namespace
