/*
 * Small behaviours that fit objects to the screen or to each other: one places its object from two
 * others, one sets a canvas scale on an exact screen size, and one rescales its object each frame
 * from the screen's ratio.
 */
#include "store/app/widgets/ScreenAdapters.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace BookStore::UI {

void AnchoredBetweenTwoObjects::Start() {
    if (type == Type::PosOnStart) Place();
}

void AnchoredBetweenTwoObjects::Update() {
    if (type == Type::PosOnUpdate) Place();
}

void AnchoredBetweenTwoObjects::Place() {
    if (!obj1 || !obj2) return;
    GetTransform().SetPosition((obj1->GetTransform().Position() + obj2->GetTransform().Position()) * ratio);
}

} // namespace BookStore::UI

namespace BookStore {

void IphoneX::Start() {
    const glm::ivec2 screen = Engine::Runtime::Current().GetPlatform().ScreenSize();
    if (screen.x != WIDTH || screen.y != HEIGHT) return;
    Engine::Log::Info("iPhone X detected!");
    if (auto* scaler = GetObject().GetBehaviour<Engine::UI::CanvasScaler>()) scaler->SetScaleFactor(SCALE_FACTOR);
}

float ScaleByScreenRatio::ScaleFor(glm::vec2 screen) const {
    const float start = startWidth / startHeight;
    // From 16:9 to 4:3, a 3:2 screen gives t = 0.625 and, with scales 1 and 1.2, a scale of 1.125.
    // The absolute value makes wider screens count too: 20:9 gives t = 1.
    const float t = std::abs((start - screen.x / screen.y) / (start - endWidth / endHeight));
    return Engine::Math::Lerp(startScale, endScale, t);
}

void ScaleByScreenRatio::Update() {
    const glm::vec2 screen(Engine::Runtime::Current().GetPlatform().ScreenSize());
    // Guards the division by the height in ScaleFor.
    if (screen.y <= 0) return;
    GetTransform().SetLocalScale(glm::vec3(ScaleFor(screen)));
}

} // namespace BookStore
