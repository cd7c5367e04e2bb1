#pragma once

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"
#include "player/ScreenOrientationManager.h"
#include "player/components/BaseComponent.h"

#include <optional>
#include <string>

namespace BookPlayer::Components {

// Pins its node to one side of the screen: it moves the node by the difference between the screen's shape and
// 16:9, and by the safe-area inset of that side, and does it again when the orientation or the safe area changes.
class AnchorComponent : public BaseComponent {
public:
    // The widths of 16:9 and the shift per unit of shape difference, in scene units.
    static constexpr float WIDE_ASPECT = 1.7777778f;
    static constexpr float SHIFT_PER_ASPECT = 26.0f;

    std::optional<std::string> side;
    // Factor of the shape shift; 0 switches the anchor off.
    float zoom = 0.0f;
    bool safeAreaEnabled = false;
    Engine::ScreenRect safeArea;

    void Initialize(const DataTree::MapPtr& data) override;
    void Reset() override;
    void UpdatePosition(ScreenOrientationManager::ScreenOrientation orientation);
    [[nodiscard]] static Engine::ScreenRect GetSafeArea();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Engine::Connection orientationChanges_;
};

} // namespace BookPlayer::Components
