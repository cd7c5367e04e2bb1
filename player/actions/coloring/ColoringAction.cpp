/*
 * Colours the meshes of the target nodes in one of two modes chosen by the "brush" flag: a tap
 * fades materials to the selected colour, or a press and drag paints strokes into textures. Awake
 * must come first, since it gathers and prepares the cloned materials that both modes rely on;
 * Start then registers the pointer events. Fills keep their state in the materials, as an old
 * colour, a new colour and a transition between them. Strokes go through BrushPainter into the
 * layer that layers_ holds for a material's main texture. ResetAction drops all of this, so Awake
 * has to prepare it again.
 */
#include "player/actions/coloring/ColoringAction.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/coloring/BrushPainter.h"
#include "player/actions/coloring/PaintLayers.h"
#include "player/actions/coloring/SetBrushAction.h"
#include "player/actions/coloring/SetColorAction.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {
namespace {

using Kind = Engine::PointerEventKind;

constexpr Engine::Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Reads the shared selection at the moment of the call, so a new choice affects the next fill and
// not one already fading.
Engine::Color Chosen() {
    const DataTree::Color32 chosen = SetColorAction::selectedColor;
    return Engine::Color32{chosen.r, chosen.g, chosen.b, chosen.a}.ToColor();
}

// The scene's own camera, else the 3D book's; none when neither is there.
const Engine::Camera* SceneView(const Scene* scene, const Player* player) {
    const Components::CameraComponent* camera = scene ? scene->sceneCamera.Get() : nullptr;
    // A camera component without a render camera falls through to the book's camera as well.
    if (camera && camera->renderCamera) return camera->renderCamera.Get();
    const FlipBook::CameraControl* control =
        player && player->flipBook ? player->flipBook->cameraControl.Get() : nullptr;
    return control ? control->rayCamera.Get() : nullptr;
}

} // namespace

void ColoringAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    unique = ActionData::Flag(data, "unique", false);
    brush = ActionData::Flag(data, "brush", false);
}

void ColoringAction::Awake() {
    BaseAction::Awake();
    if (brush) {
        // Loaded before the loop because PrepareMaterial uses it. Layers already held are kept, so
        // another Awake without a ResetAction continues with the same ones.
        if (!layers_) layers_ = PaintLayers::Shared();
    } else if (!animationTexture_) {
        animationTexture_ = Engine::Runtime::Current().Assets().Load<Engine::Texture>(ANIMATION_TEXTURE);
    }
    // The list is rebuilt below; without this a second Awake would enter materials again.
    materials.clear();
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        if (const auto& clones = mesh->MaterialsClone()) {
            for (const auto& material : *clones) {
                if (!material) continue;
                PrepareMaterial(*material);
                materials.push_back(material);
            }
        }
        if (brush) WriteScreenCoordinates(*node);
    }
}

void ColoringAction::PrepareMaterial(Engine::Material& material) {
    // When the shader is not found the material keeps its own, and the properties below are still
    // set.
    if (auto shader = Engine::Shader::Find(SHADER)) material.SetShader(std::move(shader));
    // Fill copies COLOR into OLD_COLOR, so with both white here the first fill fades from white.
    material.SetColor(COLOR, WHITE);
    material.SetColor(OLD_COLOR, WHITE);
    if (brush) {
        // A picture without a texture gets no paint: there is nothing to lay it over.
        material.SetTexture(ANIMATION_TEX, layers_->For(material.MainTexture()));
        material.EnableKeyword(BRUSH_KEYWORD);
    } else {
        material.SetTexture(ANIMATION_TEX, animationTexture_);
        // The keyword is set explicitly in both modes, so a material that already carried it still
        // ends up matching this one.
        material.DisableKeyword(BRUSH_KEYWORD);
    }
}

