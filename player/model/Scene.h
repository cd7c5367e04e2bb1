#pragma once

#include "player/model/BaseBehaviour.h"
#include "player/render/IRenderOrder.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Material;
class Texture;
} // namespace Engine

namespace BookPlayer {

namespace Actions {
class BaseAction;
}
namespace Popups {
class BasePopup;
}
class HUDPanel;

// One screen of a book: a page, the main menu, the contents, the HUD, the HUD's popup frame or a popup. It builds
// its nodes and its graph of actions, may carry a mini-game, and goes through the play cycle that the scene switch
// and the player drive: prepare (a reset), activate and awake, start, per-frame updates, pause while a popup is
// open over it, stop.
class Scene : public BaseBehaviour, public IRenderOrder {
public:
    enum class Type { MainMenu = 0, Contents, HUD, HUDPopup, Scene3D, Scene2D, ReadPage, Popup, Video };
    enum class Filter { All = 0, ReadToMe, ReadMySelf, RateBefore, RateAfter };
    enum class Transition { None = 0, Default, Fade, ScreenFlip };

    static constexpr int POPUP_VIRTUAL_RENDER_ORDER = 6'000'000;

    Type type = Type::MainMenu;
    Filter filter = Filter::All;
    Transition transition = Transition::Default;
    // Of every descendant with a camera component, depth first, the last.
    Engine::Handle<Components::CameraComponent> sceneCamera;
    Engine::Handle<Popups::BasePopup> popup;
    // The top-level actions in data order, and every action at every depth, each before its children.
    std::vector<std::shared_ptr<Actions::BaseAction>> actions;
    std::vector<std::shared_ptr<Actions::BaseAction>> allSceneActions;
    // The HUD panels enabled under this scene; none until the first registers.
    std::optional<std::vector<Engine::Handle<HUDPanel>>> hudPanels;
    // None: shown in every locale.
    std::optional<std::set<std::string, std::less<>>> locales;
    // Popup scenes only: the popup covers the whole screen.
    bool fullscreen = false;
    bool isEnabled = true;
    // "scene-" + id + "-actions": the tag of the scene's action tweens.
    std::string tweenSceneTag;
    // Node id to materials, filled by meshes in the default-painting mode; dropped when the scene is disabled.
    std::optional<std::map<std::int32_t, std::vector<std::shared_ptr<Engine::Material>>>> defaultArTextureMaterials;
    std::shared_ptr<Engine::Texture> defaultArTexture;

    [[nodiscard]] static std::string_view TypeName(Type value);
    [[nodiscard]] bool IsPage() const;
    [[nodiscard]] bool ShownInLocale(std::string_view locale) const;

    void Initialize() override;
    // The action registry: one action per entry of data "actions" whose "type" it knows, children recursively.
    // Slots of entries it cannot make stay empty.
    std::vector<std::shared_ptr<Actions::BaseAction>> ParseActions(const DataTree::Map& entryData,
                                                                   const std::shared_ptr<Actions::BaseAction>& parent);
    // Resets the scene's nodes, its popup, then its top-level actions.
    void Reset() override;

    void PreparePlaying();
    void AwakeActions();
    void StartPlaying();
    void StopPlaying();

    [[nodiscard]] bool IsPaused() const { return paused_; }
    void SetIsPaused(bool value);

    // Actions made while the scene plays, for live copies of its nodes: listed among every action of the scene, so
    // that they take its updates and pauses, until they are dropped with their copy.
    void AddSpawnedActions(const std::vector<std::shared_ptr<Actions::BaseAction>>& made);
    void DropSpawnedActions(const std::vector<std::shared_ptr<Actions::BaseAction>>& made);

    // Of the HUD scene: every panel it lists hides.
    void HideHUDPanels();
    // A value that differs by reading locale: a string, or a map from locale to string with a "default" entry.
    [[nodiscard]] std::optional<std::string> GetLocale(const DataTree::Value* value) const;
    // The scene's left and right page on the 3D book: copies of the book's page templates, made on first use; none
    // without a book. They live as long as the scene.
    [[nodiscard]] const std::shared_ptr<Engine::Material>& LeftPage();
    [[nodiscard]] const std::shared_ptr<Engine::Material>& RightPage();
    // Numbers the scene's nodes depth first into their meshes' hierarchy indices.
    void UpdateHierarchyOrder();

    [[nodiscard]] int VirtualRenderOrder() const override;
    [[nodiscard]] int SortingOrder() const override { return sortingOrder_; }
    void SetSortingOrder(int order) override { sortingOrder_ = order; }
    [[nodiscard]] int RendererSortingOrder() const override { return rendererSortingOrder_; }
    void SetRendererSortingOrder(int order) override;

    [[nodiscard]] Scene* AsScene() override { return this; }
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReadKind();
    void FindSceneCamera();
    void RegisterDefaultPainting();
    void RegisterPageTextures();
    // The pictures of the HUD buttons of the popups that this scene opens.
    void RegisterPopupButtons();
    // The text layers of the page materials: one texture of the whole spread, each page showing its half.
    void PageLayerArrived(std::string_view property, const std::shared_ptr<Engine::Texture>& texture,
                          std::string_view shaderName);
    void AttachPopup();
    void Rename();

    bool paused_ = false;
    std::shared_ptr<Engine::Material> leftPage_;
    std::shared_ptr<Engine::Material> rightPage_;
    int sortingOrder_ = 0;
    int rendererSortingOrder_ = 0;
};

} // namespace BookPlayer
