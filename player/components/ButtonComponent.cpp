/*
 * Builds a button with a normal and a pressed look from a node's data, follows the pointer, and
 * carries out the action its type names. CreateMesh makes both looks through CreateSubMesh, and
 * SetActive swaps them on the renderer; on a Settings button the pressed look stands for a tag
 * that is off. A click passes the checks in OnPointerClick and reaches Act, which sends it on to
 * the player, the project, the store binding or a text component. Reset and OnEnable place the
 * button through AutoAnchor, whose result also sets the end positions of a sliding panel.
 */
#include "player/components/ButtonComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/input/SwipeAction.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/book3d/Book.h"
#include "player/components/CameraComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MeshData.h"
#include "player/components/UITextComponent.h"
#include "player/hud/PanelMovement.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/BookData.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/render/MaterialPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;

struct TypeName {
    std::string_view name;
    ButtonComponent::Type type;
};

constexpr std::array TYPE_NAMES{
    TypeName{"EXIT", ButtonComponent::Type::Exit},
    TypeName{"CONTENTS", ButtonComponent::Type::Contents},
    TypeName{"SETTINGS", ButtonComponent::Type::Settings},
    TypeName{"MAIN_MENU", ButtonComponent::Type::MainMenu},
    TypeName{"READ_TO_ME", ButtonComponent::Type::ReadToMe},
    TypeName{"READ_MYSELF", ButtonComponent::Type::ReadMyself},
    TypeName{"PREV", ButtonComponent::Type::Previous},
    TypeName{"NEXT", ButtonComponent::Type::Next},
    TypeName{"URL", ButtonComponent::Type::Url},
    TypeName{"PANEL", ButtonComponent::Type::Panel},
    TypeName{"TOGGLE_PANEL", ButtonComponent::Type::TogglePanel},
    TypeName{"SWIPE_LEFT", ButtonComponent::Type::SwipeLeft},
    TypeName{"SWIPE_RIGHT", ButtonComponent::Type::SwipeRight},
    TypeName{"POPUP_COMPLETE", ButtonComponent::Type::PopupComplete},
    TypeName{"POPUP_CLOSE", ButtonComponent::Type::PopupClose},
    TypeName{"RATE", ButtonComponent::Type::Rate},
    TypeName{"SOCIAL", ButtonComponent::Type::Social},
    TypeName{"UI_TEXT_EXPAND", ButtonComponent::Type::UITextExpand},
    TypeName{"UI_TEXT_COLLAPSE", ButtonComponent::Type::UITextCollapse},
    TypeName{"UI_TEXT_FONT_P", ButtonComponent::Type::UITextSizePlus},
    TypeName{"UI_TEXT_FONT_M", ButtonComponent::Type::UITextSizeMinus},
};

// The page materials' property that holds the index of the pressed button, or -1 for none;
// MarkPages writes it.
constexpr std::string_view PAGE_ACTIVE = "_Active";

const CameraComponent* SceneCamera(const Scene* scene) {
    return scene ? scene->sceneCamera.Get() : nullptr;
}

} // namespace

// The match is exact, case included; an unknown name gives None, and a click on such a button does
// nothing in Act.
ButtonComponent::Type ButtonComponent::TypeOf(std::string_view name) {
    const auto found = std::ranges::find(TYPE_NAMES, name, &TypeName::name);
    return found == TYPE_NAMES.end() ? Type::None : found->type;
}

// Building -----------------------------------------------------------------------------------------------------

