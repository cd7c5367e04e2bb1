#pragma once

#include <glm/glm.hpp>

namespace Engine::UI {
class RectTransform;
}

// Size and place helpers for UI rectangles. Positions are local and keep the z coordinate; a corner's position is
// where that corner of the rectangle goes, whatever the pivot.
class RectExtensions {
public:
    RectExtensions() = delete;

    static void SetDefaultScale(Engine::UI::RectTransform& trans);
    static void SetPivotAndAnchors(Engine::UI::RectTransform& trans, glm::vec2 aVec);
    [[nodiscard]] static glm::vec2 GetSize(const Engine::UI::RectTransform& trans);
    [[nodiscard]] static float GetWidth(const Engine::UI::RectTransform& trans);
    [[nodiscard]] static float GetHeight(const Engine::UI::RectTransform& trans);
    static void SetPositionOfPivot(Engine::UI::RectTransform& trans, glm::vec2 newPos);
    static void SetLeftBottomPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos);
    static void SetLeftTopPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos);
    static void SetRightBottomPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos);
    static void SetRightTopPosition(Engine::UI::RectTransform& trans, glm::vec2 newPos);
    // The pivot stays where it is: the rectangle grows around it.
    static void SetSize(Engine::UI::RectTransform& trans, glm::vec2 newSize);
    static void SetWidth(Engine::UI::RectTransform& trans, float newSize);
    static void SetHeight(Engine::UI::RectTransform& trans, float newSize);
};
