#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "player/actions/BaseAction.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
class Font;
class Object;
struct PointerEventData;
} // namespace Engine

namespace BookPlayer::Actions {

// A tap on any of its target pictures, from its start until it halts: the picture bounces (with "animate"), a sound
// plays, a text ("text") floats up from the finger (down near the top edge, inwards near the sides) and fades, and
// "Start" then "Complete" fire, "Complete" once the bounce has gone out and back. A press fires "MouseDown" first.
// A picture does not take a new tap while its bounce runs.
class TapAction : public BaseAction {
public:
    static constexpr std::string_view BOUNCE_TAG = "tap-bounce";

    Engine::Handle<Engine::AudioSource> audioSource;
    std::shared_ptr<Engine::AudioClip> audioClip;
    bool animate = false;
    std::optional<std::string> text;
    std::optional<std::string> fontName;
    float textSize = 10.0f;
    float strokeSize = 0.0f;
    DataTree::Color32 textColor{255, 255, 255, 255};
    DataTree::Color32 strokeColor{255, 255, 255, 255};
    // The bounce's scale factors in x and y.
    glm::vec2 scale{0.9f, 1.1f};
    bool eventAssigned = false;
    bool audioIsPlaying = false;
    std::optional<std::string> audioTag;
    float volume = 1.0f;
    // The player's font that "font" names, else its default one; none without fonts, and then no text floats.
    std::shared_ptr<Engine::Font> font;
    // The sound object and what else a tap made; destroyed when the action halts.
    std::vector<Engine::Handle<Engine::Object>> tempObjects;

    void Initialize(const DataTree::Map& data) override;
    void Initialize(const BaseAction& original) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void Pause() override;
    void Unpause() override;

    // One tap on the node at a world position.
    void Tap(Node& node, glm::vec3 position);

private:
    void Listen();
    void RemoveListeners();
    void OnPointerDown(Engine::PointerEventData& data);
    void OnPointerClick(Engine::PointerEventData& data);
    void OnAudioTag(const std::string& tag, bool on);
    void OnClip(const std::shared_ptr<Engine::AudioClip>& clip);
    void PlaySound();
    void SoundEnded();
    void FloatText(Node& node, glm::vec3 position);
    // The text grows as it flies, then fades out and goes.
    void FlyText(Engine::Object& floating, glm::vec3 from, float sideways);
    // Where the text flies from a point of the screen: away from the side edges, down from the top.
    [[nodiscard]] glm::vec3 FlightEnd(glm::vec3 from, float sideways) const;
    static void FadeText(const Engine::Handle<Engine::Object>& flown, const std::vector<std::string>& tags,
                         const std::function<void(const Engine::Handle<Engine::Object>&)>& gone);
    void Bounce(Node& node);
    void BounceCompleted();
    void TextGone(const Engine::Handle<Engine::Object>& floating);
    [[nodiscard]] std::string BounceTag() const;
    // Whether the sound's tag is on now.
    [[nodiscard]] bool TagIsOn() const;
    void SetMuted(bool muted);

    Engine::Connection audioTags_;
};

} // namespace BookPlayer::Actions
