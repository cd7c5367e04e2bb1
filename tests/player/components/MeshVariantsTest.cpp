/*
 * Covers the special kinds of mesh node: frame animations, masks, glows and prefabs. Tests that
 * look at pixels describe a whole book with Page, load it through Open and read the screen with
 * Frame. Tests that need only component state build a bare project and call Show instead. The
 * pixel checks depend on the camera, the screen size and the fade described in the helpers, so a
 * change to one of these shifts what the samples hit.
 */
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "player/PlayerFixture.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/TesselPrefabComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cstdint>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Components::FrameAnimationComponent;
using BookPlayer::Components::GlowMeshComponent;
using BookPlayer::Components::TesselPrefabComponent;

namespace {

// A quad from left to right, 6 units high, in the general mesh form.
std::string Quad(float left, float right, const char* key) {
    // Doubled braces are fmt's escape for single ones. The result is a closed object that starts
    // with a brace, and the mask test relies on this to insert a key at position 1.
    return fmt::format(R"({{"materials": [{{"key": "{}"}}], "vertices": [[{},-3,0],[{},3,0],[{},3,0],[{},-3,0]],
        "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}})",
                       key, left, left, right, right);
}

// A page seen by a camera 10 units away, 29 units high over 48 pixels; the node of id 3 carries `components`.
std::string Page(const std::string& components, const std::string& extraNodes = "") {
    // extraNodes follows node 3 inside the same array, so it must start with a comma. Both
    // arguments are inserted as they are and need ordinary single braces.
    return fmt::format(R"({{
        "pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}},
                      "green": {{"color": "#00ff00", "width": 4, "height": 4, "format": "png"}},
                      "blue": {{"color": "#0000ff", "width": 4, "height": 4, "format": "png"}},
                      "white": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}},
                      "halo": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}}},
        "project": {{"uuid": "variants", "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}},
            {{"id": 3, "components": {}}} {}]}}]}}}})",
                       components, extraNodes);
}

// Screen pixels of scene points on the 64 x 48 screen.
constexpr float PIXELS_PER_UNIT = 48.0f / 29.0f;
int PixelX(float x) {
    // Scene x = 0 is column 32, the middle of the screen. For x = 7 the sum is 32 + 11.59 = 43.59,
    // cut to column 43.
    return static_cast<int>(32.0f + x * PIXELS_PER_UNIT);
}

class MeshVariants : public Testing::PlayerFixture {
protected:
    // Load failures are reported without ending the test. The node returned is number 3, where
    // Page puts the components under test.
    BookPlayer::Node& Open(const std::string& description) {
        EXPECT_TRUE(Load(Book(description)).completed);
        EXPECT_TRUE(Settle());
        // The page fades in from black over its first second.
        Frames(70);
        return *Player().project->ReferencedNode(3);
    }
    // A built project's scene, prepared and shown as a switch shows it.
    static void Show(BookPlayer::Project& project) {
        // Preparing comes before activating, in the same order as a real switch.
        BookPlayer::Scene& scene = *project.scenes.front();
        scene.PreparePlaying();
        scene.GetObject().SetActive(true);
    }
    Engine::Image Frame() {
        // One frame is run first, so that changes made since the last one are drawn before the
        // read. If there is nothing to read, the caller gets an empty image.
        Frames(1);
        const auto frame = Runtime().GetGraphics()->ReadFrame();
        return frame ? *frame : Engine::Image();
    }
};

