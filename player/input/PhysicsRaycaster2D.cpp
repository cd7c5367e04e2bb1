/*
 * Turns a pointer position into sorted hits on the touchable objects of one scene. Raycast first
 * asks MayAnswer whether the scene may take touches, then casts a ray, filters and sorts the hits
 * and appends them to the shared result list. On a press it also folds HUD panels or texts, and
 * last it updates the touch flag of the scene's camera.
 */
#include "player/input/PhysicsRaycaster2D.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/UITextComponent.h"
#include "player/input/IPhysicsRaycastable.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <vector>

namespace BookPlayer::Misc {

Engine::Camera* PhysicsRaycaster2D::EventCamera() const {
    return GetObject().GetBehaviour<Engine::Camera>();
}

std::uint32_t PhysicsRaycaster2D::FinalEventMask() const {
    const Engine::Camera* camera = EventCamera();
    // Without a camera the result is every bit set, not eventMask_.
    return camera ? camera->CullingMask() & eventMask_ : kNoEventMaskSet;
}

bool PhysicsRaycaster2D::MayAnswer() const {
    const Engine::Camera* camera = EventCamera();
    const Scene* own = scene.Get();
    const Player* host = own ? own->player.Get() : nullptr;
    const Project* book = host ? host->project.Get() : nullptr;
    // Past this line the camera, scene, player and project are known to exist; Raycast relies on
    // it when it dereferences the camera.
    if (!touchesEnabled || !camera || !own || !book) return false;
    if (host->loading || (host->assetsManager && host->assetsManager->Loading())) return false;
    if (!camera->IsActiveAndEnabled()) return false;
    const Scene* popup = host->currentPopup.Get();
    // An open popup silences the current scene and the HUD. own is not null here, so an empty
    // scene handle on the right never matches.
    if (popup) return own == popup || own == book->hudPopupScene.Get();
    return own == book->hudScene.Get() || own == book->hudPopupScene.Get() || own == host->currentScene.Get();
}

void PhysicsRaycaster2D::Raycast(const Engine::PointerEventData& data, std::vector<Engine::RaycastResult>& results) {
    if (!MayAnswer()) return;
    const Engine::Camera& camera = *EventCamera();
    const Engine::Ray ray = camera.ScreenPointToRay(data.position);
    const float reach = camera.FarClip() - camera.NearClip();
    // The array holds MAX_HITS entries, so at most 8 colliders are looked at, and those that the
    // loop below drops have used up places too.
    const std::size_t count = Engine::Physics::RaycastNonAlloc(ray, hitsArray_, reach, FinalEventMask());
    hits_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Engine::RaycastHit& hit = hitsArray_[i];
        if (!hit.collider || !hit.collider->Enabled()) continue;
        const auto* touchable = hit.collider->GetObject().GetBehaviour<IPhysicsRaycastable>();
        // Each scene has its own raycaster, so a hit on another scene's object is left for that
        // scene's one.
        if (!touchable || touchable->GetScene() != scene.Get()) continue;
        hits_.emplace_back(hit, touchable->GetSortingOrder());
    }
    // Topmost first, whatever the distance; of equal orders, the nearer first.
    if (hits_.size() > 1)
        std::ranges::sort(hits_, [](const auto& a, const auto& b) {
            // Order 5 at distance 10 comes before order 3 at distance 2; of two with order 5, the
            // one at distance 4 comes before the one at 10.
            return a.second != b.second ? a.second > b.second : a.first.distance < b.first.distance;
        });
    for (const auto& [hit, order] : hits_) {
        Engine::RaycastResult result;
        result.object = &hit.collider->GetObject();
        result.module = this;
        result.distance = hit.distance;
        // Counts on from the entries already in the list: with two there, the first hit here gets
        // index 2.
        result.index = static_cast<int>(results.size());
        result.sortingOrder = order;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = data.position;
        results.push_back(result);
    }
    // A press beside every HUD button closes the HUD's open panels; one on a HUD button folds the book's texts.
    if (Scene* own = scene.Get(); Engine::Input::PointerPressed() && own && own->type == Scene::Type::HUD) {
        // Tests hits_ and not results, which may already hold entries from before this call.
        if (hits_.empty()) {
            own->HideHUDPanels();
        } else if (const Project* book = own->project.Get()) {
            std::vector<Components::UITextComponent*> texts;
            book->GetObject().GetBehavioursInChildren(texts);
            for (Components::UITextComponent* text : texts)
                text->SetIsExpanded(false);
        }
    }
    TrackTouch(results);
}

void PhysicsRaycaster2D::TrackTouch(const std::vector<Engine::RaycastResult>& results) const {
    const Scene* own = scene.Get();
    Components::CameraComponent* sceneCamera = own ? own->sceneCamera.Get() : nullptr;
    if (!sceneCamera) return;
    const bool hudKind = own->type == Scene::Type::HUD || own->type == Scene::Type::HUDPopup;
    if (Engine::Input::PointerPressed() && !results.empty() && hudKind) sceneCamera->isTouchDown = true;
    // Looks at neither the hits nor the scene's type, so lifting the pointer away from the button
    // it pressed still clears the flag.
    if (Engine::Input::PointerReleased()) sceneCamera->isTouchDown = false;
}

} // namespace BookPlayer::Misc
