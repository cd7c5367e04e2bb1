/*
 * Answers taps on the target nodes with a sound, a floating text and a scale bounce, and reports
 * them through relations. Start puts pointer listeners on the targets' meshes; a press goes to
 * OnPointerDown, and a click that counts as a tap goes to Tap, which starts the effects that are
 * set up. The sound object and the texts are kept in tempObjects, which StopPlaying empties and
 * destroys, while Stop takes off the listeners and leaves running effects to end. Every tween is
 * bound to the object it serves, so stopping by that target ends its timers too.
 */
#include "player/actions/input/TapAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerEventData.h"
#include "engine/render/Camera.h"
#include "engine/text/Font.h"
#include "engine/text/TextMesh.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/actions/ActionData.h"
#include "player/actions/input/Taps.h"
#include "player/assets/AssetsManager.h"
#include "player/audio/AudioManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <algorithm>
#include <cmath>

namespace BookPlayer::Actions {
namespace {

constexpr DataTree::Color32 WHITE{255, 255, 255, 255};
constexpr float TWO_PI = 6.2831855f;
// The floating text: world units per text unit, its size against the book's, how high above the finger it
// starts, how far its flight drifts sideways, and its outline of copies.
constexpr float CHARACTER_SIZE = 0.125f;
constexpr float TEXT_SIZE_FACTOR = 1.5f;
constexpr float TEXT_RISE = 0.5f;
constexpr float TEXT_DRIFT = 3.5f;
constexpr float TEXT_FLIGHT_SECONDS = 0.75f;
constexpr float TEXT_FADE_SECONDS = 1.25f;
// Eight copies stand 45 degrees apart round the text.
constexpr int OUTLINE_COPIES = 8;
// A stroke size of 5 puts the copies 5 / 25 = 0.2 local units from the text; the text's growth
// doubles that in flight.
constexpr float STROKE_SCALE = 25.0f;
// Above everything of the page; the outline just below the text.
constexpr int TEXT_SORTING_ORDER = 32767;
// The page's height in world units at zoom 1, for cameras that are not orthographic.
constexpr float PAGE_HEIGHT = 29.0f;
constexpr float TEXT_GROWTH = 2.0f;

// FadeText writes absolute alpha values that begin at full, so a half transparent book colour
// would jump to opaque when the fade begins. Dropping the alpha here keeps the look steady.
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
    // The text for the player's locale replaces the general one; without an entry, or with an
    // entry that has no text, the general one stays.
    if (const auto locales = HashtableExtensions::Get<DataTree::MapPtr>(data, "locales", nullptr); locales && owner) {
        const DataTree::Value* entry = locales->Find(owner->locale);
        if (const auto* table = entry ? entry->If<DataTree::MapPtr>() : nullptr; table && *table) {
            if (auto localized = ActionData::Text(**table, "text")) text = std::move(localized);
        }
    }
    // The first font is the fallback. The loop does not break on a match, so among fonts of the
    // same name the last one wins. It comes after the locale step because a named font counts only
    // when there is text to show.
    if (owner && !owner->fonts.empty()) {
        font = owner->fonts.front();
        for (const auto& candidate : owner->fonts) {
            if (text && !text->empty() && fontName && candidate && candidate->Name() == *fontName) font = candidate;
        }
    }
    const auto audio = HashtableExtensions::Get<DataTree::MapPtr>(data, "audio", nullptr);
    const auto key = audio ? ActionData::Text(*audio, "key") : std::nullopt;
    const Scene* owning = scene.Get();
    // The clip arrives through OnClip; until then audioClip is null and a tap makes no sound.
    if (key && owner && owner->assetsManager && owning)
        owner->assetsManager->Register<Engine::AudioClip>(*owning, *key, Bind(&TapAction::OnClip));
    if (owner && owner->audioManager)
        audioTags_ = Engine::Connection(owner->audioManager->onChange, Bind(&TapAction::OnAudioTag));
}

// Text and font are copied as already resolved, so neither the locale nor the font list is
// searched again. From an action of another type only the base part is taken.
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
    font = source->font;
}

