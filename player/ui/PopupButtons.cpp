/*
 * Builds a child object with a button for each matching popup of the player's book and keeps the
 * buttons by scene id. Initialize must run first, once the player has its project, since the other
 * calls look a button up in that map and do nothing when it is missing. The calls that change a
 * button's state then call its UpdateState, because the setters alone redraw nothing.
 */
#include "player/ui/PopupButtons.h"

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutElement.h"
#include "player/Player.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/ui/PopupButton.h"

#include <string>

namespace BookPlayer::UI {

// Null both for an unknown id and for a button whose handle no longer resolves.
PopupButton* PopupButtons::Find(std::int32_t sceneId) const {
    const auto found = buttons.find(sceneId);
    return found == buttons.end() ? nullptr : found->second.Get();
}

void PopupButtons::Initialize() {
    buttons.clear();
    const Player* owner = player.Get();
    const Project* book = owner ? owner->project.Get() : nullptr;
    if (!book) return;
    for (const auto& held : book->scenes) {
        Scene* scene = held.Get();
        if (!scene || scene->type != Scene::Type::Popup || !scene->data || !scene->data->Find("popup-button")) continue;
        Engine::Object& object = Engine::Object::Create("popup-" + std::to_string(scene->id), &GetObject());
        // Inactive until SetTexture brings a picture, so the row shows no blank squares.
        object.SetActive(false);
        object.SetLayer(GetObject().Layer());
        Engine::Transform& transform = object.GetTransform();
        transform.SetLocalScale(glm::vec3(1.0f));
        transform.SetLocalPosition(glm::vec3(0.0f));
        object.AddBehaviour<Engine::UI::RectTransform>();
        auto& layout = object.AddBehaviour<Engine::UI::LayoutElement>();
        layout.SetMinWidth(BUTTON_SIZE);
        layout.SetMinHeight(BUTTON_SIZE);
        auto& button = object.AddBehaviour<PopupButton>();
        button.player = player;
        button.popup = scene;
        buttons[scene->id] = &button;
    }
}

void PopupButtons::Unload() {
    // Destroys all children of this object, not just those in the map, so nothing else should be
    // parented here.
    for (const auto& child : GetObject().Children())
        child->Destroy();
    buttons.clear();
}

void PopupButtons::SetTexture(std::int32_t sceneId, std::shared_ptr<Engine::Texture> texture) {
    PopupButton* button = Find(sceneId);
    if (!button) return;
    // Read before the move below, which leaves the pointer empty.
    const bool shown = texture != nullptr;
    button->SetTexture(std::move(texture));
    button->UpdateState();
    button->GetObject().SetActive(shown);
}

void PopupButtons::ResetAll() {
    for (const auto& [id, held] : buttons) {
        PopupButton* button = held.Get();
        if (!button) continue;
        button->SetPassed(false);
        button->SetDisabled(true);
        button->UpdateState();
    }
}

void PopupButtons::SetEnabled(std::int32_t sceneId) {
    if (PopupButton* button = Find(sceneId)) {
        button->SetDisabled(false);
        button->UpdateState();
    }
}

void PopupButtons::SetPassed(std::int32_t sceneId) {
    if (PopupButton* button = Find(sceneId)) {
        button->SetPassed(true);
        button->UpdateState();
    }
}

} // namespace BookPlayer::UI