void ButtonComponent::Initialize(const MapPtr& data) {
    MeshComponent::Initialize(data);
    const Map empty;
    const Map& table = data ? *data : empty;
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(table, "linked_panels", nullptr)) {
        // Set as soon as the key holds a list, so an empty list stays distinct from a missing one.
        // Entries that are not 32-bit integers are left out.
        linkedPanelIds.emplace();
        for (const DataTree::Value& entry : *list) {
            if (const auto* id = entry.If<std::int32_t>()) linkedPanelIds->push_back(*id);
        }
    } else if (const auto array =
                   HashtableExtensions::Get<DataTree::ArrayPtr<std::int32_t>>(table, "linked_panels", nullptr)) {
        linkedPanelIds.emplace(array->begin(), array->end());
    }
    fadeType = BookData::Integer(table, "fade_type", 0) != 0 ? Misc::PanelToggle::Type::MoveFromCenter
                                                             : Misc::PanelToggle::Type::Fade;
    const glm::vec2 shift = HashtableExtensions::Get<glm::vec2>(table, "movement", glm::vec2(0.0f));
    movement = {shift.x, shift.y, 0.0f};
    anchored = HashtableExtensions::Get<bool>(table, "anchored", false);
    targetScene = BookData::Integer(table, "target_scene", -1);
    url = HashtableExtensions::Get<std::string>(table, "url", std::string());
    const Scene* owner = GetScene();
    // The default follows the scene: on in a HUD scene, off elsewhere, also when the button has no
    // scene.
    safeAreaEnabled = HashtableExtensions::Get<bool>(table, "safe_area", owner && owner->type == Scene::Type::HUD);
}

void ButtonComponent::CreateMesh(const MapPtr& data) {
    if (!data) return;
    if (const DataTree::Value* value = data->Find("ui_type"); value && !value->IsNull()) {
        if (const auto* name = value->If<std::string>()) {
            type = TypeOf(*name);
        } else {
            Engine::Log::Warning("The button '{}' has a ui_type that is not a name", GetObject().Name());
        }
    }
    if (data->Contains("normal")) {
        // The last argument records which look a material belongs to, so that a texture arriving
        // later finds the right set of copies.
        auto normal = CreateSubMesh(*data, "normal", true);
        auto pressed = CreateSubMesh(*data, "active", false);
        if (normal) {
            normalMesh = normal->mesh;
            normalMaterials = std::move(normal->materials);
            SetSubMeshes(std::move(normal->indices));
        }
        // The pressed look is optional: without it SetActive still tracks the state, but the
        // normal look stays on the renderer.
        if (pressed) {
            activeMesh = pressed->mesh;
            activeMaterials = std::move(pressed->materials);
        }
        // The button starts out in its normal look; if that look was rejected, normalMesh has not
        // been set by it and mesh takes over what is there.
        mesh = normalMesh;
        materials = normalMaterials;
    }
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(*data, "tags", nullptr)) {
        tags.emplace();
        for (const DataTree::Value& entry : *list) {
            const auto* tag = entry.If<std::string>();
            tags->push_back(tag ? *tag : std::string());
        }
    }
}