// Stores each vertex's place on screen in the mesh's second set of texture coordinates, as a
// fraction of the view. It is called from Awake only, so the values reflect the camera and the
// node as they were then.
void ColoringAction::WriteScreenCoordinates(Node& node) const {
    const Engine::Camera* view = SceneView(scene.Get(), player.Get());
    Components::MeshComponent* component = node.meshComponent.Get();
    Engine::Mesh* mesh = component ? component->mesh.get() : nullptr;
    if (!view || !mesh) return;
    // A vertex at pixel 960 of a view 1920 wide gets 0.5. The lower limit of 1 avoids dividing by
    // an empty view's size.
    const glm::vec2 size = glm::max(glm::vec2(view->TargetSize()), glm::vec2(1.0f));
    const glm::mat4& toWorld = node.GetTransform().LocalToWorld();
    std::vector<glm::vec2> onScreen;
    onScreen.reserve(mesh->Vertices().size());
    for (const glm::vec3& vertex : mesh->Vertices())
        onScreen.emplace_back(glm::vec2(view->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(vertex, 1.0f)))) / size);
    mesh->SetUV(1, onScreen);
}

void ColoringAction::Start() {
    // Clears earlier registrations and any running fade first, so a restart does not leave each
    // handler registered twice.
    StopPlaying();
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        // All three events are registered in either mode; the handlers test brush themselves and
        // ignore what is not theirs.
        mesh->AddEvent(Kind::Click, this, Bind(&ColoringAction::TapEvent));
        mesh->AddEvent(Kind::Down, this, Bind(&ColoringAction::PointerDownEvent));
        mesh->AddEvent(Kind::Drag, this, Bind(&ColoringAction::DragEvent));
    }
    eventAssigned = true;
}

void ColoringAction::StopPlaying() {
    BaseAction::StopPlaying();
    // Fill gives its tween this same target. The call stands before the flag test so that a fade
    // is halted even when no events are assigned.
    Tween::Stop(TweenTarget(this));
    if (!std::exchange(eventAssigned, false)) return;
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        mesh->RemoveEvent(Kind::Click, this);
        mesh->RemoveEvent(Kind::Down, this);
        mesh->RemoveEvent(Kind::Drag, this);
    }
}

void ColoringAction::ResetAction() {
    // Must precede the release below, after which the layers can no longer be reached from here.
    if (layers_) layers_->Clear();
    layers_ = nullptr;
    animationTexture_ = nullptr;
    // With the list empty, a tap that is not unique fills nothing until Awake has run again.
    materials.clear();
    brushingNode = nullptr;
    strokeCamera_ = nullptr;
    screen_ = {};
    BaseAction::ResetAction();
}

// Sets the colours at once and animates only the transition from 0 to 1. Since COLOR holds the new
// colour from the start, TapEvent can compare against it while the fade is still running.
void ColoringAction::Fill(const std::vector<std::shared_ptr<Engine::Material>>& filled) {
    const Engine::Color chosen = Chosen();
    // Weak, so that a running fade does not keep materials alive; those that are gone are skipped
    // in the update.
    std::vector<std::weak_ptr<Engine::Material>> faded;
    for (const auto& material : filled) {
        if (!material) continue;
        material->SetFloat(TRANSITION, 0.0f);
        // Must come before COLOR is overwritten. A red material filled with blue gets old red and
        // new blue; in the other order both would be blue and no fade would show.
        material->SetColor(OLD_COLOR, material->GetColor(COLOR));
        material->SetColor(COLOR, chosen);
        faded.push_back(material);
    }
    auto fade = Tween::Value(FILL_SECONDS, 0.0f)->From(0.0f)->To(1.0f);
    fade->OnUpdate([faded = std::move(faded)](float value) {
        for (const auto& weak : faded) {
            if (const auto material = weak.lock()) material->SetFloat(TRANSITION, value);
        }
    });
    fade->Tags(SceneTags())->Target(TweenTarget(this))->Start();
}

void ColoringAction::TapEvent(Engine::PointerEventData& data) {
    if (brush) return;
    Engine::Object* pressed = data.pressed.Get();
    // Held: a relation may take the node, its mesh or this action's scene away at any point below.
    const Engine::Handle<Node> node(pressed ? pressed->GetBehaviour<Node>() : nullptr);
    if (!node) return;
    // "Start" and "Complete" fire for every tap on a node that gets this far, while "Changed"
    // fires only after a fill.
    InvokeRelations("Start");
    // Unique fills just the tapped node's materials, whatever their present colour. Otherwise
    // everything gathered in Awake is filled together, and only if the colour differs.
    if (unique) {
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        const auto* clones = mesh ? &mesh->MaterialsClone() : nullptr;
        if (clones && clones->has_value()) {
            // A copy: the fill's relations may reset the mesh's materials.
            const auto filled = **clones;
            Fill(filled);
            InvokeRelations("Changed");
        }
    } else if (!materials.empty() && materials.front() &&
               Engine::Color32::From(materials.front()->GetColor(COLOR)) != Engine::Color32::From(Chosen())) {
        // The first material speaks for the whole list in the test above, which compares in
        // Color32 form so that tiny float differences do not count as a change. Copied because a
        // relation may lead to ResetAction, which empties the list.
        const auto filled = materials;
        Fill(filled);
        InvokeRelations("Changed");
    }
    InvokeRelations("Complete");
}