TEST_F(MeshVariants, AFrameAnimationShowsOneFrameAtATimeAndClampsWhatItIsAskedFor) {
    const std::string frames = fmt::format(R"({{"frame_animation": {{"default_frame": 7, "frames": [{}, {}, {}]}}}})",
                                           Quad(-10, -4, "red"), Quad(-3, 3, "green"), Quad(4, 10, "blue"));
    BookPlayer::Node& node = Open(Page(frames));
    FrameAnimationComponent* animation = node.frameAnimationComponent.Get();
    ASSERT_TRUE(animation);
    EXPECT_EQ(node.meshComponent.Get(), animation);
    EXPECT_EQ(animation->TotalFrames(), 3);
    EXPECT_EQ(animation->CurrentFrame(), 2) << "a default past the end starts on the last frame";
    struct Shown {
        int frame;
        Engine::Color32 left, middle, right;
    };
    // The samples at -7, 0 and 7 are the centres of the three quads, so only the shown frame's
    // colour may appear and the other two must stay black. -5 is clamped to frame 0.
    const Shown cases[] = {
        {2, Testing::BLACK, Testing::BLACK, Testing::BLUE},
        {-5, Testing::RED, Testing::BLACK, Testing::BLACK},
        {1, Testing::BLACK, Testing::GREEN, Testing::BLACK},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.frame);
        animation->SetCurrentFrame(c.frame);
        const Engine::Image picture = Frame();
        EXPECT_TRUE(Testing::PixelNear(picture, PixelX(-7), 24, c.left));
        EXPECT_TRUE(Testing::PixelNear(picture, PixelX(0), 24, c.middle));
        EXPECT_TRUE(Testing::PixelNear(picture, PixelX(7), 24, c.right));
    }
    EXPECT_EQ(animation->CurrentFrame(), 1);
    // Copied, not referenced, so that the comparison still means something if the mesh is rebuilt.
    const glm::vec3 before = animation->GetMesh()->Vertices().front();
    animation->SetCurrentFrame(1);
    EXPECT_EQ(animation->GetMesh()->Vertices().front(), before);
    animation->SetColliderReferenceCount(1);
    ASSERT_TRUE(animation->GetCollider());
    // The collider already exists for frame 1, so this checks that it is still right after a
    // switch: two triangles, doubled for both sides.
    animation->SetCurrentFrame(0);
    EXPECT_EQ(animation->GetCollider()->TriangleCount(), 4U) << "the collider follows the frame, both sides";
    Player().ResetScene();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(animation->CurrentFrame(), 2) << "a reset shows the default frame again";
}

// A frame that does not read shows nothing in its place, so that the frames after it keep their numbers.
TEST_F(MeshVariants, BadFramesShowNothingInTheirPlacesAndAnEmptyListShowsNothing) {
    // One message for each of the two bad frames: the text "none", and a triangle that uses index
    // 1 with a single vertex.
    log.Expect("A frame of ");
    log.Expect("A frame of ");
    const std::string frames = fmt::format(
        R"({{"frame_animation": {{"default_frame": 2, "frames": ["none",
            {{"vertices": [[0,0,0]], "uv0": [[0,0]], "indices": [[0,0,1]]}}, {}]}}}})",
        Quad(-3, 3, "green"));
    BookPlayer::Node& node = Open(Page(frames, R"(, {"id": 4, "components": {"frame_animation": {"frames": []}}})"));
    FrameAnimationComponent& animation = *node.frameAnimationComponent;
    EXPECT_EQ(animation.TotalFrames(), 3);
    EXPECT_EQ(animation.CurrentFrame(), 2);
    EXPECT_TRUE(Testing::PixelNear(Frame(), PixelX(0), 24, Testing::GREEN)) << "the third frame is the book's third";
    for (const int bad : {0, 1}) {
        SCOPED_TRACE(bad);
        animation.SetCurrentFrame(bad);
        EXPECT_TRUE(Testing::PixelNear(Frame(), PixelX(0), 24, Testing::BLACK));
    }
    FrameAnimationComponent& empty = *Player().project->ReferencedNode(4)->frameAnimationComponent;
    EXPECT_EQ(empty.TotalFrames(), 0);
    EXPECT_TRUE(empty.IsEmpty());
    // With no frames there is nothing to clamp to, so the current frame stays -1 whatever is asked
    // for.
    empty.SetCurrentFrame(3);
    EXPECT_EQ(empty.CurrentFrame(), -1);
}