std::optional<ButtonComponent::Look> ButtonComponent::CreateSubMesh(const Map& data, std::string_view key,
                                                                    bool normal) {
    const auto table = HashtableExtensions::Get<MapPtr>(data, std::string(key), nullptr);
    if (!table) return std::nullopt;
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    const Map* level = table.get();
    // A table with its own materials is the look itself. Otherwise the look is searched one level
    // down, under the reading locale and then under "default"; with neither, the table itself is
    // read.
    if (!table->Contains("materials")) {
        MapPtr localized = host ? HashtableExtensions::Get<MapPtr>(*table, host->locale, nullptr) : nullptr;
        if (!localized) localized = HashtableExtensions::Get<MapPtr>(*table, "default", nullptr);
        if (localized) level = localized.get();
    }
    const std::string& name = GetObject().Name();
    const auto vertices = MeshData::ReadVectors<glm::vec3>(level->Find("vertices"));
    auto indices = MeshData::ReadIndices(level->Find("indices"));
    const auto uv0 = MeshData::ReadVectors<glm::vec2>(level->Find("uv0"));
    const auto uv1 = MeshData::ReadVectors<glm::vec2>(level->Find("uv1"));
    const auto outside = [&](std::uint32_t index) { return index >= vertices->size(); };
    // Checked before any mesh is made, since the indices address the vertices directly. Four
    // vertices accept {0, 1, 2, 2, 3, 0}; an index of 4 or a part of four indices rejects the
    // whole look. The pointer tests come first because the rest reads through them.
    const bool fits = vertices && indices && (!uv0 || uv0->size() == vertices->size()) &&
                      (!uv1 || uv1->size() == vertices->size()) &&
                      std::ranges::none_of(*indices, [&](const std::vector<std::uint32_t>& part) {
                          return part.size() % 3 != 0 || std::ranges::any_of(part, outside);
                      });
    if (!fits) {
        Engine::Log::Warning("The {} look of the button '{}' does not hold together", key, name);
        return std::nullopt;
    }

    Look look;
    MaterialPool* pool = host ? host->materialPool.Get() : nullptr;
    if (const auto list = HashtableExtensions::Get<DataTree::ListPtr>(*level, "materials", nullptr); list && pool) {
        const std::string shader = GetShaderName(*level);
        // One slot for each entry, empty at first: an entry without a key keeps its empty slot, so
        // later entries stay at their own index.
        look.materials.emplace(list->size());
        const Engine::Handle<ButtonComponent> self(this);
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto* entry = (*list)[i].If<MapPtr>();
            const auto main =
                entry && *entry ? HashtableExtensions::Get<std::string>(**entry, "key", std::string()) : std::string();
            if (main.empty()) continue;
            const auto secondary = HashtableExtensions::Get<std::string>(**entry, "key2", std::string());
            (*look.materials)[i] = pool->Register<int>(
                *owner, shader, main, secondary.empty() ? std::nullopt : std::optional<std::string_view>(secondary),
                [self, normal](const std::shared_ptr<Engine::Material>& material, int index) {
                    // The texture may come after the button is gone; the handle then gives null
                    // and the call does nothing.
                    if (ButtonComponent* button = self.Get()) button->LookTextureArrived(material, index, normal);
                },
                static_cast<int>(i));
        }
    }
    look.mesh = Engine::Mesh::Create();
    look.mesh->SetVertices(vertices->view);
    if (uv0) look.mesh->SetUV(0, uv0->view);
    if (uv1) look.mesh->SetUV(1, uv1->view);
    look.mesh->SetColors(GetColorsArray(vertices->size(), color));
    look.mesh->SetSubMeshCount(static_cast<int>(indices->size()));
    for (std::size_t i = 0; i < indices->size(); ++i)
        look.mesh->SetIndices((*indices)[i], static_cast<int>(i));
    look.mesh->RecalculateBounds();
    look.indices = std::move(*indices);
    return look;
}

// A copy made before its texture arrived lacks that texture, so it is filled in here. When no
// copies exist there is nothing to do: a later copy is taken from the pooled material, which has
// the texture by then.
void ButtonComponent::LookTextureArrived(const std::shared_ptr<Engine::Material>& material, int index, bool normal) {
    auto& clones = normal ? materialsClone : activeMaterialsClone;
    if (!clones || !material || index < 0 || static_cast<std::size_t>(index) >= clones->size()) return;
    if (const auto& clone = (*clones)[static_cast<std::size_t>(index)]) clone->CopyTexturesFrom(*material);
}

// The collider takes its shape from the normal look even while the pressed one shows, so the touch
// area does not change under the finger. Without a normal look, mesh must be set.
const std::vector<glm::vec3>& ButtonComponent::ColliderVertices() const {
    return normalMesh ? normalMesh->Vertices() : mesh->Vertices();
}

// Looks --------------------------------------------------------------------------------------------------------

void ButtonComponent::SetActive(bool value) {
    // Asking for the present state does nothing; Reset sets active_ to the opposite first to force
    // a refresh.
    if (value == active_) return;
    active_ = value;
    // The state is already stored, so going back to normal later still works for a button without
    // a pressed mesh.
    if (value && !activeMesh) return;
    Engine::MeshRenderer* renderer = GetMeshRenderer();
    if (!renderer || !normalMesh) return;
    mesh = value ? activeMesh : normalMesh;
    renderer->SetMesh(mesh);
    // The button's own copies win over the shared materials, because they carry the mask.
    const auto& clones = value ? activeMaterialsClone : materialsClone;
    const auto& shared = value ? activeMaterials : normalMaterials;
    if (clones) {
        renderer->SetMaterials(*clones);
    } else if (shared) {
        renderer->SetMaterials(*shared);
    }
    // The colour may have changed while this mesh was not on the renderer, so it is written again.
    mesh->SetColors(GetColorsArray(mesh->Vertices().size(), color));
}

