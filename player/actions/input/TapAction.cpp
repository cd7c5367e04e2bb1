#include "player/actions/input/TapAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/Taps.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

namespace BookPlayer::Actions {
namespace {

constexpr DataTree::Color32 WHITE{255, 255, 255, 255};

DataTree::Color32 Opaque(DataTree::Color32 color) {
    color.a = 255;
    return color;
}

} // namespace

void TapAction::Initialize(const DataTree::Map& data) {
    BaseAction::Initialize(data);
    animate = ActionData::Flag(data, "animate", false);
    fontName = ActionData::Text(data, "font");
    text = ActionData::Text(data, "text");
    textSize = ActionData::Number(data, "text_size", 10.0f);
    textColor = Opaque(HashtableExtensions::Get<DataTree::Color32>(data, "text_color", WHITE));
    scale = HashtableExtensions::Get<glm::vec2>(data, "scale", glm::vec2(0.9f, 1.1f));
    audioTag = ActionData::Text(data, "tag");
    strokeSize = ActionData::Number(data, "stroke_size", 0.0f);
    strokeColor = Opaque(HashtableExtensions::Get<DataTree::Color32>(data, "stroke_color", WHITE));
    // Only a float counts: books store the volume as one.
    volume = HashtableExtensions::Get<float>(data, "volume", 1.0f);
    Player* owner = player.Get();
    if (const auto locales = HashtableExtensions::Get<DataTree::MapPtr>(data, "locales", nullptr); locales && owner) {
        const DataTree::Value* entry = locales->Find(owner->locale);
        if (const auto* table = entry ? entry->If<DataTree::MapPtr>() : nullptr; table && *table) {
            if (auto localized = ActionData::Text(**table, "text")) text = std::move(localized);
        }
    }
    const auto audio = HashtableExtensions::Get<DataTree::MapPtr>(data, "audio", nullptr);
    const auto key = audio ? ActionData::Text(*audio, "key") : std::nullopt;
    const Scene* owning = scene.Get();
    if (key && owner && owner->assetsManager && owning)
        owner->assetsManager->Register<Engine::AudioClip>(*owning, *key, Bind(&TapAction::OnClip));
    if (owner && owner->audioManager)
        audioTags_ = Engine::Connection(owner->audioManager->onChange, Bind(&TapAction::OnAudioTag));
}

void TapAction::Initialize(const BaseAction& original) {
    BaseAction::Initialize(original);
    const auto* source = dynamic_cast<const TapAction*>(&original);
    if (!source) return;
    animate = source->animate;
    fontName = source->fontName;
    text = source->text;
    textSize = source->textSize;
    textColor = source->textColor;
    scale = source->scale;
    audioTag = source->audioTag;
    strokeSize = source->strokeSize;
    strokeColor = source->strokeColor;
    volume = source->volume;
}

void TapAction::OnClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    audioClip = clip;
    if (Engine::AudioSource* source = audioSource.Get()) source->SetClip(clip);
}

void TapAction::Start() {
    StopPlaying();
    Listen();
}

void TapAction::Listen() {
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        mesh->AddEvent(Engine::PointerEventKind::Down, this, Bind(&TapAction::OnPointerDown));
        mesh->AddEvent(Engine::PointerEventKind::Click, this, Bind(&TapAction::OnPointerClick));
    }
    eventAssigned = true;
}

void TapAction::RemoveListeners() {
    if (!eventAssigned) return;
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        mesh->RemoveEvent(Engine::PointerEventKind::Down, this);
        mesh->RemoveEvent(Engine::PointerEventKind::Click, this);
    }
    eventAssigned = false;
}

void TapAction::Stop() {
    RemoveListeners();
    InvokeRelations("Stop");
}

void TapAction::StopPlaying() {
    RemoveListeners();
    audioIsPlaying = false;
    for (const auto& handle : std::exchange(tempObjects, {})) {
        Engine::Object* made = handle.Get();
        if (!made) continue;
        Tween::Stop(TweenTarget(made));
        made->Destroy();
    }
    audioSource = nullptr;
}

void TapAction::Pause() {
    BaseAction::Pause();
    if (audioIsPlaying) SetMuted(true);
}

