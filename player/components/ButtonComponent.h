#pragma once

#include "engine/core/Event.h"
#include "engine/input/PointerHandlers.h"
#include "player/ScreenOrientationManager.h"
#include "player/components/MeshComponent.h"
#include "player/hud/PanelToggle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BookPlayer::Misc {
class PanelMovement;
}

namespace BookPlayer::Components {

// A touchable mesh with two looks, normal and pressed (active), whose type ("ui_type") says what a click does:
// turn pages, leave the book, switch sound tags, choose the reading mode, open a link, close a popup, rate, and
// more. Panel and TogglePanel buttons carry a sliding or toggling HUD panel instead. An anchored button follows the
// screen's shape and safe area. Clicks that come while the player or the 3D book is busy are dropped.
class ButtonComponent : public MeshComponent,
                        public Engine::PointerDownHandler,
                        public Engine::PointerEnterHandler,
                        public Engine::PointerExitHandler,
                        public Engine::PointerUpHandler,
                        public Engine::PointerClickHandler,
                        public Engine::BeginDragHandler,
                        public Engine::DragHandler {
public:
    enum class Type {
        None,
        Exit,
        Contents,
        Settings,
        MainMenu,
        ReadToMe,
        ReadMyself,
        Previous,
        Next,
        Url,
        Panel,
        TogglePanel,
        SwipeLeft,
        SwipeRight,
        PopupComplete,
        PopupClose,
        Rate,
        Social,
        UITextExpand,
        UITextCollapse,
        UITextSizePlus,
        UITextSizeMinus,
    };

    // Screens of this shape (long side over short side) leave anchored buttons where the data puts them; the shift
    // per unit of shape, and the portrait inset, in scene units.
    static constexpr float WIDE_ASPECT = 1.7777778f;
    static constexpr float ASPECT_SHIFT = 26.0f;
    static constexpr float PORTRAIT_SHIFT = 11.375f;
    static constexpr float ANCHOR_SECONDS = 0.2f;

    // The type of a "ui_type" value; None for any other.
    [[nodiscard]] static Type TypeOf(std::string_view name);

    Type type = Type::None;
    std::shared_ptr<Engine::Mesh> normalMesh;
    std::shared_ptr<Engine::Mesh> activeMesh;
    std::optional<std::vector<std::shared_ptr<Engine::Material>>> normalMaterials;
    std::optional<std::vector<std::shared_ptr<Engine::Material>>> activeMaterials;
    // Copies of the active look's materials, made when a mask clips the button.
    std::optional<std::vector<std::shared_ptr<Engine::Material>>> activeMaterialsClone;
    std::optional<std::vector<std::int32_t>> linkedPanelIds;
    Misc::PanelToggle::Type fadeType = Misc::PanelToggle::Type::Fade;
    // From the closed to the open position of a sliding panel, z 0.
    glm::vec3 movement{0.0f};
    bool anchored = false;
    // A Contents button's scene id; -1 for the next page.
    std::int32_t targetScene = -1;
    std::string url;
    bool isOver = false;
    bool safeAreaEnabled = false;
    // The sound tags of a Settings button.
    std::optional<std::vector<std::string>> tags;
    Engine::Handle<Misc::PanelMovement> panelMovement;

    void Initialize(const DataTree::MapPtr& data) override;
    using MeshComponent::Initialize;
    void Reset() override;
    void SetMask(const glm::vec4& maskRect) override;

    // Whether the pressed look shows.
    [[nodiscard]] bool Active() const { return active_; }
    // 1 plus the karaoke texts and buttons among the scene's top nodes before this one: the button's region on a
    // 3D book's page. Counted once.
    [[nodiscard]] int GetKaraokeIndex();
    void AudioStateChange(const std::string& tag, bool value);
    // Back to the data's position, then moved for the screen's shape and safe area; with `animated` a short glide.
    void AutoAnchor(ScreenOrientationManager::ScreenOrientation orientation, bool animated);
    void OnOrientationChange(ScreenOrientationManager::ScreenOrientation orientation) { AutoAnchor(orientation, true); }
    virtual void UpdatePanelMovementPosition();

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerClick(Engine::PointerEventData& data) override;
    void OnBeginDrag(Engine::PointerEventData& /*data*/) override {}
    void OnDrag(Engine::PointerEventData& /*data*/) override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void CreateMesh(const DataTree::MapPtr& data) override;
    [[nodiscard]] const std::vector<glm::vec3>& ColliderVertices() const override;

private:
    struct Look {
        std::shared_ptr<Engine::Mesh> mesh;
        std::optional<std::vector<std::shared_ptr<Engine::Material>>> materials;
        std::vector<std::vector<std::uint32_t>> indices;
    };
    // One look from the sub-map of the key; none when it is not a map or its arrays do not hold together.
    [[nodiscard]] std::optional<Look> CreateSubMesh(const DataTree::Map& data, std::string_view key, bool normal);
    void LookTextureArrived(const std::shared_ptr<Engine::Material>& material, int index, bool normal);
    void SetActive(bool value);
    [[nodiscard]] bool AllTagsOn() const;
    void MarkPages(bool pressed);
    void Act();
    void GoToContents();
    void ChooseReading(bool myself);
    void Swipe(bool left) const;
    void Rate();
    void AfterRating(int pageIndex);
    void OpenSocialPage();
    void ChangeText() const;

    bool active_ = false;
    int karaokeIndex_ = -1;
    Engine::Connection audioChanges_;
    Engine::Connection orientationChanges_;
};

} // namespace BookPlayer::Components
