/*
 * Blacks out the screen while a scene change swaps what lies under it, then clears it again.
 * PreProcess builds the overlay, a camera with one large black square, darkens it by a tween and
 * lets the change go on only when that ends. PostProcess runs the alpha back and removes the
 * overlay at the end, but does not hold up the change meanwhile. Both first stop the tweens under
 * the shared tag, so that an old fade does not set the alpha against a new one.
 */
#include "player/switch/ScreenFadeEffect.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/model/Constants.h"

#include <array>

namespace BookPlayer::SceneSwitchEffects {
namespace {

// Half the side of the overlay's square, in the overlay camera's units: far beyond the widest screen.
constexpr float OVERLAY_EXTENT = 100.0f;
constexpr float OVERLAY_Z = 1.0f;

std::shared_ptr<Engine::Mesh> Square() {
    auto mesh = Engine::Mesh::Create();
    const std::array<glm::vec3, 4> corners{{{-OVERLAY_EXTENT, -OVERLAY_EXTENT, OVERLAY_Z},
                                            {-OVERLAY_EXTENT, OVERLAY_EXTENT, OVERLAY_Z},
                                            {OVERLAY_EXTENT, OVERLAY_EXTENT, OVERLAY_Z},
                                            {OVERLAY_EXTENT, -OVERLAY_EXTENT, OVERLAY_Z}}};
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    mesh->SetVertices(corners);
    mesh->SetIndices(indices);
    mesh->RecalculateBounds();
    return mesh;
}

} // namespace

// An overlay still held is kept as it is, so a second call adds no second camera.
void ScreenFadeEffect::MakeOverlay() {
    if (go) return;
    const int layer = Constants::LayerIndex(Constants::Layer::UI);
    Engine::Object& overlay = Engine::Object::Create(std::string(OVERLAY_NAME), &GetObject());
    overlay.SetLayer(layer);
    auto& camera = overlay.AddBehaviour<Engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetDepth(OVERLAY_DEPTH);
    // Clearing depth but not colour keeps the picture already drawn, for the half-clear square to
    // blend with.
    camera.SetClear(Engine::ClearMode::Depth);
    // The camera draws this one layer, so the square has to be on it too or it would not show.
    camera.SetCullingMask(Constants::LayerMask(Constants::Layer::UI));
    Engine::Object& square = Engine::Object::Create("Image", &overlay);
    square.SetLayer(layer);
    auto& renderer = square.AddBehaviour<Engine::MeshRenderer>();
    renderer.SetMesh(Square());
    image_ = Engine::Material::Create(Engine::Shader::Find("Engine/UnlitTransparent"));
    renderer.SetMaterial(image_);
    go = &overlay;
    // This comes after image_ is set, because SetAlpha paints through it; until then it would only
    // note the number.
    SetAlpha(0.0f);
}

void ScreenFadeEffect::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (image_) image_->SetColor(Engine::Material::COLOR, {0.0f, 0.0f, 0.0f, alpha});
}

void ScreenFadeEffect::RemoveOverlay() {
    // Forgotten at once, though destroyed only at the end of the frame: a fade that starts meanwhile makes its own.
    if (Engine::Object* overlay = go.Get()) overlay->Destroy();
    go = nullptr;
    image_ = nullptr;
}

void ScreenFadeEffect::PreProcess(const Completion& onComplete) {
    Tween::Stop(TweenTarget(this), FADE_TAG);
    MakeOverlay();
    SetAlpha(0.0f);
    const Engine::Handle<ScreenFadeEffect> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->OnUpdate([self](float alpha) {
            if (ScreenFadeEffect* effect = self.Get()) effect->SetAlpha(alpha);
        })
        ->OnComplete([self, onComplete] {
            // Without the effect there is no base step to run, but the change still waits for its
            // completion, so that is called directly.
            if (ScreenFadeEffect* effect = self.Get()) {
                effect->BaseEffect::PreProcess(onComplete);
            } else if (onComplete) {
                onComplete();
            }
        })
        ->Tags({std::string(FADE_TAG)})
        ->Start(TweenTarget(this));
}

void ScreenFadeEffect::PostProcess(const Completion& onComplete) {
    Tween::Stop(TweenTarget(this), FADE_TAG);
    const Engine::Handle<ScreenFadeEffect> self(this);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->From(1.0f)
        ->To(0.0f)
        ->OnUpdate([self](float alpha) {
            if (ScreenFadeEffect* effect = self.Get()) effect->SetAlpha(alpha);
        })
        ->OnFinal([self] {
            if (ScreenFadeEffect* effect = self.Get()) effect->RemoveOverlay();
        })
        ->Tags({std::string(FADE_TAG)})
        ->Start(TweenTarget(this));
    // Called when the tween has only just started, so the completion does not wait for the 0.5 s
    // fade.
    BaseEffect::PostProcess(onComplete);
}

} // namespace BookPlayer::SceneSwitchEffects
