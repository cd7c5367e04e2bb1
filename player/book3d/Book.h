#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "player/book3d/Cover.h"

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class Material;
class ParticleSystem;
class Texture;
struct PointerEventData;
} // namespace Engine

namespace BookPlayer {
class Player;
class Scene;
namespace Components {
class BaseComponent;
}
} // namespace BookPlayer

namespace FlipBook {

class CameraControl;

// The 3D book on its table: the 2D pages of a book are drawn as its left and right pages and its pop-up scenes stand
// on it. It opens the book, turns pages when the scene switch asks, lets a finger turn a page or a cover, hands taps
// on its pages to the buttons of the page scene, and dresses the covers, the table, the floor and the wall.
//
// A finger turn loads only the target page's "page" assets while the finger drags; released, the page settles one
// way or the other and either hands over to the scene switch or puts the old pages back. Everything runs on the
// main thread; tweens and loads hold handles, so that a book destroyed mid-turn leaves nothing running.
class Book : public Engine::Behaviour {
public:
    using Completion = std::function<void()>;
    using FlipSide = Cover::FlipSide;

    static constexpr float OPEN_SECONDS = 0.5f;
    static constexpr float FLIP_SECONDS = 0.5f;
    // The automatic turn runs between these, never touching 0 or 1, which mean that no page turns.
    static constexpr float FLIP_FROM = 0.01f;
    static constexpr float FLIP_TO = 0.99f;
    static constexpr int FLIPPING_PAGE_RENDER_QUEUE = 2900;
    static constexpr std::size_t MAX_HITS = 8;
    static constexpr float RAY_LENGTH = 1000.0f;
    // A drag starts no farther than this from the spine, in world units, and after this many pixels sideways.
    static constexpr float SPINE_MARGIN = 12.0f;
    static constexpr float DRAG_START_PIXELS = 14.0f;
    // A tap: released within a quarter of the screen width and this many seconds of its press.
    static constexpr float TAP_SECONDS = 0.5f;
    // The spread that page buttons are placed on, in their own units.
    static constexpr float SPREAD_WIDTH = 1024.0f;
    static constexpr float SPREAD_HEIGHT = 768.0f;
    // A released page goes on when flung at least this fast or turned past the middle mark, at this rate.
    static constexpr float FLING_SPEED = 0.05f;
    static constexpr float PAGE_SETTLE_MARK = 0.6f;
    static constexpr float PAGE_SETTLE_RATE = 1.5f;
    static constexpr float COVER_SETTLE_MARK = 0.6f;
    static constexpr float SILENT_DECIBELS = -40.0f;
    // The shader names of a turning page take this suffix: the same page shader, with back faces culled, so that
    // each side shows only its own page.
    static constexpr std::string_view FLIPPING_SUFFIX = "Flipping";

    // Set up with the template.
    Engine::Handle<Cover> cover;
    Engine::Handle<CameraControl> cameraControl;
    std::shared_ptr<Engine::Material> defaultLeftPage;
    std::shared_ptr<Engine::Material> defaultRightPage;
    std::shared_ptr<Engine::Material> backgroundMaterial;
    std::shared_ptr<Engine::Material> floorMaterial;
    std::shared_ptr<Engine::Material> tableMaterial;
    std::shared_ptr<Engine::Texture> defaultBackground;
    std::shared_ptr<Engine::Texture> defaultFloor;
    std::shared_ptr<Engine::Texture> defaultTable;
    Engine::Handle<Engine::ParticleSystem> flipParticles;
    std::shared_ptr<Engine::AudioClip> pageFlipSound;
    Engine::Handle<BookPlayer::Player> player;

    // The two sides of the turning page, made when first needed.
    std::shared_ptr<Engine::Material> leftFlippingPage;
    std::shared_ptr<Engine::Material> rightFlippingPage;
    // The book progress of every page of the project.
    std::vector<float> pagesProgress;
    float currentBookProgress = 0.0f;
    float targetBookProgress = 0.0f;

    // Busy: opening, turning, a finger on a page or a cover, or the target page loading. The player starts no
    // scene change and buttons take no clicks meanwhile.
    [[nodiscard]] bool Processing() const { return processing_; }
    [[nodiscard]] bool Flipping() const { return flipping_; }
    [[nodiscard]] bool CoverFlipping() const { return coverFlipping_; }
    [[nodiscard]] bool Loading() const { return loading_; }