TEST_F(MeshVariants, MasksHandTheirRectangleDownAndNestedMasksCutIt) {
    BookPlayer::Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "position": [1, 1, 0], "components": {"mask": {"size": [2, 4]}}, "nodes": [
            {"id": 3, "components": {"mesh": {"materials": [{"key": "a"}], "clipping": true,
                "vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,1,2]]}}},
            {"id": 4, "position": [1, 0, 0], "components": {"mask": {"size": [2, 4]}}, "nodes": [
                {"id": 5, "components": {"mesh": {"materials": [{"key": "a"}], "clipping": true,
                    "vertices": [[0,0,0],[0,1,0],[1,1,0]], "indices": [[0,1,2]]}}}]}]}]}]})");
    Show(project);
    Frames(2);
    // A mesh without clones gives a zero rectangle, so a mask that never arrived fails the
    // comparison instead of crashing.
    const auto rectOf = [&](int id) {
        const auto& clones = project.ReferencedNode(id)->meshComponent->materialsClone;
        return clones && !clones->empty() ? clones->front()->GetVector("_MaskRect") : glm::vec4(0.0f);
    };
    // The rectangle is left, bottom, right, top in scene units, centred on the mask. At (1, 1)
    // with size 2 x 4 that is 0 to 2 and -1 to 3. The nested mask stands at x = 2 and covers 1 to
    // 3; cut by the outer one, 1 to 2 remains.
    EXPECT_EQ(rectOf(3), glm::vec4(0, -1, 2, 3));
    EXPECT_EQ(rectOf(5), glm::vec4(1, -1, 2, 3)) << "the nested mask's own rectangle cut by the outer one";
    project.ReferencedNode(2)->GetTransform().SetLocalPosition({2, 1, 0});
    Frames(2);
    EXPECT_EQ(rectOf(3), glm::vec4(1, -1, 3, 3)) << "a moved mask clips anew";
    EXPECT_EQ(rectOf(5), glm::vec4(2, -1, 3, 3));
    // A scale of -1 swaps the left and right edges, so they must be put in order again or the
    // rectangle would come out inverted.
    project.ReferencedNode(2)->GetTransform().SetLocalScale({-1, 1, 1});
    Frames(2);
    EXPECT_EQ(rectOf(3), glm::vec4(1, -1, 3, 3)) << "a mirrored mask clips the same rectangle";
}

TEST_F(MeshVariants, AMaskedMeshIsCutOnScreen) {
    const std::string page = Page(R"({"mask": {"size": [8, 10]}})", "");
    std::string described = page;
    // The clipped picture sits under the mask node, which stands left of the centre.
    const std::string child = fmt::format(
        R"(, "position": [-2, 0, 0], "nodes": [{{"id": 4, "position": [2, 0, 0], "components": {{"mesh": {}}}}}])",
        Quad(-10, 10, "white").insert(1, R"("clipping": true, )"));
    // Inserts the position and the child in front of node 3's "components" key. The child text
    // starts with a comma that the node already has, so substr drops it and a new one is added at
    // the end.
    described.replace(described.find(R"("components": {"mask")") - 1, 0, child.substr(1) + ",");
    Open(described);
    const Engine::Image picture = Frame();
    // The mask is 8 wide around x = -2 and so covers -6 to 2. The child's offset of 2 cancels its
    // parent's, which leaves the picture at -10 to 10. Thus -8 and 4 lie on the picture but
    // outside the mask.
    EXPECT_TRUE(Testing::PixelNear(picture, PixelX(-8), 24, Testing::BLACK));
    EXPECT_TRUE(Testing::PixelNear(picture, PixelX(0), 24, Testing::WHITE));
    EXPECT_TRUE(Testing::PixelNear(picture, PixelX(4), 24, Testing::BLACK));
}

