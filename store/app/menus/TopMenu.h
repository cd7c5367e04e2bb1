#pragma once

#include "engine/core/Behaviour.h"

#include <functional>
#include <glm/vec3.hpp>

namespace BookStore {

// A top bar that slides down into view and back up out of it. A move that begins while another runs replaces it.
class TopMenu final : public Engine::Behaviour {
public:
    static constexpr const char* TWEEN_TAG = "menu";
    // Seconds.
    static constexpr float MOVE_TIME = 0.3F;
    static constexpr float SHOW_DELAY = 0.1F;

    // Anchored positions, canvas units.
    glm::vec3 hidePosition{0, 200, 0};
    glm::vec3 showPosition{0, 0, 0};

    void Show(std::function<void()> onComplete = {});
    void Hide(std::function<void()> onComplete = {});
};

} // namespace BookStore