void ColoringAction::PointerDownEvent(Engine::PointerEventData& data) {
    if (!brush) return;
    Engine::Object* hit = data.currentRaycast.object.Get();
    // Falls back to the pressed object when the current raycast has hit nothing.
    if (!hit) hit = data.pressed.Get();
    Node* node = hit ? hit->GetBehaviour<Node>() : nullptr;
    if (!node || !node->meshComponent) return;
    brushingNode = node;
    // Kept for the whole stroke, so the drags that follow are projected through the camera that
    // saw the press.
    strokeCamera_ = data.PressCamera();
    // Equal ends give a dot, so a press without a drag still leaves a mark.
    DrawStroke(data.position, data.position);
    brushPoint = data.position;
}

void ColoringAction::DragEvent(Engine::PointerEventData& data) {
    if (!brush || !brushingNode || !brushingNode->meshComponent) return;
    // Each segment begins where the last one ended, which leaves no gaps when the pointer moves
    // fast. A press at (10, 10) and drags to (14, 10) and (20, 12) draw a dot, then (10, 10) to
    // (14, 10), then (14, 10) to (20, 12).
    DrawStroke(brushPoint, data.position);
    brushPoint = data.position;
}

void ColoringAction::DrawStroke(glm::vec2 from, glm::vec2 to) {
    const float radius = SetBrushAction::Radius();
    Node* node = brushingNode.Get();
    const Engine::Camera* camera = strokeCamera_.Get();
    Components::MeshComponent* component = node ? node->meshComponent.Get() : nullptr;
    const Engine::Mesh* mesh = component ? component->mesh.get() : nullptr;
    const Engine::MeshRenderer* renderer = component ? component->GetMeshRenderer() : nullptr;
    // BrushPainter also refuses a radius below 1, but testing here saves projecting the vertices.
    // The negated comparison turns away NaN too.
    if (!(radius >= 1.0f) || !camera || !mesh || !renderer || !layers_) return;
    const DataTree::Color32 chosen = SetColorAction::selectedColor;
    const BrushStroke stroke{from, to, radius, SetBrushAction::Hardness(),
                             Engine::Color32{chosen.r, chosen.g, chosen.b, chosen.a}};
    const glm::mat4& toWorld = node->GetTransform().LocalToWorld();
    // Projected afresh for each segment, since the node or the camera may have moved in between.
    // The order must stay that of the vertices, because the triangle indices refer to both.
    screen_.clear();
    for (const glm::vec3& vertex : mesh->Vertices())
        screen_.emplace_back(camera->WorldToScreenPoint(glm::vec3(toWorld * glm::vec4(vertex, 1.0f))));
    const auto& drawn = renderer->Materials();
    for (int subMesh = 0; subMesh < mesh->SubMeshCount(); ++subMesh) {
        // Submesh and material are paired by index; a submesh with no material at its index is not
        // painted.
        if (static_cast<std::size_t>(subMesh) >= drawn.size() || !drawn[static_cast<std::size_t>(subMesh)]) continue;
        // Looked up by the main texture, the same key PrepareMaterial used to obtain the layer.
        const auto paint = layers_->Find(drawn[static_cast<std::size_t>(subMesh)]->MainTexture().get());
        if (!paint) continue;
        BrushPainter::Paint(*paint, screen_, mesh->UV(0), mesh->Indices(subMesh), stroke);
        // Paint changes the pixels and marks the altered rectangle, so this has to follow it.
        paint->Apply();
    }
}

} // namespace BookPlayer::Actions
