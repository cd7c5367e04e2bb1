/*
 * Shows the avatar, guards the settings switch and bounces two icons. Start sends the stored
 * avatar name through SetAvatar, the same path as a new choice, so the name is saved again and its
 * picture loaded. Work that ends later holds handles and checks them, since the menu or an icon
 * may be gone by then.
 */
#include "store/app/menus/SideMenu.h"

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "foundation/tween/Tweens.h"
#include "store/app/orv/WindowsController.h"
#include "store/services/AssetsManager.h"
#include "store/services/UserPreferences.h"

#include <array>

namespace BookStore::Orv {
namespace {

// The four steps of a bounce.
constexpr std::array<glm::vec3, 4> BOUNCE{{{1.5F, 1.5F, 1}, {1, 1, 1}, {1.2F, 1.2F, 1}, {1, 1, 1}}};

} // namespace

void SideMenu::Start() {
    if (const UserPreferences* user = UserPreferences::Instance()) SetAvatar(user->Avatar());
}

void SideMenu::OnDestroy() {
    shown = nullptr;
}

void SideMenu::SetAvatar(const std::string& avatarName) {
    // Saved before the load, so the choice is kept even if no picture arrives.
    if (UserPreferences* user = UserPreferences::Instance()) user->SetAvatar(avatarName);
    AssetsManager* assets = AssetsManager::Instance();
    if (!assets) return;
    assets->Load(
        avatarName, 1,
        AssetsManager::OnTexture([self = Engine::Handle<SideMenu>(this)](std::shared_ptr<Engine::Texture> texture) {
            // A failed load leaves the previous picture in place.
            if (!self || !texture) return;
            // Copied here before the move below empties the local pointer.
            self->shown = texture;
            if (self->avatar) self->avatar->SetTexture(std::move(texture));
        }),
        false, false);
}

void SideMenu::BtnSettingsClicked() {
    if (!toogleSettings || toogleSettings->IsOn()) return;
    WindowsController::ShowParenGate([toggle = toogleSettings](bool passed) {
        // The switch turns on only once the gate is passed; a refusal leaves it as it was.
        if (passed && toggle) toggle->SetIsOn(true);
    });
}

void SideMenu::Amimate(Engine::Object& object) {
    float delay = 0;
    for (const glm::vec3& scale : BOUNCE) {
        // All four tweens are started at once and follow one another by delay: 0, 0.1, 0.2 and 0.3
        // seconds, so the bounce ends after 0.4.
        Tween::Scale(&object, BOUNCE_STEP, delay)->To(scale)->Start();
        delay += BOUNCE_STEP;
    }
}

void SideMenu::AnimateLiked() {
    if (rectLike) Amimate(rectLike->GetObject());
}

void SideMenu::AnimateShelf() {
    Tween::Delay(SHELF_DELAY, [shelf = rectShelf] {
        if (shelf) Amimate(shelf->GetObject());
    })->Start(this);
}

} // namespace BookStore::Orv
