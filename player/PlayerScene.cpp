#include "player/PlayerScene.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Skin.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/PopupCanvas.h"
#include "player/book3d/BookTemplate.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"
#include "player/model/Constants.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/popups/GameBoards.h"
#include "player/render/MaterialPool.h"
#include "player/ui/PageFlip.h"
#include "player/ui/PopupButtons.h"
#include "player/ui/ScreenFlip.h"

#include <limits>

namespace BookPlayer {
namespace {

Engine::AudioGroup& Channel(Engine::AudioMixer& mixer, std::string_view name, std::string_view parameter) {
    Engine::AudioGroup* group = mixer.FindGroup(name);
    if (!group) group = &mixer.AddGroup(std::string(name), mixer.Master());
    mixer.Expose(std::string(parameter), *group);
    return *group;
}

// Stretched over its parent's rectangle.
Engine::UI::RectTransform& Stretch(Engine::Object& object) {
    auto* rect = object.GetBehaviour<Engine::UI::RectTransform>();
    if (!rect) rect = &object.AddBehaviour<Engine::UI::RectTransform>();
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    return *rect;
}

// A rectangle under the parent, on the parent's layer: anchors, pivot, anchored position and size.
Engine::UI::RectTransform& Place(Engine::Object& object, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position,
                                 glm::vec2 size) {
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

Engine::Object& Child(Engine::Object& parent, const char* name) {
    Engine::Object& object = Engine::Object::Create(name, &parent);
    object.SetLayer(parent.Layer());
    return object;
}

// A root canvas of the player's overlay height; over the screen, or drawn by a camera once one is bound.
Engine::UI::Canvas& MakeCanvas(Engine::Object& object, Engine::UI::CanvasMode mode, int sortingOrder) {
    auto& canvas = object.AddBehaviour<Engine::UI::Canvas>();
    canvas.SetMode(mode);
    canvas.SetSortingOrder(sortingOrder);
    auto& scaler = object.AddBehaviour<Engine::UI::CanvasScaler>();
    scaler.SetMode(Engine::UI::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({PlayerScene::HUD_WIDTH, PlayerScene::OVERLAY_HEIGHT});
    scaler.SetMatchWidthOrHeight(1.0f);
    return canvas;
}

Engine::UI::Image& Picture(Engine::Object& object, const std::shared_ptr<Engine::UI::Sprite>& sprite,
                           Engine::Color color = {1.0f, 1.0f, 1.0f, 1.0f}) {
    auto& image = object.AddBehaviour<Engine::UI::Image>();
    image.SetSprite(sprite);
    if (sprite && sprite->HasBorder()) image.SetType(Engine::UI::ImageType::Sliced);
    image.SetColor(color);
    return image;
}

// The palette's cream and ink.
constexpr Engine::Color CREAM{0xFF / 255.0f, 0xF6 / 255.0f, 0xE5 / 255.0f, 1.0f};
constexpr float BAR_WIDTH = 960.0f;
constexpr float BAR_HEIGHT = 48.0f;
constexpr float BAR_FROM_CENTRE = -120.0f;
constexpr float BUTTON_ROW_HEIGHT = 160.0f;
constexpr float BUTTON_SPACING = 24.0f;
constexpr float HINT_PADDING = 48.0f;
constexpr float HINT_MIN_FONT = 24.0f;
constexpr float ART_BORDER = 64.0f;
constexpr float BAR_BORDER = 24.0f;

// The optional art of the overlay: none, and no message, when the app's assets were not built.
template <typename T>
std::shared_ptr<T> Optional(std::string_view path) {
    Engine::Resources& assets = Engine::Runtime::Current().Assets();
    return assets.Resolve(path) ? assets.Load<T>(path) : nullptr;
}

// A picture of the app's art, sliced at its border; none when the app's assets were not built.
std::shared_ptr<Engine::UI::Sprite> SlicedArt(std::string_view file, float border) {
    auto texture = Optional<Engine::Texture>(file);
    return texture ? Engine::UI::Sprite::Create(std::move(texture), {.border = glm::vec4(border)}) : nullptr;
}

// Over the whole screen while a book's project file is read; it keeps taps from what lies below.
void BuildLoadingDisplay(Engine::Object& root, HUD& hud) {
    Engine::Object& loading = Child(root, "Loading");
    Stretch(loading);
    Picture(loading, nullptr, CREAM);
    hud.loadingProgressHud = &loading.AddBehaviour<Engine::UI::CanvasGroup>();
    Engine::Object& bar = Child(loading, "Bar");
    Place(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, BAR_FROM_CENTRE}, {BAR_WIDTH, BAR_HEIGHT});
    Picture(bar, SlicedArt(PlayerScene::BAR_TRACK, BAR_BORDER)).SetRaycastTarget(false);
    Engine::Object& fillArea = Child(bar, "FillArea");
    Stretch(fillArea);
    Engine::Object& fill = Child(fillArea, "Fill");
    Stretch(fill);
    Picture(fill, SlicedArt(PlayerScene::BAR_FILL, BAR_BORDER)).SetRaycastTarget(false);
    auto& slider = bar.AddBehaviour<Engine::UI::Slider>();
    slider.SetFillRect(&Engine::UI::RectTransform::Of(fill));
    slider.SetInteractable(false);
    slider.SetValueWithoutNotify(0.0f);
    hud.loadingProgress = &slider;
    loading.SetActive(false);
}

void BuildFadeScreen(Engine::Object& root, HUD& hud) {
    Engine::Object& fade = Child(root, "Fade");
    Stretch(fade);
    Picture(fade, nullptr, {0.0f, 0.0f, 0.0f, 1.0f});
    hud.fadeScreen = &fade.AddBehaviour<Engine::UI::CanvasGroup>();
    fade.SetActive(false);
}

// Along the top edge, centred; the buttons come in when the book is built.
void BuildPopupButtonRow(Engine::Object& root, HUD& hud, Player& player) {
    Engine::Object& row = Child(root, "PopupButtons");
    Place(row, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -BUTTON_SPACING}, {PlayerScene::HUD_WIDTH, BUTTON_ROW_HEIGHT});
    auto& layout = row.AddBehaviour<Engine::UI::HorizontalLayoutGroup>();
    layout.SetSpacing(BUTTON_SPACING);
    layout.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    layout.SetChildControlWidth(true);
    layout.SetChildControlHeight(true);
    layout.SetChildForceExpandWidth(false);
    layout.SetChildForceExpandHeight(false);
    auto& buttons = row.AddBehaviour<UI::PopupButtons>();
    buttons.player = &player;
    hud.popupButtons = &buttons;
}

// The screen rectangles of the buttons shown by the book's HUD scene (its popup HUD's for the popup overlay), in
// pixels: what a hint must leave uncovered.
std::vector<Engine::UI::Rect> HudButtons(const Engine::Handle<Player>& owner, bool popups) {
    std::vector<Engine::UI::Rect> rects;
    const Player* player = owner.Get();
    const Project* book = player ? player->project.Get() : nullptr;
    const Scene* hud = book ? (popups ? book->hudPopupScene.Get() : book->hudScene.Get()) : nullptr;
    const Components::CameraComponent* eye = hud ? hud->sceneCamera.Get() : nullptr;
    const Engine::Camera* camera = eye ? eye->renderCamera.Get() : nullptr;
    if (!camera) return rects;
    for (const BaseBehaviour* item : hud->ChildrenEnumerator()) {
        const auto* button = item->GetObject().GetBehaviour<Components::ButtonComponent>();
        const Engine::Renderer* renderer = button ? button->meshRenderer.Get() : nullptr;
        if (!renderer || !renderer->IsActiveAndEnabled()) continue;
        const auto bounds = renderer->WorldBounds();
        if (!bounds) continue;
        const glm::vec3 one = camera->WorldToScreenPoint(bounds->Min());
        const glm::vec3 other = camera->WorldToScreenPoint(bounds->Max());
        rects.push_back(Engine::UI::Rect::FromMinMax(glm::min(glm::vec2(one), glm::vec2(other)),
                                                     glm::max(glm::vec2(one), glm::vec2(other))));
    }
    return rects;
}

// Anchored at the top centre with its pivot on its top edge: the places it slides between are measured from there.
Hint& BuildHint(Engine::Object& root, Player& player, bool popups) {
    constexpr float HEIGHT = PlayerScene::OVERLAY_HEIGHT;
    Engine::Object& bubble = Child(root, "Hint");
    Place(bubble, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, Hint::TOP_START_Y}, {HEIGHT * 16.0f / 9.0f, HEIGHT * 0.2f});
    auto& ground = Picture(bubble, SlicedArt(PlayerScene::HINT_GROUND, ART_BORDER), Hint::DARK_GROUND.ToColor());
    ground.SetRaycastTarget(false);
    bubble.AddBehaviour<Engine::UI::CanvasGroup>().SetAlpha(0.0f);
    Engine::Object& frame = Child(bubble, "Border");
    Stretch(frame);
    Picture(frame, SlicedArt(PlayerScene::HINT_BORDER, ART_BORDER)).SetRaycastTarget(false);
    Engine::Object& words = Child(bubble, "Text");
    Stretch(words).SetOffsetMin({HINT_PADDING, HINT_PADDING});
    Engine::UI::RectTransform::Of(words).SetOffsetMax({-HINT_PADDING, -HINT_PADDING});
    auto& text = words.AddBehaviour<Engine::UI::Text>();
    // White on the bubble's dark wood, as a hint comes unless its book asks for another colour.
    text.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    text.SetResizeTextForBestFit(true);
    text.SetResizeTextMinSize(static_cast<int>(HINT_MIN_FONT));
    text.SetRaycastTarget(false);
    auto& hint = bubble.AddBehaviour<Hint>();
    hint.fonts = player.fonts;
    if (!hint.fonts.empty()) text.SetFont(hint.fonts.front());
    hint.text = &text;
    hint.border = &frame;
    hint.ground = &ground;
    hint.keepClear = [owner = Engine::Handle<Player>(&player), popups] { return HudButtons(owner, popups); };
    bubble.SetActive(false);
    return hint;
}

// A page of the turn under its own shown-or-hidden parent, with the shadow that follows its fold just before it.
UI::PageFlip& MakePage(Engine::Object& canvas, const char* name, const std::shared_ptr<Engine::Material>& paper,
                       const std::shared_ptr<Engine::Texture>& shadow, Engine::UI::RawImage** under) {
    const int layer = Constants::LayerIndex(Constants::Layer::ScreenFlip);
    Engine::Object& holder = Engine::Object::Create(name, &canvas);
    holder.SetLayer(layer);
    Stretch(holder);
    if (under) {
        Engine::Object& image = Engine::Object::Create("Image", &holder);
        image.SetLayer(layer);
        *under = &image.AddBehaviour<Engine::UI::RawImage>();
        // The capture keeps the screen's alpha, which is below 1 where the page blended something in: drawn
        // opaque, so that nothing behind the overlay shows through it.
        (*under)->SetMaterial(Engine::Material::Create(Engine::Shader::Find("Engine/Unlit")));
        Stretch(image);
    }
    Engine::Object& shade = Engine::Object::Create("Shadow", &holder);
    shade.SetLayer(layer);
    auto& shadowImage = shade.AddBehaviour<Engine::UI::RawImage>();
    shadowImage.SetTexture(shadow);
    shadowImage.SetRaycastTarget(false);
    // A strip along the fold: long enough to cross the whole overlay, whatever the fold's angle.
    shadowImage.Rect().SetSizeDelta({256.0f, 4096.0f});
    if (!shadow) shade.SetActive(false);
    Engine::Object& sheet = Engine::Object::Create("Page", &holder);
    sheet.SetLayer(layer);
    auto& page = sheet.AddBehaviour<UI::PageFlip>();
    page.SetMaterial(paper);
    page.SetRaycastTarget(false);
    page.shadowTransform = &shade;
    Stretch(sheet);
    holder.SetActive(false);
    return page;
}

} // namespace

