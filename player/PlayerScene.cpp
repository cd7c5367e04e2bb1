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
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/model/Constants.h"
#include "player/render/MaterialPool.h"
#include "player/ui/PageFlip.h"
#include "player/ui/ScreenFlip.h"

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

// The optional art of the overlay: none, and no message, when the app's assets were not built.
template <typename T>
std::shared_ptr<T> Optional(std::string_view path) {
    Engine::Resources& assets = Engine::Runtime::Current().Assets();
    return assets.Resolve(path) ? assets.Load<T>(path) : nullptr;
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
    sound.Voice().SetGroup(player.sceneAudioGroup);
    flip.flipSound = &sound;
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
    binding.player = &player;
    BuildScreenFlip(player);
    return player;
}

void PlayerScene::Register() {
    Engine::Runtime::Current().Scenes().Register(std::string(NAME), [](Engine::Scene& scene) { Build(scene); });
}

} // namespace BookPlayer