void ButtonComponent::SetMask(const glm::vec4& maskRect) {
    if (!clipping) return;
    if (activeMaterials) {
        // The pooled materials may serve other objects, so the mask goes on copies. They are made
        // once, at the first mask, and later calls reuse them. Empty slots are copied as empty,
        // which keeps the indices in step with LookTextureArrived.
        if (!activeMaterialsClone) {
            activeMaterialsClone.emplace();
            for (const auto& pooled : *activeMaterials)
                activeMaterialsClone->push_back(pooled ? std::make_shared<Engine::Material>(*pooled) : nullptr);
        }
        for (const auto& clone : *activeMaterialsClone) {
            if (!clone) continue;
            clone->EnableKeyword(MASK_KEYWORD);
            clone->SetVector(MASK_RECT, maskRect);
        }
    }
    MeshComponent::SetMask(maskRect);
    // The copies go on the renderer for the look that shows.
    if (Engine::MeshRenderer* renderer = GetMeshRenderer(); renderer && active_ && activeMesh && activeMaterialsClone)
        renderer->SetMaterials(*activeMaterialsClone);
}

bool ButtonComponent::AllTagsOn() const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const AudioManager* audio = host ? host->audioManager.Get() : nullptr;
    // No tags or no audio manager counts as on, and so does an empty list.
    if (!tags || !audio) return true;
    return std::ranges::all_of(*tags, [&](const std::string& tag) { return audio->Get(tag); });
}

void ButtonComponent::AudioStateChange(const std::string& tag, bool /*value*/) {
    if (!tags || std::ranges::find(*tags, tag) == tags->end()) return;
    // The reported value is not enough when the button has several tags, so they are read afresh:
    // with one of two tags off, the pressed look shows.
    SetActive(!AllTagsOn());
}

// Numbers the button among the scene's top-level karaoke texts and buttons, from 1 in child order,
// and keeps the result for later calls. With a karaoke text and another button before it, the
// count goes 1, 2, 3 and this button gets 3.
int ButtonComponent::GetKaraokeIndex() {
    if (karaokeIndex_ >= 0) return karaokeIndex_;
    int count = 1;
    const Scene* owner = GetScene();
    if (owner) {
        for (const auto& top : owner->children) {
            const BaseBehaviour* object = top.Get();
            if (!object) continue;
            if (object->karaokeComponent) ++count;
            if (const ButtonComponent* button = object->buttonComponent.Get()) {
                if (button == this) break;
                ++count;
            }
        }
    }
    karaokeIndex_ = count;
    return count;
}

// Pointer events -----------------------------------------------------------------------------------------------

void ButtonComponent::MarkPages(bool pressed) {
    Scene* owner = GetScene();
    if (!owner || (owner->type != Scene::Type::Contents && owner->type != Scene::Type::ReadPage)) return;
    const float region = static_cast<float>(GetKaraokeIndex());
    for (const auto& page : {owner->LeftPage(), owner->RightPage()}) {
        if (!page) continue;
        if (pressed) {
            page->SetFloat(PAGE_ACTIVE, region);
        } else if (page->GetFloat(PAGE_ACTIVE) == region) {
            // Cleared while it still holds this button's own index. If button 2 is pressed, then
            // button 3, the release of 2 finds 3 and leaves it. Small whole numbers are exact as
            // floats, so the comparison holds.
            page->SetFloat(PAGE_ACTIVE, -1.0f);
        }
    }
}

// A Settings button keeps its look, which shows its tags; it still marks the 3D book's pages like any other.
void ButtonComponent::OnPointerDown(Engine::PointerEventData& /*data*/) {
    if (type != Type::Settings) {
        SetActive(true);
        // isOver means that a press begun here is still held; moving off the button does not clear
        // it.
        isOver = true;
    }
    MarkPages(true);
}

void ButtonComponent::OnPointerEnter(Engine::PointerEventData& /*data*/) {
    // The finger came back during the same press, so the pressed look returns. A pointer that
    // enters without a press changes nothing.
    if (type != Type::Settings && isOver) SetActive(true);
}

void ButtonComponent::OnPointerExit(Engine::PointerEventData& /*data*/) {
    if (type != Type::Settings) SetActive(false);
}

void ButtonComponent::OnPointerUp(Engine::PointerEventData& /*data*/) {
    if (type != Type::Settings) {
        SetActive(false);
        isOver = false;
    }
    MarkPages(false);
}

