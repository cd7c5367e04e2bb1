/*
 * Builds a scene from its data and runs it through its playing life. Initialize reads the kind,
 * builds the nodes, parses the actions and requests pictures, which reach their materials later
 * through callbacks holding only handles. PreparePlaying resets the tree and pushes visibility to
 * the meshes, StartPlaying starts the actions and the popup, and StopPlaying resets the actions
 * and ends the scene's tweens. Two lists share the actions: the top-level one serves waking,
 * starting and resetting, while the flat one, with nested and spawned actions, serves updating and
 * pausing.
 */
#include "player/model/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/JSON.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionRegistry.h"
#include "player/actions/BaseAction.h"
#include "player/actions/navigation/PopupAction.h"
#include "player/assets/AssetsManager.h"
#include "player/book3d/Book.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/hud/HUD.h"
#include "player/hud/HUDPanel.h"
#include "player/hud/Hint.h"
#include "player/model/BaseAddon.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/popups/BasePopup.h"
#include "player/popups/PopupRegistry.h"
#include "player/render/RenderOrderManager.h"
#include "player/ui/PopupButtons.h"

#include <algorithm>
#include <array>
#include <utility>

namespace BookPlayer {
namespace {

using DataTree::Map;
using DataTree::MapPtr;

// The spellings used in the data. FromTable compares them exactly, so "Popup" with a capital is
// not found and gives the fallback.
constexpr std::array<std::pair<std::string_view, Scene::Type>, 9> TYPES{{
    {"mainmenu", Scene::Type::MainMenu},
    {"contents", Scene::Type::Contents},
    {"hud", Scene::Type::HUD},
    {"hud_popup", Scene::Type::HUDPopup},
    {"scene3d", Scene::Type::Scene3D},
    {"scene2d", Scene::Type::Scene2D},
    {"read_page", Scene::Type::ReadPage},
    {"popup", Scene::Type::Popup},
    {"video", Scene::Type::Video},
}};

constexpr std::array<std::pair<std::string_view, Scene::Filter>, 4> FILTERS{{
    {"READ_TO_ME", Scene::Filter::ReadToMe},
    {"READ_MYSELF", Scene::Filter::ReadMySelf},
    {"RATE_BEFORE", Scene::Filter::RateBefore},
    {"RATE_AFTER", Scene::Filter::RateAfter},
}};

constexpr std::array<std::pair<std::string_view, Scene::Transition>, 2> TRANSITIONS{{
    {"fade", Scene::Transition::Fade},
    {"screen_flip", Scene::Transition::ScreenFlip},
}};

// The member of the table named by the data's string; the fallback for anything else, other kinds included.
template <typename Enum, std::size_t N>
Enum FromTable(const std::array<std::pair<std::string_view, Enum>, N>& table, const Map& data, const char* key,
               Enum fallback) {
    const std::string text = HashtableExtensions::Get<std::string>(data, key, std::string());
    // The projection makes the search compare only the first half of each pair, the name.
    const auto found = std::ranges::find(table, std::string_view(text), &std::pair<std::string_view, Enum>::first);
    return found == table.end() ? fallback : found->second;
}

constexpr std::string_view PAGE_TAG = "page";
constexpr std::string_view AR_DEFAULT_PAINT_SUFFIX = "-ar-paint-default";
// The 3D book's page shaders, by the layers a page has, and the properties of those layers.
constexpr std::string_view PAGE_TEXT_SHADER = "FlipBook/PageText";
constexpr std::string_view PAGE_KARAOKE_SHADER = "FlipBook/PageKaraoke";
constexpr std::string_view PAGE_KARAOKE_ACTIVE_SHADER = "FlipBook/PageKaraokeActive";
constexpr std::string_view TEXT_LAYER = "_TextTex";
constexpr std::string_view KARAOKE_LAYER = "_KaraokeTex";
constexpr std::string_view ACTIVE_LAYER = "_ActiveTex";

} // namespace

std::string_view Scene::TypeName(Type value) {
    switch (value) {
    case Type::MainMenu:
        return "MainMenu";
    case Type::Contents:
        return "Contents";
    case Type::HUD:
        return "HUD";
    case Type::HUDPopup:
        return "HUDPopup";
    case Type::Scene3D:
        return "Scene3D";
    case Type::Scene2D:
        return "Scene2D";
    case Type::ReadPage:
        return "ReadPage";
    case Type::Popup:
        return "Popup";
    case Type::Video:
        return "Video";
    }
    return "MainMenu";
}

// A scene whose type is missing or unknown is read as MainMenu, so it never turns up as a page.
bool Scene::IsPage() const {
    return type != Type::MainMenu && type != Type::HUD && type != Type::HUDPopup && type != Type::Popup;
}

// No list admits every locale, but a list that is present and holds no strings admits none.
bool Scene::ShownInLocale(std::string_view locale) const {
    return !locales || locales->contains(locale);
}

// The order matters. The kind decides which textures are registered and how the object is named;
// the camera search needs the nodes the base call builds; and the popup buttons are found by
// scanning the actions parsed before them.
void Scene::Initialize() {
    // For id 7 this gives "scene-7-actions", one of the two tags whose tweens StopPlaying ends.
    tweenSceneTag = "scene-" + std::to_string(id) + "-actions";
    ReadKind();
    BaseBehaviour::Initialize();
    FindSceneCamera();
    allSceneActions.clear();
    actions = data ? ParseActions(*data, nullptr) : std::vector<std::shared_ptr<Actions::BaseAction>>{};
    // Entries of unknown kind come back as null. Removing them here lets the later loops over the
    // top-level actions call each one unchecked.
    std::erase(actions, nullptr);
    RegisterDefaultPainting();
    RegisterPageTextures();
    RegisterPopupButtons();
    AttachPopup();
    Rename();
}

void Scene::ReadKind() {
    const Map empty;
    const Map& source = data ? *data : empty;
    type = FromTable(TYPES, source, "type", Type::MainMenu);
    filter = FromTable(FILTERS, source, "filter", Filter::All);
    transition = FromTable(TRANSITIONS, source, "transition", Transition::Default);
    // The flag counts only for popups; any other kind ignores it in the data.
    fullscreen = type == Type::Popup && HashtableExtensions::Get<bool>(source, "fullscreen", false);
    if (auto list = HashtableExtensions::Get<DataTree::ListPtr>(source, "locales", nullptr)) {
        // Created before the entries are read, so a list without usable strings still restricts
        // the scene.
        locales.emplace();
        for (const auto& entry : *list) {
            if (const auto* code = entry.If<std::string>()) locales->insert(*code);
        }
    }
}

// Depth first, and a later find replaces an earlier one: the last camera in tree order wins, and a
// camera below a node beats the node's own. Null when no node has one.
void Scene::FindSceneCamera() {
    sceneCamera = nullptr;
    struct Walk {
        static void Visit(const BaseBehaviour& holder, Engine::Handle<Components::CameraComponent>& last) {
            for (const auto& child : holder.children) {
                if (!child) continue;
                if (child->cameraComponent) last = child->cameraComponent;
                Visit(*child, last);
            }
        }
    };
    Walk::Visit(*this, sceneCamera);
}

// Parses one "actions" list and, by recursion, the lists nested in its entries. An action joins
// the flat list before its nested ones, so parents come first in updates and pauses. Unknown
// entries are logged and left as null for the caller to erase.
std::vector<std::shared_ptr<Actions::BaseAction>>
Scene::ParseActions(const Map& entryData, const std::shared_ptr<Actions::BaseAction>& parent) {
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(entryData, "actions", nullptr);
    if (!list) return {};
    // Sized up front so that each action keeps the position of its data entry while the list is
    // being parsed.
    std::vector<std::shared_ptr<Actions::BaseAction>> made(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const MapPtr* entry = (*list)[i].If<MapPtr>();
        const Actions::ActionEntry* kind = nullptr;
        if (entry && *entry)
            kind = Actions::FindAction(HashtableExtensions::Get<std::string>(**entry, "type", std::string()));
        if (!kind) {
            const auto text = JSON::JsonEncode((*list)[i]);
            Engine::Log::Info("Action not found: {}", text.value_or("(not representable as JSON)"));
            continue;
        }
        const Map& table = **entry;
        std::shared_ptr<Actions::BaseAction> action = kind->make();
        // The links and flags are filled in before Initialize, so that it can already reach the
        // player, project and scene. The nested actions are parsed only after it and are not there
        // yet.
        action->id = HashtableExtensions::Get<std::int32_t>(table, "id", 0);
        action->autoStart = HashtableExtensions::Get<bool>(table, "autostart", false);
        action->player = player;
        action->parent = parent;
        action->project = project;
        action->scene = this;
        action->Initialize(table);
        made[i] = action;
        // Replaces whatever held the id, its object handle included, so a node sharing an action's
        // id can no longer be found by ReferencedNode. Actions without an id all share 0, where
        // the last one parsed stays.
        if (Project* book = project.Get()) book->references[action->id] = ProjectReference{nullptr, action};
        allSceneActions.push_back(action);
        action->actions = ParseActions(table, action);
        std::erase(action->actions, nullptr);
    }
    return made;
}

// Applies only to augmented books whose player has default painting switched on. For scene 12 the
// key is "12-ar-paint-default"; a book without that resource registers nothing.
void Scene::RegisterDefaultPainting() {
    Player* owner = player.Get();
    const Project* book = project.Get();
    if (!owner || !book || !book->IsAugmentedReality() || !owner->arDefaultPainting || !owner->assetsManager) return;
    const std::string key = std::to_string(id) + std::string(AR_DEFAULT_PAINT_SUFFIX);
    if (!owner->assetsManager->HasResource(key)) return;
    owner->assetsManager->Register<Engine::Texture>(
        *this, key, [self = Engine::Handle<Scene>(this)](const std::shared_ptr<Engine::Texture>& texture) {
            Scene* target = self.Get();
            if (!target) return;
            // Kept as well as handed out, because materials may be added to the map after the
            // picture has arrived. Those already there get it in the loop below.
            target->defaultArTexture = texture;
            if (!target->defaultArTextureMaterials) return;
            for (auto& [node, materials] : *target->defaultArTextureMaterials) {
                for (const auto& material : materials) {
                    if (material) material->SetTexture("_ARTex", texture);
                }
            }
        });
}

// Gives the HUD's popup buttons their pictures, one for each popup action that names a scene. The
// picture's name is read from the project's raw data, not from the built scenes: scenes are built
// one after another, so the target may not exist yet.
void Scene::RegisterPopupButtons() {
    Player* owner = player.Get();
    const Project* book = project.Get();
    if (!owner || !owner->assetsManager || !book || !book->data) return;
    const auto entries = HashtableExtensions::Get<DataTree::ListPtr>(*book->data, "scenes", nullptr);
    if (!entries) return;
    for (const auto& action : allSceneActions) {
        const auto* opener = dynamic_cast<const Actions::PopupAction*>(action.get());
        // A negative scene id means that the action names no scene to look up.
        if (!opener || opener->sceneId < 0) continue;
        const std::int32_t sceneId = opener->sceneId;
        // The first match in data order is taken. An entry without an id reads as 0, so it matches
        // an action that opens scene 0.
        const auto entry = std::ranges::find_if(*entries, [sceneId](const DataTree::Value& value) {
            const auto* table = value.If<DataTree::MapPtr>();
            return table && *table && HashtableExtensions::Get<std::int32_t>(**table, "id", 0) == sceneId;
        });
        if (entry == entries->end()) continue;
        const DataTree::Map& table = **entry->If<DataTree::MapPtr>();
        const std::string picture = HashtableExtensions::Get<std::string>(table, "popup-button", std::string());
        if (picture.empty()) continue;
        owner->assetsManager->Register<Engine::Texture>(
            *this, picture,
            [held = Engine::Handle<Player>(owner), sceneId](const std::shared_ptr<Engine::Texture>& texture) {
                // The buttons are looked up on arrival, as the HUD may not exist when the picture
                // is requested, or may be gone when it comes.
                const Player* host = held.Get();
                if (UI::PopupButtons* buttons = host ? host->PopupButtonsOfHud() : nullptr)
                    buttons->SetTexture(sceneId, texture);
            });
    }
}

void Scene::RegisterPageTextures() {
    // The other kinds have no materials in the 3D book to fill.
    if (type != Type::Contents && type != Type::Scene3D && type != Type::ReadPage) return;
    Player* owner = player.Get();
    if (!owner || !owner->assetsManager || !data) return;
    AssetsManager& assets = *owner->assetsManager;
    // The page materials of the 3D book take these when they arrive; they are loaded with the scene, and tagged
    // so that a switch keeps them until its effect has finished.
    const auto registerPage = [&](const char* key, AssetsManager::Callback<Engine::Texture>::Action onArrival) {
        const auto name = GetLocale(data->Find(key));
        // A missing key gives no name, so a scene may have just one page picture, or none.
        if (!name) return;
        assets.Register<Engine::Texture>(*this, *name, std::move(onArrival));
        assets.SetResourceTag(*name, std::string(PAGE_TAG));
    };
    const Engine::Handle<Scene> self(this);
    // A texture that is freed arrives as none and leaves the page blank, so that the material holds no memory.
    const auto pagePicture = [self](bool left) {
        // The side is bound now, but the material is fetched on arrival, because it can only be
        // made once the 3D book exists.
        return [self, left](const std::shared_ptr<Engine::Texture>& texture) {
            Scene* scene = self.Get();
            if (!scene) return;
            // Clamping keeps filtering at a page's border from mixing in texels of the opposite
            // border.
            if (texture) texture->SetWrap(Engine::WrapMode::Clamp);
            const Player* host = scene->player.Get();
            if (!host || !host->flipBook) return;
            const auto& material = left ? scene->LeftPage() : scene->RightPage();
            if (!material) return;
            // This picture covers one whole page, unlike the layers in PageLayerArrived, which are
            // shared by both pages.
            material->SetTextureScale(Engine::Material::MAIN_TEXTURE, {1.0f, 1.0f});
            material->SetMainTexture(texture);
        };
    };
    registerPage("left_page", pagePicture(true));
    registerPage("right_page", pagePicture(false));
    // The karaoke and active layers lie over the text, so without a text layer neither is
    // requested.
    if (!GetLocale(data->Find("text"))) return;
    const bool karaoke = GetLocale(data->Find("karaoke")).has_value();
    const bool active = GetLocale(data->Find("active")).has_value();
    // The active layer changes the shader only together with karaoke: text with active alone still
    // takes the plain text shader.
    const std::string_view shaderName = karaoke && active ? PAGE_KARAOKE_ACTIVE_SHADER
                                        : karaoke         ? PAGE_KARAOKE_SHADER
                                                          : PAGE_TEXT_SHADER;
    // The views captured here refer to constants that live as long as the program, so a late
    // callback can still read them.
    const auto layer = [self, shaderName](std::string_view property) {
        return [self, shaderName, property](const std::shared_ptr<Engine::Texture>& texture) {
            if (Scene* scene = self.Get()) scene->PageLayerArrived(property, texture, shaderName);
        };
    };
    registerPage("text", layer(TEXT_LAYER));
    registerPage("karaoke", layer(KARAOKE_LAYER));
    registerPage("active", layer(ACTIVE_LAYER));
}

// Puts one layer on both page materials. Layers may arrive in any order, so each call sets the
// shader again and touches only its own property, apart from the resets for the karaoke and active
// layers. A freed layer comes in as null and clears its slot.
void Scene::PageLayerArrived(std::string_view property, const std::shared_ptr<Engine::Texture>& texture,
                             std::string_view shaderName) {
    const Player* host = player.Get();
    if (!host || !host->flipBook) return;
    const auto& left = LeftPage();
    const auto& right = RightPage();
    // One picture serves both pages, so nothing is set unless both materials exist.
    if (!left || !right) return;
    const auto shader = Engine::Shader::Find(shaderName);
    // A missing shader is logged, but the texture and its placement are still set on the material
    // as it is.
    if (!shader) Engine::Log::Error("Shader not found: {}", shaderName);
    for (const auto& material : {left, right}) {
        if (shader) material->SetShader(shader);
        material->SetTexture(property, texture);
        // One picture spans the open spread, and each page shows half. On the right page the
        // coordinates 0 to 1 become 0.5 to 1; on the left page they become 0 to 0.5.
        material->SetTextureScale(property, {0.5f, 1.0f});
        material->SetTextureOffset(property, {material == left ? 0.0f : 0.5f, 0.0f});
    }
    if (property == KARAOKE_LAYER) {
        // Word and region numbers are read from single texels.
        if (texture) texture->SetFilter(Engine::FilterMode::Point);
        for (const auto& material : {left, right}) {
            material->SetFloat("_Index", 1.0f);
            material->SetFloat("_From", 0.0f);
            material->SetFloat("_To", 0.0f);
        }
    }
    if (property == ACTIVE_LAYER) {
        if (texture) texture->SetFilter(Engine::FilterMode::Point);
        for (const auto& material : {left, right})
            material->SetFloat("_Active", -1.0f);
    }
}

// Made on first use as a copy of the book's default page, so that this scene's textures do not
// show up in other scenes. While there is no 3D book the result is null and a later call tries
// again, so callers must check it.
const std::shared_ptr<Engine::Material>& Scene::LeftPage() {
    const Player* host = player.Get();
    const FlipBook::Book* book = host ? host->flipBook.Get() : nullptr;
    if (!leftPage_ && book && book->defaultLeftPage)
        leftPage_ = std::make_shared<Engine::Material>(*book->defaultLeftPage);
    return leftPage_;
}

// The same lazy copy for the other side; the two materials are made independently, so one can
// exist without the other.
const std::shared_ptr<Engine::Material>& Scene::RightPage() {
    const Player* host = player.Get();
    const FlipBook::Book* book = host ? host->flipBook.Get() : nullptr;
    if (!rightPage_ && book && book->defaultRightPage)
        rightPage_ = std::make_shared<Engine::Material>(*book->defaultRightPage);
    return rightPage_;
}

// An unknown popup name leaves the scene without a popup object, which is why each later use tests
// the handle first.
void Scene::AttachPopup() {
    if (!data) return;
    const auto name = HashtableExtensions::Get<std::string>(*data, "popup", std::string());
    const Popups::PopupEntry* entry = Popups::FindPopup(name);
    if (!entry) return;
    Popups::BasePopup& added = entry->add(GetObject());
    popup = &added;
    // The link is set before Initialize so that the popup can reach its scene from there.
    added.scene = this;
    added.Initialize();
}

// A read page named "Intro" becomes "Intro (ReadPage)"; without a name the object is just
// "(ReadPage)".
void Scene::Rename() {
    const std::string given = data ? HashtableExtensions::Get<std::string>(*data, "name", std::string()) : "";
    std::string name = given.empty() ? std::string() : given + " ";
    name += "(";
    name += TypeName(type);
    name += ")";
    GetObject().SetName(std::move(name));
}

// The node tree goes first, so the popup and the actions reset against nodes already back in their
// initial state.
void Scene::Reset() {
    BaseBehaviour::Reset();
    if (Popups::BasePopup* game = popup.Get()) game->Reset();
    for (const auto& action : actions)
        action->ResetAction();
}

void Scene::PreparePlaying() {
    Reset();
    if (IsPage()) {
        const Player* host = player.Get();
        // Only a page resets the buttons. Preparing a popup scene leaves them as the page set
        // them.
        if (UI::PopupButtons* buttons = host ? host->PopupButtonsOfHud() : nullptr) buttons->ResetAll();
    }
    // Node::Reset wrote only the fields, so without this call the meshes would keep the visibility
    // they had before the reset.
    Node::UpdateChildrenVisibility(*this);
    if (Popups::BasePopup* game = popup.Get()) game->PreparePlaying();
    Player* owner = player.Get();
    if (!owner) return;
    if (owner->renderOrderManager) owner->renderOrderManager->updateRequired = true;
    // A copy: an add-on may leave the set while it is told.
    const auto addons = owner->addons;
    for (const auto& addon : addons) {
        if (addon) addon->SceneInitialize(*this);
    }
}

// Waking is a step apart from starting: AutoStart is not called until StartPlaying.
void Scene::AwakeActions() {
    for (const auto& action : actions)
        action->Awake();
}

void Scene::StartPlaying() {
    for (const auto& action : actions)
        action->AutoStart();
    // The popup starts after the actions, so those set to start on their own have already been
    // told.
    if (Popups::BasePopup* game = popup.Get()) game->StartPlaying();
}

// Resets the top-level actions but not the nodes, which keep their state until the next Reset.
void Scene::StopPlaying() {
    for (const auto& action : actions)
        action->ResetAction();
    if (Popups::BasePopup* game = popup.Get()) game->StopPlaying();
    const Player* host = player.Get();
    if (HUD* overlay = host ? host->HudFor(*this) : nullptr) {
        if (Hint* bubble = overlay->hint.Get()) bubble->Hide();
    }
    // For id 7 the tags are "scene-7" and "scene-7-actions". Stopping comes last, so it also
    // catches tweens with these tags that a reset has just begun.
    const std::array<std::string, 2> tags{"scene-" + std::to_string(id), tweenSceneTag};
    Tween::Stop(tags);
}

void Scene::SetIsPaused(bool value) {
    // A repeated call with the same value does nothing, so no action is paused twice in a row by
    // it.
    if (paused_ == value) return;
    paused_ = value;
    // A copy: an action that pauses may end a live copy, and the copy's actions leave the list.
    const auto every = allSceneActions;
    // Runs over the flat list, so nested and spawned actions pause too. The copy also keeps each
    // action alive until the loop has passed it.
    for (const auto& action : every) {
        if (value) {
            action->Pause();
        } else {
            action->Unpause();
        }
    }
}

// Appending is enough to include them: Update rereads the size at each step, so actions added
// during an update are still reached in that same pass.
void Scene::AddSpawnedActions(const std::vector<std::shared_ptr<Actions::BaseAction>>& made) {
    for (const auto& action : made) {
        if (action) allSceneActions.push_back(action);
    }
}

// Matches by pointer, not by id, since a spawned copy may carry the id of the action it came from.
void Scene::DropSpawnedActions(const std::vector<std::shared_ptr<Actions::BaseAction>>& made) {
    std::erase_if(allSceneActions, [&made](const std::shared_ptr<Actions::BaseAction>& action) {
        return std::ranges::find(made, action) != made.end();
    });
}

void Scene::HideHUDPanels() {
    if (!hudPanels) return;
    // A copy: a panel may leave the list while it hides.
    const auto panels = *hudPanels;
    for (const auto& panel : panels) {
        if (panel) panel->Hide();
    }
}

// Accepts null, so the result of Find can be passed straight in. With "fr" naming "p1-fr" and
// "default" naming "p1", locale "fr" gives "p1-fr" and "de" gives "p1". An empty string for the
// locale is returned as it is, without falling back to the default.
std::optional<std::string> Scene::GetLocale(const DataTree::Value* value) const {
    if (!value) return std::nullopt;
    if (const auto* text = value->If<std::string>()) return *text;
    const MapPtr* table = value->If<MapPtr>();
    if (!table || !*table) return std::nullopt;
    const Player* owner = player.Get();
    if (owner) {
        if (const DataTree::Value* entry = (*table)->Find(owner->locale)) {
            if (const auto* text = entry->If<std::string>()) return *text;
        }
    }
    if (const DataTree::Value* fallback = (*table)->Find("default")) {
        if (const auto* text = fallback->If<std::string>()) return *text;
    }
    return std::nullopt;
}

// Numbers the nodes in depth-first order, parents before children. If A holds B and C and is
// followed by D, they get 0, 1, 2 and 3; B and C have parent index 0, and so do the top nodes A
// and D. Spawned nodes are not visited.
void Scene::UpdateHierarchyOrder() {
    int running = 0;
    struct Walk {
        static void Visit(const BaseBehaviour& holder, int parentIndex, int& running) {
            for (const auto& child : holder.children) {
                Node* node = child ? child->AsNode() : nullptr;
                if (!node) continue;
                if (Components::MeshComponent* mesh = node->meshComponent.Get()) {
                    mesh->hierarchyIndex = running;
                    mesh->hieraryIndexParent = parentIndex;
                }
                // Nodes without a mesh use up a number too, so adding a mesh to one does not shift
                // the others.
                const int own = running++;
                Visit(*node, own, running);
            }
        }
    };
    Walk::Visit(*this, 0, running);
}

int Scene::VirtualRenderOrder() const {
    return type == Type::Popup ? POPUP_VIRTUAL_RENDER_ORDER : 0;
}

void Scene::SetRendererSortingOrder(int order) {
    // The popup is told only of a real change, so the order may be set again and again at no cost.
    if (order == rendererSortingOrder_) return;
    rendererSortingOrder_ = order;
    if (Popups::BasePopup* game = popup.Get()) game->UpdateRenderOrder(order);
}

void Scene::Update() {
    // By index: an action may add spawned actions while it updates.
    for (std::size_t i = 0; i < allSceneActions.size(); ++i) {
        // A copy of the pointer, not a reference into the list: the list may move in memory or
        // drop this action during the call, and the copy keeps it alive until Update returns.
        const std::shared_ptr<Actions::BaseAction> action = allSceneActions[i];
        if (action) action->Update();
    }
}

// Only popup scenes are entered with the render order manager, and only while enabled; OnDisable
// takes them out again.
void Scene::OnEnable() {
    if (type != Type::Popup) return;
    Player* owner = player.Get();
    if (!owner || !owner->renderOrderManager) return;
    // Registered first, so that the manager knows the scene when it is asked to update its
    // position.
    owner->renderOrderManager->Register(*this);
    owner->renderOrderManager->UpdatePosition(*this);
}

void Scene::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // Drops this scene's hold on its page copies, and with them the textures set on them.
    leftPage_.reset();
    rightPage_.reset();
}

void Scene::OnDisable() {
    // Done for every kind, before the popup test. A default painting that arrives later then finds
    // no materials and is only stored.
    defaultArTextureMaterials.reset();
    if (type != Type::Popup) return;
    if (Player* owner = player.Get(); owner && owner->renderOrderManager) owner->renderOrderManager->UnRegister(this);
}

} // namespace BookPlayer