void TapAction::Unpause() {
    BaseAction::Unpause();
    if (audioIsPlaying && TagIsOn()) SetMuted(false);
}

void TapAction::OnAudioTag(const std::string& tag, bool on) {
    if (audioIsPlaying && audioTag == tag) SetMuted(!on);
}

void TapAction::SetMuted(bool muted) {
    if (Engine::AudioSource* source = audioSource.Get()) source->Voice().SetMuted(muted);
}

bool TapAction::TagIsOn() const {
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    return !audio || audio->Get(audioTag.value_or(""));
}

void TapAction::OnPointerDown(Engine::PointerEventData& data) {
    if (data.Used()) return;
    data.Use();
    InvokeRelations("MouseDown");
}

void TapAction::OnPointerClick(Engine::PointerEventData& data) {
    if (Node* node = Taps::TappedNode(data)) Tap(*node, data.currentRaycast.worldPosition);
}

std::string TapAction::BounceTag() const {
    return std::string(BOUNCE_TAG) + "-" + std::to_string(id);
}

void TapAction::Tap(Node& node, glm::vec3 /*position*/) {
    const Scene* owner = scene.Get();
    if ((owner && owner->IsPaused()) || Tween::IsRunning(TweenTarget(&node), BounceTag())) return;
    if (audioClip && TagIsOn()) PlaySound();
    if (animate && !Tween::IsRunning(TweenTarget(&node), BounceTag())) {
        Bounce(node);
        InvokeRelations("Start");
    } else {
        InvokeRelations("Start");
        InvokeRelations("Complete");
    }
}

void TapAction::PlaySound() {
    Player* owner = player.Get();
    Scene* owning = scene.Get();
    if (!owner || !owning) return;
    Engine::AudioSource* source = audioSource.Get();
    if (source) {
        source->Stop();
    } else {
        Engine::Object& made = Engine::Object::Create("audio", &owning->GetObject());
        tempObjects.emplace_back(&made);
        source = &made.AddBehaviour<Engine::AudioSource>();
        source->Voice().SetGroup(owning->type == Scene::Type::Popup ? owner->popupAudioGroup : owner->sceneAudioGroup);
        audioSource = source;
    }
    source->SetClip(audioClip);
    source->Voice().SetMuted(false);
    const AudioManager* audio = owner->audioManager.Get();
    source->Voice().SetVolume((audio ? audio->SoundFXVolume() : 1.0f) * volume);
    source->Play();
    audioIsPlaying = true;
    const TweenTarget sounding(&source->GetObject());
    Tween::Stop(sounding);
    Tween::Delay(static_cast<float>(audioClip->Length()), Bind(&TapAction::SoundEnded))
        ->RealTime()
        ->Tags(std::vector<std::string>{owning->tweenSceneTag})
        ->Target(sounding)
        ->Start();
}

void TapAction::SoundEnded() {
    audioIsPlaying = false;
}

void TapAction::Bounce(Node& node) {
    const TweenTarget target(&node);
    std::weak_ptr<Tween::Base> paused;
    Tween::Iterate(target, [&paused](const std::shared_ptr<Tween::Base>& running) {
        if (!dynamic_cast<Tween::TweenScale*>(running.get())) return;
        running->Pause();
        paused = running;
    });
    const glm::vec3 rest = node.GetTransform().LocalScale();
    const Scene* owner = scene.Get();
    std::vector<std::string> tags{std::string(BOUNCE_TAG), BounceTag()};
    if (owner) tags.push_back(owner->tweenSceneTag);
    const Engine::Handle<Node> bounced(&node);
    Tween::Scale(target, time, 0.0f)
        ->To(scale.x * rest.x, scale.y * rest.y)
        ->SetPingPong(true)
        ->Tags(std::move(tags))
        ->OnComplete(Bind(&TapAction::BounceCompleted))
        ->OnFinal([bounced, rest, paused] {
            if (Node* node = bounced.Get()) node->GetTransform().SetLocalScale(rest);
            if (const auto resumed = paused.lock()) resumed->Unpause();
        })
        ->Start();
}

void TapAction::BounceCompleted() {
    InvokeRelations("Complete");
}

} // namespace BookPlayer::Actions