// A source that exists already is given the new clip as well; one made later gets it in PlaySound.
void TapAction::OnClip(const std::shared_ptr<Engine::AudioClip>& clip) {
    audioClip = clip;
    if (Engine::AudioSource* source = audioSource.Get()) source->SetClip(clip);
}

void TapAction::Start() {
    // Clearing the last run first takes off its listeners, so a second Start does not register
    // this action twice on the same mesh.
    StopPlaying();
    Listen();
}

void TapAction::Listen() {
    // Targets without a live node or mesh are skipped. Passing this as the owner is what lets
    // RemoveListeners take off just this action's handlers.
    for (const auto& target : targetNodes) {
        Node* node = target.Get();
        Components::MeshComponent* mesh = node ? node->meshComponent.Get() : nullptr;
        if (!mesh) continue;
        mesh->AddEvent(Engine::PointerEventKind::Down, this, Bind(&TapAction::OnPointerDown));
        mesh->AddEvent(Engine::PointerEventKind::Click, this, Bind(&TapAction::OnPointerClick));
    }
    // RemoveListeners walks the same list again, so targetNodes must not lose a node while this is
    // set.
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

// A running bounce is not ended here: its tween targets the node, not one of the temporary
// objects.
void TapAction::StopPlaying() {
    RemoveListeners();
    audioIsPlaying = false;
    // The list is emptied before the loop, so a callback that reaches TextGone meanwhile erases
    // from the empty member and not from the vector being walked.
    for (const auto& handle : std::exchange(tempObjects, {})) {
        Engine::Object* made = handle.Get();
        if (!made) continue;
        // Ends the flight, fade or sound timer bound to the object before the object itself goes.
        Tween::Stop(TweenTarget(made));
        made->Destroy();
    }
    audioSource = nullptr;
}

void TapAction::Pause() {
    BaseAction::Pause();
    // The sound is muted, not paused, so audioIsPlaying stays set and Unpause knows there is
    // something to unmute.
    if (audioIsPlaying) SetMuted(true);
}

void TapAction::Unpause() {
    BaseAction::Unpause();
    // The tag is asked again, because it may have been turned off during the pause; without the
    // test the sound would come back against it.
    if (audioIsPlaying && TagIsOn()) SetMuted(false);
}

void TapAction::OnAudioTag(const std::string& tag, bool on) {
    // An action without a tag matches no change, since an empty optional equals no string.
    if (audioIsPlaying && audioTag == tag) SetMuted(!on);
}

void TapAction::SetMuted(bool muted) {
    if (Engine::AudioSource* source = audioSource.Get()) source->Voice().SetMuted(muted);
}

bool TapAction::TagIsOn() const {
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    // Without an audio manager every tag counts as on; an action without a tag asks for the empty
    // one.
    return !audio || audio->Get(audioTag.value_or(""));
}

void TapAction::OnPointerDown(Engine::PointerEventData& data) {
    // When several listeners share a mesh, the first to take the press marks it used and the
    // others stay quiet. Clicks are not marked, so each listening action can answer the same tap.
    if (data.Used()) return;
    data.Use();
    InvokeRelations("MouseDown");
}

void TapAction::OnPointerClick(Engine::PointerEventData& data) {
    // The squared travel must stay below 600: a slip of 24 pixels gives 576 and is a tap, one of
    // 25 gives 625 and is not.
    if (Node* node = Taps::TappedNode(data)) Tap(*node, data.currentRaycast.worldPosition);
}

// The id tells the bounces of different actions on one node apart, so the guard in Tap holds back
// only this action's own.
std::string TapAction::BounceTag() const {
    return std::string(BOUNCE_TAG) + "-" + std::to_string(id);
}

void TapAction::Tap(Node& node, glm::vec3 position) {
    if (ScenePaused() || Tween::IsRunning(TweenTarget(&node), BounceTag())) return;
    if (audioClip && TagIsOn()) PlaySound();
    if (text && !text->empty() && font) FloatText(node, position);
    // BounceCompleted fires "Complete" when there is a bounce to wait for. Without one nothing
    // else would, so it follows "Start" at once.
    if (animate && !Tween::IsRunning(TweenTarget(&node), BounceTag())) {
        Bounce(node);
        InvokeRelations("Start");
    } else {
        InvokeRelations("Start");
        InvokeRelations("Complete");
    }
}

void TapAction::PlaySound() {
    const Player* owner = player.Get();
    if (!owner) return;
    Engine::AudioSource* source = audioSource.Get();
    // One source serves all taps of a run: a new tap cuts off the sound of the last one and starts
    // it afresh.
    if (source) {
        source->Stop();
    } else {
        source = MakeSceneAudioSource();
        if (!source) return;
        // Listed so that StopPlaying destroys the object with the texts.
        tempObjects.emplace_back(&source->GetObject());
        audioSource = source;
    }
    source->SetClip(audioClip);
    // The last sound may have left the voice muted. Tap has just checked that the scene runs and
    // the tag is on, so it may be heard.
    source->Voice().SetMuted(false);
    const AudioManager* audio = owner->audioManager.Get();
    // An effects volume of 0.5 and a book volume of 0.8 give 0.4.
    source->Voice().SetVolume((audio ? audio->SoundFXVolume() : 1.0f) * volume);
    source->Play();
    audioIsPlaying = true;
    const TweenTarget sounding(&source->GetObject());
    // The timer of the cut-off sound must go first. With a 3 second clip tapped at 0 and again at
    // 2 seconds, it would clear audioIsPlaying at 3 while the new sound runs until 5, and pauses
    // or tag changes would no longer mute it.
    Tween::Stop(sounding);
    Tween::Delay(static_cast<float>(audioClip->Length()), Bind(&TapAction::SoundEnded))
        ->RealTime()
        ->Tags(SceneTags())
        ->Target(sounding)
        ->Start();
}

void TapAction::SoundEnded() {
    audioIsPlaying = false;
}

void TapAction::FloatText(Node& node, glm::vec3 position) {
    Scene* owning = scene.Get();
    if (!owning) return;
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    Engine::Object& floating = Engine::Object::Create("tap-text-" + node.GetObject().Name(), &owning->GetObject());
    floating.SetLayer(node.GetObject().Layer());
    tempObjects.emplace_back(&floating);
    // A random shift of up to one unit keeps texts of quick taps from lying on each other.
    // FlightEnd gets the same value to work back to the finger.
    const float sideways = random.Range(-1.0f, 1.0f);
    const glm::vec3 from{position.x + sideways, position.y + TEXT_RISE, position.z};
    floating.GetTransform().SetPosition(from);
    floating.GetTransform().SetLocalScale(glm::vec3(1.0f));
    // A text size of 10 becomes 15, or 30 in a 3D scene; fractions are cut off.
    const float sizeFactor = owning->type == Scene::Type::Scene3D ? TEXT_SIZE_FACTOR * 2.0f : TEXT_SIZE_FACTOR;
    const int fontSize = static_cast<int>(textSize * sizeFactor);
    // Glyphs as sharp as the text is seen once it has grown.
    const Components::CameraComponent* camera = owning->sceneCamera.Get();
    const Engine::Camera* view = camera ? camera->renderCamera.Get() : nullptr;
    const float screenHeight = view ? view->PixelRect().w : PAGE_HEIGHT;
    const float viewHeight = view && view->Orthographic() ? 2.0f * view->OrthographicSize() : PAGE_HEIGHT;
    // A view 1080 pixels high showing 29 units gives 1080 / 29 * 0.125 * 2, about 9.3. Without a
    // camera both heights are PAGE_HEIGHT, the result is 0.25 and the lower bound of 1 applies.
    const float resolution = std::max(1.0f, screenHeight / viewHeight * CHARACTER_SIZE * TEXT_GROWTH);
    // Text and outline copies go through the same steps, so their glyphs match and only place,
    // colour and order differ.
    const auto write = [&](Engine::Object& holder, DataTree::Color32 colour, int order) {
        auto& mesh = holder.AddBehaviour<Engine::TextMesh>();
        mesh.SetFont(font);
        mesh.SetText(*text);
        mesh.SetFontSize(fontSize);
        mesh.SetUnitSize(CHARACTER_SIZE);
        mesh.SetResolution(resolution);
        mesh.SetAlignment(Engine::TextAnchor::MiddleCenter);
        mesh.SetPivot({0.5f, 0.5f});
        mesh.SetColor(Engine::Color32{colour.r, colour.g, colour.b, colour.a});
        mesh.SetSortingOrder(order);
    };
    write(floating, textColor, TEXT_SORTING_ORDER);
    if (strokeSize > 0.0f) {
        const float offset = strokeSize / STROKE_SCALE;
        for (int i = 0; i < OUTLINE_COPIES; ++i) {
            const float turn = TWO_PI * static_cast<float>(i) / static_cast<float>(OUTLINE_COPIES);
            // As children the copies move, grow and go with the text, so tempObjects needs the
            // parent alone.
            Engine::Object& outline = Engine::Object::Create("Outline", &floating);
            outline.SetLayer(floating.Layer());
            outline.GetTransform().SetLocalPosition({offset * std::cos(turn), offset * std::sin(turn), 0.0f});
            write(outline, strokeColor, TEXT_SORTING_ORDER - 1);
        }
    }
    FlyText(floating, from, sideways);
}

// Growth and movement run side by side for the same time, and a delay of that length then begins
// the fade. All three share one target, so a single stop in StopPlaying ends them.
void TapAction::FlyText(Engine::Object& floating, glm::vec3 from, float sideways) {
    const std::vector<std::string> tags = SceneTags();
    const TweenTarget target(&floating);
    Tween::Scale(target, TEXT_FLIGHT_SECONDS, 0.0f)->To(TEXT_GROWTH, TEXT_GROWTH)->Tags(tags)->Start();
    Tween::Move(target, TEXT_FLIGHT_SECONDS, 0.0f)->To(FlightEnd(from, sideways))->Global()->Tags(tags)->Start();
    // The text can be destroyed before the delay ends, so the callback holds a handle and FadeText
    // looks it up again.
    const Engine::Handle<Engine::Object> flown(&floating);
    const auto gone = Bind(&TapAction::TextGone);
    Tween::Delay(TEXT_FLIGHT_SECONDS, [flown, tags, gone] { FadeText(flown, tags, gone); })
        ->Tags(tags)
        ->Target(target)
        ->Start();
}

glm::vec3 TapAction::FlightEnd(glm::vec3 from, float sideways) const {
    const Scene* owning = scene.Get();
    const Components::CameraComponent* camera = owning ? owning->sceneCamera.Get() : nullptr;
    const Engine::Camera* view = camera ? camera->renderCamera.Get() : nullptr;
    // How far from the middle the tap was, sharpened so that only the edges count: -1..1 across and up.
    const auto edge = [](float fraction) {
        const float off = fraction - 0.5f;
        return Engine::Math::Sign(off) * std::pow(std::fabs(off) * 2.0f, 3.0f);
    };
    float across = 0.0f;
    float right = 1.0f;
    float left = 1.0f;
    bool low = false;
    if (view) {
        // Takes off the random shift and the start height that FloatText added, so the finger's
        // place is judged and not the text's.
        const glm::vec3 screen = view->WorldToScreenPoint(from - glm::vec3(sideways, TEXT_RISE, 0.0f));
        const glm::vec4 pixels = view->PixelRect();
        across = edge(pixels.z > 0.0f ? (screen.x - pixels.x) / pixels.z : 0.5f);
        const float up = edge(pixels.w > 0.0f ? (screen.y - pixels.y) / pixels.w : 0.5f);
        right = std::fabs(Engine::Math::Clamp(across, 0.0f, 1.0f));
        left = std::fabs(Engine::Math::Clamp(across, -1.0f, 0.0f));
        // The cube reaches 0.25 at about 0.81 of the height, so only taps above that count as near
        // the top.
        low = Engine::Math::Clamp(up, 0.0f, 1.0f) < 0.25f;
    }
    Engine::Random& random = Engine::Runtime::Current().GetRandom();
    // In the middle both bounds are 0 and the text flies straight. At the right edge the drift
    // lies between -3.5 and 0, and the 3 units taken off below make it -6.5 to -3, inwards.
    const float drift = random.Range(right * -TEXT_DRIFT, left * TEXT_DRIFT);
    const float height = random.Range(-2.75f, -0.75f);
    // The distance lies between 2.25 and 4.25 units; only its sign depends on the tap's height.
    const float rise = (low ? 1.0f : -1.0f) * (height + 5.0f);
    return {from.x + drift - 3.0f * across, from.y + rise, from.z};
}

void TapAction::FadeText(const Engine::Handle<Engine::Object>& flown, const std::vector<std::string>& tags,
                         const std::function<void(const Engine::Handle<Engine::Object>&)>& gone) {
    Engine::Object* fading = flown.Get();
    if (!fading) return;
    Tween::Value(TEXT_FADE_SECONDS, 0.0f)
        ->From(1.0f)
        ->To(0.0f)
        ->OnUpdate([flown](float alpha) {
            const Engine::Object* faded = flown.Get();
            if (!faded) return;
            std::vector<Engine::TextMesh*> meshes;
            faded->GetBehavioursInChildren(meshes, true);
            // At an alpha of 0.75 the copies are at 0.5, and at 0.5 they are gone while the text
            // is still half there.
            for (Engine::TextMesh* mesh : meshes) {
                // The outlines go out faster, so that none is left round a ghost of the text.
                const float shown =
                    &mesh->GetObject() == faded ? alpha : 1.0f - Engine::Math::Clamp01((1.0f - alpha) * 2.0f);
                Engine::Color32 colour = mesh->GetColor();
                colour.a = static_cast<std::uint8_t>(Engine::Math::Clamp01(shown) * 255.0f);
                mesh->SetColor(colour);
            }
        })
        ->OnComplete([flown, gone] {
            // The entry leaves tempObjects while the object still lives, and the object is
            // destroyed after that.
            gone(flown);
            if (Engine::Object* done = flown.Get()) done->Destroy();
        })
        ->Tags(tags)
        ->Target(TweenTarget(fading))
        ->Start();
}

void TapAction::TextGone(const Engine::Handle<Engine::Object>& floating) {
    // Without this the list would gather a dead handle for each tapped text until the action
    // halts.
    std::erase(tempObjects, floating);
}

void TapAction::Bounce(Node& node) {
    const TweenTarget target(&node);
    std::weak_ptr<Tween::Base> paused;
    // Another scale tween on the node would write the same scale as the bounce, so it waits. The
    // weak pointer does not keep it alive if it ends meanwhile.
    Tween::Iterate(target, [&paused](const std::shared_ptr<Tween::Base>& running) {
        if (!dynamic_cast<Tween::TweenScale*>(running.get())) return;
        running->Pause();
        paused = running;
    });
    // Read after the pause, so no other scale tween found here moves it on. With the default
    // factors a rest scale of 2 goes to 1.8 by 2.2 and back.
    const glm::vec3 rest = node.GetTransform().LocalScale();
    const Engine::Handle<Node> bounced(&node);
    Tween::Scale(target, time, 0.0f)
        ->To(scale.x * rest.x, scale.y * rest.y)
        ->SetPingPong(true)
        ->Tags(SceneTags({BOUNCE_TAG, BounceTag()}))
        ->OnComplete(Bind(&TapAction::BounceCompleted))
        ->OnFinal([bounced, rest, paused] {
            // The rest scale is put back exactly before the waiting tween goes on, so that tween
            // has the last word on the scale.
            if (Node* node = bounced.Get()) node->GetTransform().SetLocalScale(rest);
            if (const auto resumed = paused.lock()) resumed->Unpause();
        })
        ->Start();
}

void TapAction::BounceCompleted() {
    InvokeRelations("Complete");
}

} // namespace BookPlayer::Actions