void ButtonComponent::OnPointerClick(Engine::PointerEventData& data) {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    // A drag that ends on the button is no click, and clicks are dropped while the player loads or
    // the 3D book is busy, so that an action does not start in the middle of a change of scene.
    if (!host || data.dragging) return;
    if (host->loading || (host->assetsManager && host->assetsManager->Loading())) return;
    if (const FlipBook::Book* book = host->flipBook.Get(); book && book->Processing()) return;
    isOver = false;
    const Scene* own = GetScene();
    const AudioManager* audio = host->audioManager.Get();
    if (own && own->type == Scene::Type::HUD && audio && audio->Get(AudioManager::SOUND_FX)) {
        const PlayerStoreBinding* binding = host->playerStoreBinding.Get();
        const float volume = (binding ? binding->SoundFXVolume() : 1.0f) * audio->VolumeByTag(AudioManager::SOUND_FX);
        BehaviourExtensions::PlaySound(*this, host->clickSound, volume);
    }
    Act();
}

// What a click does --------------------------------------------------------------------------------------------

void ButtonComponent::Act() {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    if (!host) return;
    PlayerStoreBinding* binding = host->playerStoreBinding.Get();
    switch (type) {
    case Type::Exit:
        if (binding) binding->SwitchBackToStore();
        break;
    case Type::Contents:
        GoToContents();
        break;
    case Type::Settings: {
        SetActive(!active_);
        if (AudioManager* audio = host->audioManager.Get(); audio && tags) {
            // A copy: a listener may change the tags while they are switched.
            const std::vector<std::string> switched = *tags;
            for (const std::string& tag : switched)
                audio->Set(tag, !active_);
        }
        break;
    }
    case Type::MainMenu:
        host->SwitchToMainMenu(nullptr);
        break;
    case Type::ReadToMe:
    case Type::ReadMyself:
        ChooseReading(type == Type::ReadMyself);
        break;
    case Type::Previous:
        host->PreviousPage();
        break;
    case Type::Next:
        host->NextPage();
        break;
    case Type::Url:
        if (binding && !url.empty()) binding->OpenURL(url);
        break;
    case Type::SwipeLeft:
    case Type::SwipeRight:
        Swipe(type == Type::SwipeLeft);
        break;
    case Type::PopupComplete:
    case Type::PopupClose:
        host->HidePopup([] {}, type == Type::PopupComplete);
        break;
    case Type::Rate:
        Rate();
        break;
    case Type::Social:
        OpenSocialPage();
        break;
    case Type::UITextExpand:
    case Type::UITextCollapse:
    case Type::UITextSizePlus:
    case Type::UITextSizeMinus:
        ChangeText();
        break;
    // Nothing to do here for the two panel types: Reset gives the object a PanelMovement or
    // PanelToggle of its own.
    case Type::None:
    case Type::Panel:
    case Type::TogglePanel:
        break;
    }
}

void ButtonComponent::GoToContents() {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    const Project* book = host ? host->project.Get() : nullptr;
    if (!book) return;
    Scene* candidate = nullptr;
    if (targetScene == -1) {
        const auto& pages = book->pages;
        // No pages: nothing to go to (and nothing to divide by).
        if (pages.empty()) return;
        // The index is held at -1 or more, so the sum cannot be negative before the cast. With
        // five pages, index 4 gives (4 + 1) % 5 = 0, the first page, and -1 gives 0 as well.
        const int current = std::max(host->GetCurrentPageIndex(), -1);
        candidate = pages[static_cast<std::size_t>(current + 1) % pages.size()].Get();
    } else {
        for (const auto& scene : book->scenes) {
            if (scene && scene->id == targetScene) {
                candidate = scene.Get();
                break;
            }
        }
        if (!candidate) {
            // An id that matches no scene falls back on the first contents scene.
            for (const auto& scene : book->scenes) {
                if (scene && scene->type == Scene::Type::Contents) {
                    candidate = scene.Get();
                    break;
                }
            }
        }
    }
    if (!candidate) return;
    const auto& scenes = book->scenes;
    auto at = std::ranges::find(scenes, Engine::Handle<Scene>(candidate));
    // Steps over scenes that are neither a page nor the main menu. The check of the next element
    // stops the walk on the last scene, which is then taken whatever its type. A candidate that is
    // not in the list ends the search without a switch.
    while (at != scenes.end() && std::next(at) != scenes.end() && *at &&
           !((*at)->IsPage() || (*at)->type == Scene::Type::MainMenu))
        ++at;
    if (at != scenes.end()) host->SwitchToScene(at->Get(), nullptr, false);
}

