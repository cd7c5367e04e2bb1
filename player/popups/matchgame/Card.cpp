/*
 * Turns a card over by a chain of tweens, Flip, Lifted, EdgeOn and Flat, each started when the one
 * before completes. animationPlaying is set at the start and cleared in Flat, and no other flip
 * can begin in between. The stages change only rotation_, distance_ and the face shown, from which
 * OnPopulateMesh computes the quad. Clicks are passed to the board, which decides whether the card
 * turns.
 */
#include "player/popups/matchgame/Card.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/VertexHelper.h"
#include "foundation/tween/Tweens.h"
#include "player/popups/matchgame/MatchGame.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace BookPlayer::Popups::MatchGame {
namespace {

constexpr float HALF_TURN = 180.0f;
constexpr float QUARTER_TURN = 90.0f;
constexpr float FULL_TURN = 360.0f;

// Tweens a float of the card from where it is to `to`, then hands over to `next`; all of it dies with the card.
void Animate(Card& card, float from, float to, float seconds, Tween::EaseType ease, void (Card::*set)(float),
             std::function<void()> next) {
    const Engine::Handle<Card> self(&card);
    Tween::Value(seconds, 0.0f)
        ->From(from)
        ->To(to)
        ->OnUpdate([self, set](float value) {
            // The handle is looked up again at each update, so a card destroyed during the tween
            // is simply skipped.
            if (Card* target = self.Get()) (target->*set)(value);
        })
        ->Ease(ease)
        ->OnComplete(std::move(next))
        ->Start(TweenTarget(&card));
}

} // namespace

void Card::SetRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    SetVerticesDirty();
}

void Card::SetDistance(float lift) {
    if (lift == distance_) return;
    distance_ = lift;
    SetVerticesDirty();
}

void Card::FlipTo(bool side, std::function<void()> onComplete) {
    // A refused call drops onComplete without running it, so a caller that waits for the callback
    // has to know that the card is idle and on the other side.
    if (animationPlaying || side == frontSide) return;
    // Set before the flip, because EdgeOn takes the face to show from it.
    frontSide = side;
    Flip(std::move(onComplete));
}

void Card::Flip(std::function<void()> onComplete) {
    if (animationPlaying) return;
    // Last among its siblings, the lifted card is drawn over its neighbours.
    GetObject().SetSiblingIndex(std::numeric_limits<std::size_t>::max());
    animationPlaying = true;
    const Engine::Handle<Card> self(this);
    Animate(*this, distance_, LIFT, LIFT_SECONDS, Tween::EaseType::easeOutQuad, &Card::SetDistance,
            [self, onComplete = std::move(onComplete)]() mutable {
                if (Card* card = self.Get()) card->Lifted(std::move(onComplete));
            });
}

void Card::Lifted(std::function<void()> onComplete) {
    // The first flip runs from 0 to 90. Later ones start at 180, where the remainder is 0, so they
    // turn back from 180 to 90; EdgeOn then goes from 90 to 180 in both cases.
    const float target = std::fmod(rotation_, HALF_TURN) + QUARTER_TURN;
    const Engine::Handle<Card> self(this);
    Animate(*this, rotation_, target, TURN_SECONDS, Tween::EaseType::linear, &Card::SetRotation,
            [self, target, onComplete = std::move(onComplete)]() mutable {
                if (Card* card = self.Get()) card->EdgeOn(target, std::move(onComplete));
            });
}

void Card::EdgeOn(float target, std::function<void()> onComplete) {
    // At 90 degrees the quad has no width, so the change of picture is not seen. The texture is
    // not part of the mesh and needs its own dirty mark.
    showFrontImage = frontSide;
    SetMaterialDirty();
    const Engine::Handle<Card> self(this);
    Animate(*this, rotation_, target + QUARTER_TURN, TURN_SECONDS, Tween::EaseType::linear, &Card::SetRotation,
            [self, onComplete = std::move(onComplete)]() mutable {
                if (Card* card = self.Get()) card->Flat(std::move(onComplete));
            });
}

void Card::Flat(std::function<void()> onComplete) {
    SetRotation(std::fmod(rotation_, FULL_TURN));
    const Engine::Handle<Card> self(this);
    Animate(*this, distance_, 0.0f, LIFT_SECONDS, Tween::EaseType::easeInQuad, &Card::SetDistance,
            [self, onComplete = std::move(onComplete)] {
                Card* card = self.Get();
                if (!card) return;
                // Cleared before the callback, so that the callback may start another flip of this
                // card.
                card->animationPlaying = false;
                if (onComplete) onComplete();
            });
}

std::shared_ptr<Engine::Texture> Card::MainTexture() const {
    return showFrontImage ? frontImage : backImage;
}

void Card::OnPointerClick(Engine::PointerEventData& /*data*/) {
    MatchGame* board = matchGame.Get();
    if (board && board->interactable && !animationPlaying) board->FlipCard(*this);
}

void Card::OnDisable() {
    Tween::Stop(TweenTarget(this));
    Graphic::OnDisable();
}

void Card::OnPopulateMesh(Engine::UI::VertexHelper& vertices) {
    vertices.Clear();
    const Engine::UI::Rect& rect = Rect().GetRect();
    const float radians = rotation_ * Engine::Math::DEG_TO_RAD;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // Past edge-on the quad is seen from behind, which would show the picture mirrored; the face now in view is read
    // the other way round, as a printed card's back is.
    const bool fromBehind = cosine < 0.0f;
    const Engine::Color32 color = Engine::Color32::From(Color());
    const std::array<std::pair<glm::vec2, glm::vec2>, 4> corners{{
        {{rect.x, rect.y}, {0.0f, 0.0f}},
        {{rect.x, rect.y + rect.height}, {0.0f, 1.0f}},
        {{rect.x + rect.width, rect.y + rect.height}, {1.0f, 1.0f}},
        {{rect.x + rect.width, rect.y}, {1.0f, 0.0f}},
    }};
    for (const auto& [corner, uv] : corners) {
        // The turn brings one side nearer and takes the other away. At 30 degrees with a lift of
        // 0.05, the corner at x = 100 gets 1.05 - 0.05 = 1.0 and the one at x = -100 gets 1.05 +
        // 0.05 = 1.1, so the left edge is drawn taller.
        const float depth = distance_ + 1.0f + (corner.x * sine / -PERSPECTIVE);
        // At 180 degrees the corner at x = -100 lands at +100, and its u of 0 becomes 1, which
        // keeps the picture's right edge on the right.
        const glm::vec2 texel{fromBehind ? 1.0f - uv.x : uv.x, uv.y};
        vertices.AddVert(glm::vec3(corner.x * cosine * depth, corner.y * depth, 0.0f), color, texel);
    }
    vertices.AddTriangle(0, 2, 1);
    vertices.AddTriangle(0, 3, 2);
}

} // namespace BookPlayer::Popups::MatchGame