    // Rebuilds the page progress table and moves the book to the current page's place.
    void UpdatePages();
    // Opens a closed book at a page (-1 counts as 0); onComplete may be none.
    void OpenBook(int newPageIndex, const std::shared_ptr<Engine::Material>& leftPage,
                  const std::shared_ptr<Engine::Material>& rightPage, Completion onComplete);
    // Turns one page over in half a second, with the page sound and the sparkle on its corner.
    void FlipPage(int newPageIndex, FlipSide flipSide, const std::shared_ptr<Engine::Material>& oldLeftPage,
                  const std::shared_ptr<Engine::Material>& oldRightPage,
                  const std::shared_ptr<Engine::Material>& newLeftPage,
                  const std::shared_ptr<Engine::Material>& newRightPage, Completion onComplete);
    void SetLeftPage(const std::shared_ptr<Engine::Material>& material);
    void SetRightPage(const std::shared_ptr<Engine::Material>& material);
    // The book's own turning-page materials take the shader and every property of the page's.
    void SetLeftFlippingPage(const std::shared_ptr<Engine::Material>& material);
    void SetRightFlippingPage(const std::shared_ptr<Engine::Material>& material);
    void SetCoverLeft(const std::shared_ptr<Engine::Texture>& texture);
    void SetCoverRight(const std::shared_ptr<Engine::Texture>& texture);
    void SetCoverInsideLeft(const std::shared_ptr<Engine::Texture>& texture);
    void SetCoverInsideRight(const std::shared_ptr<Engine::Texture>& texture);
    void SetCoverBinding(const std::shared_ptr<Engine::Texture>& texture);
    void SetPageSide(const std::shared_ptr<Engine::Texture>& texture);
    void SetBackground(const std::shared_ptr<Engine::Texture>& texture);
    void SetFloor(const std::shared_ptr<Engine::Texture>& texture);
    void SetTable(const std::shared_ptr<Engine::Texture>& texture);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The per-frame steps.
    void MoveParticles();
    void FollowPointer(bool press, bool released);
    void PressPageButtons(const Engine::RaycastHit& hit, bool press, bool released);
    void StartDrag(const Engine::RaycastHit& hit);
    void FollowPageDrag(float x);
    void FollowCoverDrag(float x);
    void SettleAfterRelease(float dt);
    void EndPageTurn();
    void EndCoverMove();

    void StartFlippingByHand();
    void ApplyLoadedPages();
    void FlipByHandProgress(float progress);
    void CancelFlippingByHand();
    void CompleteFlippingByHand();

    [[nodiscard]] float ProgressOf(int pageIndex) const;
    void PlayPageSound();
    void SetEmission(bool on);
    void SetFlippingPage(std::shared_ptr<Engine::Material>& own, const std::shared_ptr<Engine::Material>& material,
                         std::size_t slot);
    void SetCoverTexture(std::size_t slot, const std::shared_ptr<Engine::Texture>& texture);
    [[nodiscard]] bool IsCoverObject(const Engine::Collider& collider) const;
    [[nodiscard]] Engine::PointerEventData PointerData() const;
    void CollectPageButtons(glm::vec2 spreadPoint);
    void ReleasePageAssets(BookPlayer::Scene* scene);

    bool processing_ = false;
    bool loading_ = false;
    bool cancelLoading_ = false;
    bool flipping_ = false;
    bool flippingByFinger_ = false;
    bool coverFlipping_ = false;
    bool autoFlip_ = false;
    // The book turned the scene's sound down with a finger; put back if it goes mid-turn.
    bool volumeTouched_ = false;
    glm::vec3 flipStartPoint_{0.0f};
    glm::vec3 mouseDownPosition_{0.0f};
    int flipTargetPage_ = -1;
    float flipPrevPos_ = 0.0f;
    float flipSpeed_ = 0.0f;
    float mouseDownTime_ = 0.0f;
    bool pageHit_ = false;
    std::array<Engine::RaycastHit, MAX_HITS> hits_{};
    Engine::Handle<BookPlayer::Components::BaseComponent> activeButton_;
    Engine::Handle<BookPlayer::Scene> loadedScene_;
    std::vector<Engine::Handle<BookPlayer::Scene>> scenesToUnload_;
    // The buttons under the finger, kept between uses.
    std::vector<BookPlayer::Components::BaseComponent*> buttons_;
    std::vector<BookPlayer::Components::BaseComponent*> found_;
};

} // namespace FlipBook