void ButtonComponent::ChooseReading(bool myself) {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    Project* book = host ? host->project.Get() : nullptr;
    AudioManager* audio = host ? host->audioManager.Get() : nullptr;
    if (!book || !audio) return;
    host->readMyself = myself;
    // Narration and tips are set opposite to each other: reading alone turns narration off and
    // tips on.
    audio->Set(AudioManager::NARRATION, !myself);
    audio->Set(AudioManager::TIPS, myself);
    book->UpdatePages();
    // Read after UpdatePages, because the page list may differ once the reading mode has changed.
    const auto& pages = book->pages;
    if (pages.empty()) return;
    const bool onFirst = host->GetCurrentScene() == pages.front().Get();
    // From the first page the reader goes to the second, else to the first. A book of one page
    // stays at index 0.
    host->SwitchToPage(onFirst && pages.size() > 1 ? 1 : 0);
}

void ButtonComponent::Swipe(bool left) const {
    const Node* owner = node.Get();
    const Player* host = owner ? owner->player.Get() : nullptr;
    const Scene* page = host ? host->GetCurrentScene() : nullptr;
    if (!page) return;
    for (const auto& action : page->allSceneActions) {
        auto* swipe = dynamic_cast<Actions::SwipeAction*>(action.get());
        // Inactive swipes are passed over, and the first active one takes the swipe alone.
        if (!swipe || !swipe->IsActive()) continue;
        swipe->Swipe(left ? Actions::SwipeAction::Direction::Left : Actions::SwipeAction::Direction::Right);
        return;
    }
}

void ButtonComponent::Rate() {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    PlayerStoreBinding* binding = host ? host->playerStoreBinding.Get() : nullptr;
    // Without a host to rate with, touches are never switched off, so they cannot stay off.
    if (!binding) return;
    // Taken before the rating starts, since the current page may be another one when the answer
    // comes.
    const int pageIndex = host->GetCurrentPageIndex();
    Misc::PhysicsRaycaster2D::touchesEnabled = false;
    const Engine::Handle<ButtonComponent> self(this);
    binding->Rate([self, pageIndex] {
        // Touches come back on before the button is looked up, so that they return even if the
        // button is gone.
        Misc::PhysicsRaycaster2D::touchesEnabled = true;
        if (ButtonComponent* button = self.Get()) button->AfterRating(pageIndex);
    });
}

void ButtonComponent::AfterRating(int pageIndex) {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    const PlayerStoreBinding* binding = host ? host->playerStoreBinding.Get() : nullptr;
    const Project* book = host ? host->project.Get() : nullptr;
    const Scene* own = GetScene();
    if (!binding || !book || !own || !binding->IsRated() || own->filter != Scene::Filter::RateBefore) return;
    Scene* target = nullptr;
    for (const auto& scene : book->scenes) {
        if (scene && scene->filter == Scene::Filter::RateAfter) {
            target = scene.Get();
            break;
        }
    }
    if (!target && !book->pages.empty()) {
        // The page after the one where rating began, without wrapping: of ten pages, index 3 gives
        // 4 and index 9 stays 9. The test for an empty list above keeps the upper limit from being
        // -1.
        const int next = Engine::Math::Clamp(pageIndex + 1, 0, static_cast<int>(book->pages.size()) - 1);
        target = book->pages[static_cast<std::size_t>(next)].Get();
    }
    if (!target) return;
    // The target is shown without its transition this once. The old value is saved in the closure,
    // and the handle covers a scene that is destroyed before the switch ends.
    const Scene::Transition saved = target->transition;
    target->transition = Scene::Transition::None;
    const Engine::Handle<Scene> held(target);
    const auto restore = [held, saved] {
        if (Scene* scene = held.Get()) scene->transition = saved;
    };
    host->SwitchToScene(target, restore, true);
    // A switch that was refused never completes: the scene gets its transition back at once.
    if (!host->loading && !host->busy) restore();
}

