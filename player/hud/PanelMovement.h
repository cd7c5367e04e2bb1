#pragma once

#include "engine/input/PointerHandlers.h"
#include "player/hud/HUDPanel.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace BookPlayer::Misc {

// A HUD panel that slides between a closed and an open local position: a tap toggles it, a drag moves it along
// the line between the two and the release snaps it to the nearer end. Linked panels follow its progress while it
// moves and open or close with it. The button component sets the positions and links at every reset.
class PanelMovement : public HUDPanel,
                      public Engine::PointerDownHandler,
                      public Engine::PointerUpHandler,
                      public Engine::PointerClickHandler,
                      public Engine::BeginDragHandler,
                      public Engine::DragHandler,
                      public Engine::EndDragHandler {
public:
    static constexpr float MOVE_SECONDS = 0.5f;

    glm::vec3 openPosition{0.0f};
    glm::vec3 closedPosition{0.0f};
    // Ids of the nodes whose panels follow this one.
    std::optional<std::vector<std::int32_t>> linkedPanelIds;

    void Show() override { ShowPanel(); }
    void Hide() override { HidePanel(); }
    // Places the panel at that share of its track at once; open from one half on.
    void SetProgress(float progress) override;
    void Toggle();
    void ShowPanel();
    void HidePanel();
    [[nodiscard]] bool Visible() const { return visible_; }

    void OnEnable() override;
    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& /*data*/) override {}
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

private:
    [[nodiscard]] bool CanMove() const { return openPosition != closedPosition; }
    [[nodiscard]] glm::vec3 ToParentSpace(glm::vec3 world) const;
    void MoveTo(glm::vec3 target);
    // Opens or closes this panel and the linked ones; a panel already in the chain is not told again, so that
    // panels linked to each other do not call each other for ever.
    void Relay(bool show);
    void UpdateLinkedPanels();

    glm::vec3 deltaPosition_{0.0f};
    bool dragged_ = false;
    bool visible_ = false;
    bool dragging_ = false;
    bool relaying_ = false;
    std::optional<std::vector<Engine::Handle<HUDPanel>>> linkedPanels_;
};

} // namespace BookPlayer::Misc
