/*
 * Watches the pointer from press to release and turns the straight travel between the two, not the
 * path taken, into one direction. Update handles press, follow and release in that order, and the
 * pressed flag links them: clearing it drops the swipe until a new press.
 */
#include "player/actions/input/SwipeAction.h"

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "player/Player.h"
#include "player/model/Scene.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace BookPlayer::Actions {

std::string_view SwipeAction::Name(Direction direction) {
    switch (direction) {
    case Direction::Up:
        return "Up";
    case Direction::Down:
        return "Down";
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    }
    return "Up";
}

void SwipeAction::Start() {
    const Player* owner = player.Get();
    if (const Scene* page = owner ? owner->GetCurrentPage() : nullptr) {
        for (const auto& action : page->allSceneActions) {
            if (action.get() == this) continue;
            if (auto* other = dynamic_cast<SwipeAction*>(action.get())) {
                other->StopPlaying();
                break;
            }
        }
    }
    // A finger already down at the start cannot swipe; it must press again.
    pressed = false;
    isActive_ = true;
}

void SwipeAction::ResetAction() {
    isActive_ = false;
    BaseAction::ResetAction();
}

bool SwipeAction::Covered() const {
    const Player* owner = player.Get();
    // Actions of scenes other than the current page are not covered by a popup.
    return owner && owner->GetCurrentPage() == scene.Get() && owner->GetCurrentPopup();
}

void SwipeAction::Update() {
    const Scene* owner = scene.Get();
    // A pause leaves the pressed flag as it is, while a lock or a popup clears it below.
    if (!owner || owner->IsPaused()) return;
    if (!isActive_ || Engine::EventSystem::Current().Locked() || Covered()) {
        pressed = false;
        return;
    }
    if (Engine::Input::PointerPressed()) {
        initialPosition = position = glm::vec3(Engine::Input::PointerPosition(), 0.0f);
        pressTime = Engine::Time::UnscaledNow();
        pressed = true;
    }
    if (Engine::Input::PointerHeld()) Follow();
    if (Engine::Input::PointerReleased() && pressed) Release();
}

void SwipeAction::Follow() {
    const glm::vec3 now(Engine::Input::PointerPosition(), 0.0f);
    const glm::vec3 moved = now - position;
    const float kept = Engine::Math::Clamp01(Engine::Time::DeltaTime() * SPEED_SMOOTHING);
    // A 0.02 second frame keeps 0.003 of the old speed: after a speed of 30 pixels, a move of 10
    // gives 10 + 20 * 0.003 = 10.06.
    speed = moved + (speed - moved) * kept;
    position = now;
}

void SwipeAction::Release() {
    const glm::vec2 travel = glm::vec2(Engine::Input::PointerPosition()) - glm::vec2(initialPosition);
    // Whole-number division: a width of 1080 pixels gives 180, and the travel must be more than
    // that, for vertical swipes too.
    const int minimum = Engine::Runtime::Current().GetPlatform().ScreenSize().x / 6;
    const bool quick = Engine::Time::UnscaledNow() - pressTime < MAX_SWIPE_SECONDS;
    const bool moving = speed.x != 0.0f || speed.y != 0.0f;
    if (glm::length(travel) <= static_cast<float>(minimum) || !quick || !moving) return;
    pressed = false;
    // Equal parts count as vertical; a travel of (-300, 120) is Left.
    if (std::fabs(travel.x) > std::fabs(travel.y)) {
        Swipe(travel.x < 0.0f ? Direction::Left : Direction::Right);
    } else {
        Swipe(travel.y < 0.0f ? Direction::Down : Direction::Up);
    }
}

void SwipeAction::Swipe(Direction direction) {
    const std::string_view exit = Name(direction);
    if (!HasRelation(exit) || ScenePaused()) return;
    // Halted before the exit fires, so a relation that starts this action again is not undone.
    StopPlaying();
    InvokeRelations(exit);
}

} // namespace BookPlayer::Actions
