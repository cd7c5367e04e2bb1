#pragma once

#include "engine/input/PointerHandlers.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {
class AudioClip;
class Texture;
} // namespace Engine

namespace BookPlayer::Popups::MatchGame {

class MatchGame;

// One card of the match board: a quad that it bends itself as it turns about its vertical axis, showing the front
// picture or the back. A flip lifts the card (Distance), turns it to edge-on, swaps the face, turns it flat again and
// sets it down, in 0.44 s; only two floats change, and the mesh is rebuilt only when one of them does.
class Card : public Engine::UI::Graphic, public Engine::PointerClickHandler {
public:
    static constexpr float LIFT = 0.05f;
    static constexpr float LIFT_SECONDS = 0.1f;
    static constexpr float TURN_SECONDS = 0.12f;
    // Board units at which the turn's perspective shrinks the far edge to nothing.
    static constexpr float PERSPECTIVE = 1000.0f;

    Engine::Handle<MatchGame> matchGame;
    // The record dealt to this card; cards with the same index match.
    std::int32_t cardIndex = 0;
    bool winning = false;
    std::shared_ptr<Engine::Texture> backImage;
    std::shared_ptr<Engine::Texture> frontImage;
    std::shared_ptr<Engine::AudioClip> audio1;
    std::shared_ptr<Engine::AudioClip> audio2;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    bool animationPlaying = false;
    // The side it lies on or is turning to.
    bool frontSide = false;
    // The face drawn now; it changes half way through a flip.
    bool showFrontImage = false;

    // Degrees about the vertical axis; the card rests at 0 before its first flip and at 180 after every flip.
    [[nodiscard]] float Rotation() const { return rotation_; }
    void SetRotation(float degrees);
    // The lift, as a fraction of the card's size.
    [[nodiscard]] float Distance() const { return distance_; }
    void SetDistance(float lift);

    // Turns to that side; nothing while a flip runs or when the card already lies or turns that way.
    void FlipTo(bool side, std::function<void()> onComplete = nullptr);
    // Turns over; nothing while a flip runs.
    void Flip(std::function<void()> onComplete = nullptr);
    [[nodiscard]] bool IsFrontSide() const { return frontSide; }

    [[nodiscard]] std::shared_ptr<Engine::Texture> MainTexture() const override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vertices) override;

private:
    void Lifted(std::function<void()> onComplete);
    void EdgeOn(float target, std::function<void()> onComplete);
    void Flat(std::function<void()> onComplete);

    float rotation_ = 0.0f;
    float distance_ = 0.0f;
};

} // namespace BookPlayer::Popups::MatchGame