TEST_F(MeshVariants, AGlowRestsInvisibleAndAnAlphaPictureTakesTheAlphaVariant) {
    BookPlayer::Node& node = Open(Page(
        R"({"glow_mesh": {"materials": [{"key": "halo"}], "vertices": [[-6,-6,0],[-6,6,0],[6,6,0],[6,-6,0]],
            "uv0": [[0,0],[0,1],[1,1],[1,0]], "indices": [[0,1,2,0,2,3]]}})"));
    auto* glow = dynamic_cast<GlowMeshComponent*>(node.meshComponent.Get());
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->shaderName, "Glow");
    const std::vector<std::shared_ptr<Engine::Material>> none;
    const auto& materials = glow->materials ? *glow->materials : none;
    ASSERT_FALSE(materials.empty());
    const auto material = materials.front();
    ASSERT_TRUE(material);
    ASSERT_TRUE(material->MainTexture());
    EXPECT_EQ(material->GetShader()->Name(), "BookPlayer/Glow") << "a picture in colour keeps the shader";
    // Book pictures arrive in colour; a picture of coverage only (one channel) takes the alpha variant.
    Engine::Image coverage(4, 4, 1);
    std::ranges::fill(coverage.Pixels(), std::uint8_t{255});
    material->SetMainTexture(Engine::Texture::FromImage(coverage));
    ASSERT_EQ(material->MainTexture()->Format(), Engine::TextureFormat::Alpha8);
    // Called by hand because the picture was swapped by hand. The new texture must already be on
    // the material, as its format decides the shader variant.
    glow->TextureLoaded(material, 0);
    EXPECT_EQ(material->GetShader()->Name(), "BookPlayer/GlowA8");
    EXPECT_FLOAT_EQ(material->GetFloat("_Size"), GlowMeshComponent::HIDDEN_SIZE);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 32, 24, Testing::BLACK)) << "at rest";

    // What the glow action writes: a ring around the middle of the picture, fully lit.
    const auto& copies = glow->MaterialsClone();
    // The lit values go into the component's own copies, not into the material checked above.
    ASSERT_TRUE(copies);
    for (const auto& clone : copies ? *copies : none) {
        clone->SetFloat("_Center", 0.0f);
        clone->SetFloat("_Size", 1.0f);
        clone->SetFloat("_Pow", 1.0f);
        clone->SetFloat("_Opacity", 1.0f);
    }
    const Engine::Image lit = Frame();
    EXPECT_GT(lit.Pixel(32, 24).r, 200) << "lit at the centre";
    // The quad ends at x = 6, so 5.5 is still on the picture, just inside its edge.
    EXPECT_LT(lit.Pixel(PixelX(5.5f), 24).r, lit.Pixel(32, 24).r) << "fading toward the edge";
    glow->Hide();
    EXPECT_TRUE(Testing::PixelNear(Frame(), 32, 24, Testing::BLACK)) << "put out again";
}

TEST_F(MeshVariants, APrefabNodeShowsItsTemplateWhileEnabled) {
    int made = 0;
    // The component names only "lamp"; the template is registered under the full path. The counter
    // shows how often an instance is really made.
    BookPlayer::TesselPrefabLibrary::Register("BookPlayer/TesselPrefabs/lamp",
                                              [&](Engine::Object& parent) -> Engine::Object& {
                                                  ++made;
                                                  Engine::Object& lamp = Engine::Object::Create("lamp", &parent);
                                                  lamp.AddBehaviour<BookPlayer::TesselPrefab>();
                                                  lamp.GetTransform().SetLocalPosition({5, 5, 5});
                                                  return lamp;
                                              });
    BookPlayer::Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "scene2d", "actions": [], "nodes": [
        {"id": 2, "components": {"tessel_prefab": {"path": "lamp"}}},
        {"id": 3, "components": {"tessel_prefab": {"path": "nothing"}}}]}]})");
    Show(project);
    BookPlayer::Node& node = *project.ReferencedNode(2);
    auto* prefab = dynamic_cast<TesselPrefabComponent*>(node.meshComponent.Get());
    ASSERT_TRUE(prefab);
    EXPECT_FALSE(prefab->meshRenderer);
    ASSERT_TRUE(prefab->Instance());
    EXPECT_EQ(prefab->Instance()->Parent(), &node.GetObject());
    // The template put itself at (5, 5, 5), but the instance must sit exactly on its node.
    EXPECT_EQ(prefab->Instance()->GetTransform().LocalPosition(), glm::vec3(0.0f));
    // Disabling removes the instance rather than hiding it, so enabling again calls the template a
    // second time and the counter reaches 2.
    node.GetObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(prefab->Instance());
    node.GetObject().SetActive(true);
    EXPECT_TRUE(prefab->Instance()) << "made again at the next enable";
    EXPECT_EQ(made, 2);
    auto* missing = dynamic_cast<TesselPrefabComponent*>(project.ReferencedNode(3)->meshComponent.Get());
    ASSERT_TRUE(missing);
    // A path with no registered template leaves a working component without an instance.
    EXPECT_FALSE(missing->Instance());
}

} // namespace