void PlayerScene::BuildScreenFlip(Player& player) {
    const int layer = Constants::LayerIndex(Constants::Layer::ScreenFlip);
    Engine::Object& root = Engine::Object::Create(std::string(UI::ScreenFlip::OBJECT_NAME), &player.GetObject());
    root.SetLayer(layer);
    auto& flip = root.AddBehaviour<UI::ScreenFlip>();
    flip.player = &player;

    Engine::Object& cameraHolder = Engine::Object::Create("Camera", &root);
    cameraHolder.SetLayer(layer);
    auto& camera = cameraHolder.AddBehaviour<Engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetDepth(OVERLAY_CAMERA_DEPTH);
    camera.SetClear(Engine::ClearMode::Depth);
    camera.SetCullingMask(Constants::LayerMask(Constants::Layer::ScreenFlip));
    cameraHolder.SetActive(false);
    flip.renderCamera = &camera;

    Engine::Object& canvasHolder = Engine::Object::Create("Canvas", &root);
    canvasHolder.SetLayer(layer);
    auto& canvas = canvasHolder.AddBehaviour<Engine::UI::Canvas>();
    canvas.SetMode(Engine::UI::CanvasMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    auto& scaler = canvasHolder.AddBehaviour<Engine::UI::CanvasScaler>();
    scaler.SetMode(Engine::UI::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({OVERLAY_HEIGHT * 4.0f / 3.0f, OVERLAY_HEIGHT});
    scaler.SetMatchWidthOrHeight(1.0f);

    const auto paper = Engine::Material::Create(Engine::Shader::Find("BookPlayer/PageCurl"));
    const auto shadow = Optional<Engine::Texture>(PAGE_SHADOW);
    flip.forward = &MakePage(canvasHolder, "Forward", paper, shadow, nullptr);
    Engine::UI::RawImage* under = nullptr;
    flip.backward = &MakePage(canvasHolder, "Backward", paper, shadow, &under);
    flip.backwardImage = under;

    auto& sound = root.AddBehaviour<Engine::AudioSource>();
    sound.SetClip(Optional<Engine::AudioClip>(PAGE_SOUND));
    // Not through the scene channel: the switch fades that channel out while the page curls, and the page sound
    // is the switch's own, heard at the sound-effect volume.
    flip.flipSound = &sound;
}

HUD& PlayerScene::BuildHud(Player& player, const char* name, int sortingOrder, bool pages) {
    Engine::Object& root = Engine::Object::Create(name, &player.GetObject());
    root.SetLayer(Constants::LayerIndex(Constants::Layer::UI));
    auto& canvas = MakeCanvas(root, Engine::UI::CanvasMode::ScreenSpaceOverlay, sortingOrder);
    root.AddBehaviour<Engine::UI::GraphicRaycaster>();
    auto& hud = root.AddBehaviour<HUD>();
    hud.player = &player;
    hud.canvas = &canvas;
    if (pages) {
        BuildLoadingDisplay(root, hud);
        BuildFadeScreen(root, hud);
        BuildPopupButtonRow(root, hud, player);
    }
    hud.hint = &BuildHint(root, player, !pages);
    return hud;
}

void PlayerScene::BuildPopupCanvas(Player& player) {
    const int layer = Constants::LayerIndex(Constants::Layer::Popup);
    // The dimming under a popup draws before anything of it, the boards over all of it.
    Engine::Object& dim = Engine::Object::Create("PopupFade", &player.GetObject());
    dim.SetLayer(layer);
    auto& fadeCanvas = MakeCanvas(dim, Engine::UI::CanvasMode::ScreenSpaceCamera, std::numeric_limits<int>::min());
    auto& fade = dim.AddBehaviour<Engine::UI::CanvasGroup>();
    fade.SetAlpha(0.0f);
    fade.SetBlocksRaycasts(false);
    Engine::Object& shade = Child(dim, "Shade");
    Stretch(shade);
    Picture(shade, nullptr, {0.0f, 0.0f, 0.0f, POPUP_DIMMING}).SetRaycastTarget(false);
    dim.SetActive(false);

    Engine::Object& boards = Engine::Object::Create("PopupCanvas", &player.GetObject());
    boards.SetLayer(layer);
    auto& canvas = MakeCanvas(boards, Engine::UI::CanvasMode::ScreenSpaceCamera, std::numeric_limits<int>::max());
    boards.AddBehaviour<Engine::UI::GraphicRaycaster>();
    auto& popupCanvas = boards.AddBehaviour<PopupCanvas>();
    popupCanvas.canvas = &canvas;
    popupCanvas.fadeCanvas = &fadeCanvas;
    popupCanvas.fade = &fade;
    // The 4:3 window of a popup that is not full screen, as its camera's clip shows it.
    Engine::Object& window = Child(boards, "Window");
    constexpr float WINDOW_HEIGHT = OVERLAY_HEIGHT * 0.82857144f;
    popupCanvas.window =
        &Place(window, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {WINDOW_HEIGHT * 4.0f / 3.0f, WINDOW_HEIGHT});
    Popups::BuildGameBoards(popupCanvas, player);
    boards.SetActive(false);
    player.popupCanvas = &popupCanvas;
}

Player& PlayerScene::Build(Engine::Scene& scene) {
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    Engine::Scene& active = scenes.Active();
    scenes.SetActive(scene);
    Engine::Object& holder = Engine::Object::Create("Player");
    Engine::Object& bindingHolder = Engine::Object::Create("PlayerStoreBinding");
    scenes.SetActive(active);

    auto& binding = bindingHolder.AddBehaviour<PlayerStoreBinding>();
    Engine::AudioMixer& mixer = Engine::Runtime::Current().Audio().Mixer();
    // The player reads its scene's parts when it wakes, inside AddBehaviour: they exist before it.
    auto& pool = holder.AddBehaviour<MaterialPool>();
    auto& player = holder.AddBehaviour<Player>();
    player.materialPool = &pool;
    player.playerStoreBinding = &binding;
    player.audioMixer = &mixer;
    player.sceneAudioGroup = &Channel(mixer, SCENE_GROUP, "sceneVolume");
    player.popupAudioGroup = &Channel(mixer, POPUP_GROUP, "popupVolume");
    // The 3D book lives in this scene, beside the player, from the load of a 3D book until its unload.
    player.flipBookPrefab = [](Player& owner) -> FlipBook::Book& {
        return FlipBook::BookTemplate::Instantiate(owner.GetObject().GetScene());
    };
    binding.player = &player;
    player.clickSound = Optional<Engine::AudioClip>(CLICK_SOUND);
    // The system's faces that the toolkit uses, each with its Cyrillic: the body face first.
    const Engine::UI::Skin look = Engine::UI::Skin::Load(Engine::Runtime::Current().Assets());
    for (const auto& font : {look.bodyFont, look.titleFont}) {
        if (font) player.fonts.push_back(font);
    }
    BuildScreenFlip(player);
    player.hud = &BuildHud(player, "HUD", HUD_SORTING_ORDER, true);
    player.popupHud = &BuildHud(player, "PopupHUD", POPUP_HUD_SORTING_ORDER, false);
    BuildPopupCanvas(player);
    return player;
}

void PlayerScene::Register() {
    Engine::Runtime::Current().Scenes().Register(std::string(NAME), [](Engine::Scene& scene) { Build(scene); });
}

} // namespace BookPlayer