void ButtonComponent::OpenSocialPage() {
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    PlayerStoreBinding* binding = host ? host->playerStoreBinding.Get() : nullptr;
    if (!binding) return;
    Misc::PhysicsRaycaster2D::touchesEnabled = false;
    // The callback captures nothing of the button, so it can run after the button is gone.
    binding->OpenSocialPage(url, [] { Misc::PhysicsRaycaster2D::touchesEnabled = true; });
}

void ButtonComponent::ChangeText() const {
    auto* text = GetObject().GetBehaviourInParent<UITextComponent>();
    if (!text) return;
    switch (type) {
    case Type::UITextExpand:
        text->SetIsExpanded(true);
        break;
    case Type::UITextCollapse:
        text->SetIsExpanded(false);
        break;
    case Type::UITextSizePlus:
        text->IncreaseTextSize();
        break;
    case Type::UITextSizeMinus:
        text->DecreaseTextSize();
        break;
    default:
        break;
    }
}

// Placement ----------------------------------------------------------------------------------------------------

void ButtonComponent::AutoAnchor(ScreenOrientationManager::ScreenOrientation orientation, bool animated) {
    if (!anchored) return;
    Engine::Transform& transform = GetTransform();
    // The starting place is kept because the transform is used below to turn the data's local
    // position into a world one.
    const glm::vec3 before = transform.Position();
    const Node* owner = node.Get();
    transform.SetLocalPosition(owner && owner->data
                                   ? HashtableExtensions::Get<glm::vec3>(*owner->data, "position", glm::vec3(0.0f))
                                   : glm::vec3(0.0f));
    glm::vec3 p = transform.Position();

    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    const glm::vec2 screen = platform.ScreenSize();
    glm::vec3 inset(0.0f);
    const CameraComponent* sceneCamera = SceneCamera(GetScene());
    const Engine::Camera* camera = sceneCamera ? sceneCamera->renderCamera.Get() : nullptr;
    if (safeAreaEnabled && camera) {
        const Engine::ScreenRect area = platform.SafeArea();
        const auto world = [&](float x, float y) { return camera->ScreenToWorldPoint({x, y, 0.0f}); };
        // The sign of the world position picks the edge: negative x is measured from the left,
        // positive from the right, and likewise bottom and top for y. A coordinate of exactly 0
        // gets no inset.
        if (p.x < 0.0f) inset.x = world(area.x, 0).x - world(0, 0).x;
        if (p.x > 0.0f) inset.x = world(area.x + area.width, 0).x - world(screen.x, 0).x;
        if (p.y < 0.0f) inset.y = world(0, area.y).y - world(0, 0).y;
        if (p.y > 0.0f) inset.y = world(0, area.y + area.height).y - world(0, screen.y).y;
    }

    const float shortSide = std::max(1.0f, std::min(screen.x, screen.y));
    const float shape = std::max(screen.x, screen.y) / shortSide;
    const float wide = ASPECT_SHIFT * (1.0f - shape / WIDE_ASPECT);
    // Moves a coordinate toward 0 for a positive amount and away for a negative one: by 1, -5
    // becomes -4 and 5 becomes 4.
    const auto toward = [](float value, float by) { return value < 0.0f ? value + by : value - by; };
    if (orientation == ScreenOrientationManager::ScreenOrientation::Portrait) {
        if (p.x != 0.0f) p.x = toward(p.x, PORTRAIT_SHIFT);
        if (p.y != 0.0f) p.y = toward(p.y, -(PORTRAIT_SHIFT - wide));
    } else if (p.x != 0.0f) {
        p.x = toward(p.x, wide);
    }
    const glm::vec3 target = p + inset;

    const glm::vec2 moved = glm::vec2(target) - glm::vec2(before);
    const Scene* own = GetScene();
    // Moves shorter than 0.00001 (the squared length is compared) are not animated, nor are those
    // of an inactive object; these take the direct path below.
    if (animated && glm::dot(moved, moved) >= 1e-10f && GetObject().ActiveInHierarchy() && own) {
        // Back to where the button was, so that the tween starts from there and not from the
        // data's position.
        transform.SetPosition(before);
        const Engine::Transform* parent = transform.Parent();
        // The tween works in the parent's space; without a parent, world and local coordinates are
        // the same.
        const glm::vec3 local = parent ? parent->InverseTransformPoint(target) : target;
        const Engine::Handle<ButtonComponent> self(this);
        Tween::Move(TweenTarget(this), ANCHOR_SECONDS, 0.0f)
            ->To(local.x, local.y)
            ->Local()
            ->Tags({"scene-" + std::to_string(own->id)})
            ->OnComplete([self] {
                // Panel positions are read from the transform, so they wait for the end of the
                // move.
                if (ButtonComponent* button = self.Get()) button->UpdatePanelMovementPosition();
            })
            ->Start();
        return;
    }
    transform.SetPosition(target);
    UpdatePanelMovementPosition();
}

