#include "player/components/ScrollComponent.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/components/CameraComponent.h"
#include "player/components/ColliderBox.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace BookPlayer::Components {
namespace {

// Past either end the picture moves by this part of the excess.
constexpr float RUBBER_BAND = 0.5f;
constexpr float SPEED_DECAY = 0.95f;
constexpr float OVERSHOOT_DAMPING = 0.9f;
constexpr float PULL_BACK_RATE = 10.0f;
constexpr float MIN_SPEED = 0.001f;

constexpr std::array<std::pair<std::string_view, ScrollComponent::Type>, 3> TYPES{{
    {"UIScroll", ScrollComponent::Type::Scroll},
    {"UIScrollPanel", ScrollComponent::Type::ScrollPanel},
    {"UIScrollButton", ScrollComponent::Type::ScrollButton},
}};

} // namespace

void ScrollComponent::Initialize(const DataTree::MapPtr& data) {
    if (data) {
        const std::string name = HashtableExtensions::Get<std::string>(*data, "type", std::string());
        const auto found = std::ranges::find(TYPES, name, &std::pair<std::string_view, Type>::first);
        type = found != TYPES.end() ? found->second : Type::Scroll;
        width = HashtableExtensions::GetFloat(*data, "width", 0.0f);
        height = HashtableExtensions::GetFloat(*data, "height", 0.0f);
        heightScale = HashtableExtensions::GetFloat(*data, "height_scale", 1.0f);
        if (!std::isfinite(heightScale)) heightScale = 1.0f;
    }
    MeshComponent::Initialize(data);
}

std::string ScrollComponent::GetShaderName(const DataTree::Map& data) const {
    if (type != Type::Scroll) return MeshComponent::GetShaderName(data);
    std::string name = HashtableExtensions::Get<std::string>(data, "shader", std::string(DEFAULT_SHADER));
    const Scene* owner = GetScene();
    if (owner && owner->type == Scene::Type::Popup) name += "Popup";
    return name;
}

void ScrollComponent::CreateMesh(const DataTree::MapPtr& data) {
    MeshComponent::CreateMesh(data);
    if (type != Type::Scroll || !mesh) return;
    // The collider, made later from these vertices, is as tall as the picture.
    std::vector<glm::vec3> tall = mesh->Vertices();
    for (glm::vec3& vertex : tall)
        vertex.y *= heightScale;
    mesh->SetVertices(tall);
    mesh->RecalculateBounds();
}

void ScrollComponent::Reset() {
    MeshComponent::Reset();
    if (type == Type::Scroll) {
        const float m = std::max(0.0f, (heightScale - 1.0f) * 0.5f);
        minValue = -m * height;
        maxValue = m * height;
        SetOnMaterials(SCROLL, glm::vec4(-m * height));
        SetOnMaterials(SCROLL_CLIP_RECT, {-width / 2, -height / 2, width / 2, height / 2});
        CreateCollider();
        if (Engine::MeshCollider* collider = GetCollider())
            ShapeAsBox(*collider, glm::vec3(0.0f), {width, height, COLLIDER_DEPTH});
        SetColliderReferenceCount(1);
        UpdateScrollVisibility();
    }
    speed = 0.0f;
    progress = 0.0f;
}

void ScrollComponent::SetOnMaterials(std::string_view name, const glm::vec4& value) {
    auto& copies = MaterialsClone();
    if (!copies) return;
    for (const auto& material : *copies) {
        if (!material) continue;
        if (name == SCROLL) {
            material->SetFloat(name, value.x);
        } else {
            material->SetVector(name, value);
        }
    }
}

void ScrollComponent::SetProgress(float value) {
    progress = value;
    if (type != Type::Scroll || !std::isfinite(value)) return;
    float r = value;
    if (value < 0.0f) {
        r = value * RUBBER_BAND;
    } else if (value > 1.0f) {
        r = 1.0f + (value - 1.0f) * RUBBER_BAND;
    }
    SetOnMaterials(SCROLL, glm::vec4(minValue + r * (maxValue - minValue)));
    if (ScrollButtonComponent* thumb = scrollButton.Get()) thumb->SetProgress(r);
}

void ScrollComponent::UpdateScrollVisibility() {
    ScrollButtonComponent* thumb = scrollButton.Get();
    if (!thumb) return;
    if (Engine::Transform* holder = thumb->GetTransform().Parent()) holder->Owner().SetActive(maxValue != minValue);
    if (Node* owner = node.Get()) {
        owner->SetVisible(true);
        owner->SetOpacity(1.0f);
    }
}

bool ScrollComponent::PointerInParent(const Engine::PointerEventData& data, glm::vec3& point) const {
    const Scene* owner = GetScene();
    const CameraComponent* camera = owner ? owner->sceneCamera.Get() : nullptr;
    const Engine::Camera* render = camera ? camera->renderCamera.Get() : nullptr;
    if (!render) return false;
    const glm::vec3 world = render->ScreenToWorldPoint({data.position, 0.0f});
    const Engine::Transform* parent = GetTransform().Parent();
    point = parent ? parent->InverseTransformPoint(world) : world;
    return true;
}

void ScrollComponent::OnBeginDrag(Engine::PointerEventData& data) {
    if (minValue == maxValue) return;
    glm::vec3 point;
    if (!PointerInParent(data, point)) return;
    pressPosition = point;
    pressProgress = prevProgress = progress;
    scrolling = true;
}

void ScrollComponent::OnDrag(Engine::PointerEventData& data) {
    glm::vec3 point;
    if (!scrolling || type != Type::Scroll || !PointerInParent(data, point) || maxValue == minValue) return;
    SetProgress(pressProgress + (point.y - pressPosition.y) / (maxValue - minValue));
}

void ScrollComponent::OnEndDrag(Engine::PointerEventData& /*data*/) {
    scrolling = false;
}

void ScrollComponent::Update() {
    if (type != Type::Scroll) return;
    if (scrolling) {
        speed = (speed + (progress - prevProgress)) / 2.0f;
        prevProgress = progress;
        return;
    }
    const float dt = Engine::Time::DeltaTime();
    speed *= SPEED_DECAY;
    float q = progress + speed;
    if (q < 0.0f) {
        q -= q * Engine::Math::Clamp01(dt * PULL_BACK_RATE);
        speed *= OVERSHOOT_DAMPING;
    } else if (q > 1.0f) {
        q -= (q - 1.0f) * Engine::Math::Clamp01(dt * PULL_BACK_RATE);
        speed *= OVERSHOOT_DAMPING;
    }
    if (q != progress) SetProgress(q);
    if (std::abs(speed) < MIN_SPEED) speed = 0.0f;
}

} // namespace BookPlayer::Components
