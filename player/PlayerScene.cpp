#include "player/PlayerScene.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/book3d/BookTemplate.h"
#include "player/render/MaterialPool.h"

namespace BookPlayer {
namespace {

Engine::AudioGroup& Channel(Engine::AudioMixer& mixer, std::string_view name, std::string_view parameter) {
    Engine::AudioGroup* group = mixer.FindGroup(name);
    if (!group) group = &mixer.AddGroup(std::string(name), mixer.Master());
    mixer.Expose(std::string(parameter), *group);
    return *group;
}

} // namespace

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
    return player;
}

void PlayerScene::Register() {
    Engine::Runtime::Current().Scenes().Register(std::string(NAME), [](Engine::Scene& scene) { Build(scene); });
}

} // namespace BookPlayer