void ButtonComponent::UpdatePanelMovementPosition() {
    Misc::PanelMovement* panel = panelMovement.Get();
    if (!panel) return;
    // Closed is where the button rests now, open is that plus movement: closed at (1, -4, 0) with
    // movement (0, 3, 0) opens at (1, -1, 0).
    panel->closedPosition = GetTransform().LocalPosition();
    panel->openPosition = panel->closedPosition + movement;
}

// Lifecycle ----------------------------------------------------------------------------------------------------

void ButtonComponent::Reset() {
    MeshComponent::Reset();
    isOver = false;
    SetColliderReferenceCount(ColliderReferenceCount() + 1);
    // SetActive ignores a state it already has, so active_ first gets the opposite of the wanted
    // one. A plain button ends in its normal look. A Settings button with a tag off has false here
    // and ends in the pressed look, if it has one.
    active_ = true;
    if (type == Type::Settings && tags) active_ = AllTagsOn();
    SetActive(!active_);
    // Placed before the panel is set up, since the panel's closed position is read from the
    // anchored transform.
    if (const CameraComponent* camera = SceneCamera(GetScene())) AutoAnchor(camera->screenOrientation, false);
    Engine::Object& object = GetObject();
    if (type == Type::Panel) {
        auto* panel = object.GetBehaviour<Misc::PanelMovement>();
        // Reset runs at every start of the scene, so a behaviour added earlier is used again and
        // not doubled.
        if (!panel) panel = &object.AddBehaviour<Misc::PanelMovement>();
        panel->node = node;
        panelMovement = panel;
        UpdatePanelMovementPosition();
        panel->linkedPanelIds = linkedPanelIds;
    } else if (type == Type::TogglePanel) {
        auto* panel = object.GetBehaviour<Misc::PanelToggle>();
        if (!panel) panel = &object.AddBehaviour<Misc::PanelToggle>();
        panel->node = node;
        panel->type = fadeType;
    }
}

void ButtonComponent::OnEnable() {
    MeshComponent::OnEnable();
    const Node* owner = node.Get();
    Player* host = owner ? owner->player.Get() : nullptr;
    if (!host) return;
    if (AudioManager* audio = host->audioManager.Get(); audio && type == Type::Settings && tags)
        audioChanges_ = Engine::Connection(audio->onChange, Engine::Bind(this, &ButtonComponent::AudioStateChange));
    if (ScreenOrientationManager* orientations = host->screenOrientationManager.Get()) {
        orientationChanges_ = Engine::Connection(orientations->onOrientationChange,
                                                 Engine::Bind(this, &ButtonComponent::OnOrientationChange));
        AutoAnchor(orientations->Orientation(), false);
    }
    UpdatePanelMovementPosition();
}

void ButtonComponent::OnDisable() {
    MeshComponent::OnDisable();
    audioChanges_.Disconnect();
    orientationChanges_.Disconnect();
}

void ButtonComponent::OnDestroy() {
    normalMesh = nullptr;
    activeMesh = nullptr;
    // Emptied before the base class cleans up, which therefore finds no mesh; each mesh lives on
    // while something else shares it.
    mesh = nullptr;
    MeshComponent::OnDestroy();
    activeMaterialsClone.reset();
}

} // namespace BookPlayer::Components
