/*
 * Runs the book on its table by dressing a Cover with materials and moving it through two numbers:
 * progress (0 open, 1 closed at the front, -1 closed at the back) and pagesProgress (one page's
 * turn, from 0 to 1). The tweens of OpenBook and FlipPage write them, and so does LateUpdate,
 * which makes drags and taps out of the pointer. Flags keep the two apart: processing_ bars a new
 * drag, autoFlip_ keeps settling away from a tweened turn, and loading_ holds back the end of a
 * dragged one.
 */
#include "player/book3d/Book.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandlers.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/assets/AssetsManager.h"
#include "player/book3d/CameraControl.h"
#include "player/components/BaseComponent.h"
#include "player/components/ButtonComponent.h"
#include "player/input/PhysicsRaycaster2D.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"
#include "player/switch/SceneSwitch.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace FlipBook {
namespace {

using BookPlayer::Scene;
using Engine::Math::Clamp;
using Engine::Math::Clamp01;
using Engine::Math::Lerp;

constexpr std::string_view SCENE_VOLUME = "sceneVolume";
constexpr std::string_view PAGE_TAG = "page";
// A released page plays its sound when flung before this point of its turn.
constexpr float LATE_FLING = 0.8f;
// The sparkle shows between these points of a turn.
constexpr float SPARKLE_FROM = 0.1f;
constexpr float SPARKLE_TO = 0.9f;
// A finger's page turn never reaches 0 or 1 itself: only the settling after release ends it.
constexpr float FINGER_MIN = 0.0001f;
constexpr float FINGER_MAX = 0.9999f;
constexpr float COVER_DRAG_RATE = -0.6f;

// Filter for both loading and unloading, so that a drag releases the same set it loaded. Assets
// with no tag are left out.
bool OnlyPage(std::string_view /*key*/, const std::optional<std::string>& tag) {
    return tag && *tag == PAGE_TAG;
}

// A page button: a component of a node in the page scene that takes clicks.
template <typename Handler>
Handler* As(BookPlayer::Components::BaseComponent* component) {
    // Null when the component does not handle this kind of event, so callers test the result.
    return dynamic_cast<Handler*>(component);
}

} // namespace

void Book::Start() {
    // A texture the book's settings delivered before the book started stays.
    const auto dress = [](const std::shared_ptr<Engine::Material>& material,
                          const std::shared_ptr<Engine::Texture>& texture) {
        if (material && !material->MainTexture()) material->SetMainTexture(texture);
    };
    dress(backgroundMaterial, defaultBackground);
    dress(floorMaterial, defaultFloor);
    dress(tableMaterial, defaultTable);
    // Until this has run, ProgressOf answers 0 for every page.
    UpdatePages();
}

// The cover's slots share ownership of the turning page's materials, so they are emptied too, but
// only where they hold this book's own copies. The next turn then makes fresh ones.
void Book::OnDisable() {
    if (Cover* book = cover.Get()) {
        for (auto& slot : book->flippingPageMaterialsInstance) {
            if (slot && (slot == leftFlippingPage || slot == rightFlippingPage)) slot.reset();
        }
    }
    leftFlippingPage.reset();
    rightFlippingPage.reset();
}

void Book::OnDestroy() {
    Tween::Stop(TweenTarget(this));
    // FlipByHandProgress sets this while a drag holds the scene's volume away from 0 decibels;
    // without the reset the mixer would stay turned down after the book is gone.
    if (!volumeTouched_) return;
    const BookPlayer::Player* owner = player.Get();
    if (owner && owner->audioMixer) owner->audioMixer->SetFloat(SCENE_VOLUME, 0.0f);
}

// Pages before the first pop-up scene share the first half of the book, pages after the last one the second half,
// and the pop-up scenes lie open in the middle.
void Book::UpdatePages() {
    BookPlayer::Player* owner = player.Get();
    const BookPlayer::Project* project = owner ? owner->project.Get() : nullptr;
    const std::size_t count = project ? project->pages.size() : 0;
    pagesProgress.assign(count, 0.0f);
    Cover* book = cover.Get();
    if (count == 0) {
        if (book) book->bookProgress = 0.0f;
        return;
    }
    const auto popUp = [&](std::size_t j) {
        const Scene* page = project->pages[j].Get();
        return page && page->type == Scene::Type::Scene3D;
    };
    // With seven pages and pop-ups at 2 to 4, the first pop-up is 2 and `after` is 5, which gives
    // 0, 0.25, 0.5, 0.5, 0.5, 0.75 and 1.
    std::optional<std::size_t> firstPopUp;
    std::size_t after = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (!popUp(j)) continue;
        if (!firstPopUp) firstPopUp = j;
        after = j + 1;
    }
    const std::size_t first = firstPopUp.value_or(count - 1);
    // When no page lies before the first pop-up, or none after the last, the loop for that side
    // does not run, so neither division meets a zero.
    for (std::size_t j = 0; j < first; ++j)
        pagesProgress[j] = static_cast<float>(j) * 0.5f / static_cast<float>(first);
    for (std::size_t j = first; j < after; ++j)
        pagesProgress[j] = 0.5f;
    for (std::size_t j = after; j < count; ++j)
        pagesProgress[j] = 0.5f + (static_cast<float>(j - after + 1) * 0.5f / static_cast<float>(count - after));
    const float here = ProgressOf(std::max(owner->GetCurrentPageIndex(), 0));
    // Start and target are equal at rest; only a turn moves the target, and MoveParticles blends
    // between the two.
    currentBookProgress = here;
    targetBookProgress = here;
    if (book) book->bookProgress = here;
}

// Out-of-range indices take the nearest end: -1 reads the first page's value. A book without pages
// gives 0.
float Book::ProgressOf(int pageIndex) const {
    if (pagesProgress.empty()) return 0.0f;
    const int last = static_cast<int>(pagesProgress.size()) - 1;
    return pagesProgress[static_cast<std::size_t>(Engine::Math::Clamp(pageIndex, 0, last))];
}

// Swings the cover from wherever it stands to 0, fully open. The pages and the stacks are set at
// once, before the cover moves. Without a cover the completion runs immediately; if the book goes
// during the tween, it does not run.
void Book::OpenBook(int newPageIndex, const std::shared_ptr<Engine::Material>& leftPage,
                    const std::shared_ptr<Engine::Material>& rightPage, Completion onComplete) {
    Cover* book = cover.Get();
    if (!book) {
        if (onComplete) onComplete();
        return;
    }
    SetLeftPage(leftPage);
    SetRightPage(rightPage);
    const float here = ProgressOf(std::max(newPageIndex, 0));
    currentBookProgress = here;
    targetBookProgress = here;
    book->bookProgress = here;
    // Bars StartDrag until the cover has come to rest.
    processing_ = true;
    const Engine::Handle<Book> self(this);
    Tween::Value(OPEN_SECONDS, 0.0f)
        ->From(book->progress)
        ->To(0.0f)
        ->OnUpdate([self](float value) {
            if (Cover* moved = self ? self->cover.Get() : nullptr) moved->progress = value;
        })
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            Book* opened = self.Get();
            if (!opened) return;
            opened->processing_ = false;
            if (onComplete) onComplete();
        })
        ->Start(TweenTarget(this));
}

void Book::FlipPage(int newPageIndex, FlipSide flipSide, const std::shared_ptr<Engine::Material>& oldLeftPage,
                    const std::shared_ptr<Engine::Material>& oldRightPage,
                    const std::shared_ptr<Engine::Material>& newLeftPage,
                    const std::shared_ptr<Engine::Material>& newRightPage, Completion onComplete) {
    Cover* book = cover.Get();
    if (!book) {
        if (onComplete) onComplete();
        return;
    }
    book->flipSide = flipSide;
    book->activateFlippingPages = true;
    // The current value stays behind until the turn is over, so that MoveParticles can shift the
    // stacks gradually from the old page's place to the new one's.
    targetBookProgress = ProgressOf(std::max(newPageIndex, 0));
    if (Engine::ParticleSystem* particles = flipParticles.Get()) particles->Play();
    flipping_ = true;
    processing_ = true;
    // Keeps SettleAfterRelease from pushing pagesProgress while the tween is writing it.
    autoFlip_ = true;
    const bool forward = flipSide == FlipSide::right2left;
    // Forward, the right page turns over: its back is the new left page; the new right page lies under it at once
    // and the new left page is put down when it has landed. Backward, the same from the other side.
    SetLeftFlippingPage(forward ? newLeftPage : oldLeftPage);
    SetRightFlippingPage(forward ? oldRightPage : newRightPage);
    const std::shared_ptr<Engine::Material> under = forward ? newRightPage : newLeftPage;
    const std::shared_ptr<Engine::Material> landed = forward ? newLeftPage : newRightPage;
    book->pagesProgress = FLIP_FROM;
    PlayPageSound();
    const Engine::Handle<Book> self(this);
    // A lambda's captures are const here, so the once-only flag sits behind a shared pointer. It
    // lets the first update, and no later one, exchange the page underneath.
    auto first = std::make_shared<bool>(true);
    Tween::Value(FLIP_SECONDS, 0.0f)
        ->From(FLIP_FROM)
        ->To(FLIP_TO)
        ->OnUpdate([self, first, forward, under](float value) {
            Book* turning = self.Get();
            Cover* moved = turning ? turning->cover.Get() : nullptr;
            if (!moved) return;
            if (*first) {
                *first = false;
                forward ? turning->SetRightPage(under) : turning->SetLeftPage(under);
            }
            moved->pagesProgress = value;
        })
        ->OnComplete([self, forward, landed, onComplete = std::move(onComplete)] {
            Book* turned = self.Get();
            Cover* moved = turned ? turned->cover.Get() : nullptr;
            if (!moved) return;
            forward ? turned->SetLeftPage(landed) : turned->SetRightPage(landed);
            // The value 1 and the clearing of flipping_ belong in the same callback: EndPageTurn
            // takes a 1 seen while flipping_ is set for a finished drag and would start a scene
            // switch.
            moved->pagesProgress = 1.0f;
            turned->SetEmission(false);
            turned->autoFlip_ = false;
            turned->flipping_ = false;
            turned->processing_ = false;
            turned->currentBookProgress = turned->targetBookProgress;
            if (onComplete) onComplete();
        })
        ->Start(TweenTarget(this));
}

void Book::SetLeftPage(const std::shared_ptr<Engine::Material>& material) {
    Cover* book = cover.Get();
    if (!book) return;
    // The cover's page slots are 0 for the page edges, 1 for the left page and 2 for the right.
    // The flag tells the cover that its materials were exchanged.
    book->pagesMaterialsInstance[1] = material;
    book->materialsChanged = true;
    book->UpdateLeftPageCollider();
}

void Book::SetRightPage(const std::shared_ptr<Engine::Material>& material) {
    Cover* book = cover.Get();
    if (!book) return;
    book->pagesMaterialsInstance[2] = material;
    book->materialsChanged = true;
    book->UpdateRightPageCollider();
}

void Book::SetLeftFlippingPage(const std::shared_ptr<Engine::Material>& material) {
    SetFlippingPage(leftFlippingPage, material, 0);
}

void Book::SetRightFlippingPage(const std::shared_ptr<Engine::Material>& material) {
    SetFlippingPage(rightFlippingPage, material, 1);
}

// The turning page gets a private copy, because the shader and render queue set below must not
// leak into the material that the resting page uses. Later turns refill the same copy. A null
// material leaves the previous one in place.
void Book::SetFlippingPage(std::shared_ptr<Engine::Material>& own, const std::shared_ptr<Engine::Material>& material,
                           std::size_t slot) {
    Cover* book = cover.Get();
    if (!book || !material) return;
    // The turning page culls its back faces, so that each of its two sides shows only its own page.
    std::shared_ptr<Engine::Shader> shader = material->GetShader();
    if (shader) {
        // Looks for a shader of the same name with the suffix added; when there is none, the
        // page's own shader stays.
        if (auto culling = Engine::Shader::Find(shader->Name() + std::string(FLIPPING_SUFFIX))) shader = culling;
    }
    if (!own) {
        own = std::make_shared<Engine::Material>(*material);
        own->SetShader(shader);
    } else {
        own->SetShader(shader);
        own->CopyPropertiesFrom(*material);
    }
    // Set after the copy in both branches, so the queue of the source material does not remain.
    own->SetRenderQueue(FLIPPING_PAGE_RENDER_QUEUE);
    book->flippingPageMaterialsInstance[slot] = own;
    book->materialsChanged = true;
}

// The slots are 0 left, 1 right, 2 inside left, 3 inside right and 4 binding; the index is not
// checked, so callers keep to these. A slot without a material is passed over.
void Book::SetCoverTexture(std::size_t slot, const std::shared_ptr<Engine::Texture>& texture) {
    Cover* book = cover.Get();
    if (book && book->coverMaterialsInstance[slot]) book->coverMaterialsInstance[slot]->SetMainTexture(texture);
}

void Book::SetCoverLeft(const std::shared_ptr<Engine::Texture>& texture) {
    SetCoverTexture(0, texture);
}

void Book::SetCoverRight(const std::shared_ptr<Engine::Texture>& texture) {
    SetCoverTexture(1, texture);
}

void Book::SetCoverInsideLeft(const std::shared_ptr<Engine::Texture>& texture) {
    SetCoverTexture(2, texture);
}

void Book::SetCoverInsideRight(const std::shared_ptr<Engine::Texture>& texture) {
    SetCoverTexture(3, texture);
}

void Book::SetCoverBinding(const std::shared_ptr<Engine::Texture>& texture) {
    SetCoverTexture(4, texture);
}

void Book::SetPageSide(const std::shared_ptr<Engine::Texture>& texture) {
    Cover* book = cover.Get();
    if (book && book->pagesMaterialsInstance[0]) book->pagesMaterialsInstance[0]->SetMainTexture(texture);
}

// Writes into the material itself, so Start, when it comes later, finds this texture and leaves
// the default off.
void Book::SetBackground(const std::shared_ptr<Engine::Texture>& texture) {
    if (backgroundMaterial) backgroundMaterial->SetMainTexture(texture);
}

void Book::SetFloor(const std::shared_ptr<Engine::Texture>& texture) {
    if (floorMaterial) floorMaterial->SetMainTexture(texture);
}

void Book::SetTable(const std::shared_ptr<Engine::Texture>& texture) {
    if (tableMaterial) tableMaterial->SetMainTexture(texture);
}

// The order matters: the press is recorded first, since taps and drags measure from it; then the
// pointer moves the page or cover, or settling does; the two end checks come last, so a move that
// reaches its end is closed in the same frame. Nothing runs without a player, a camera control and
// a cover.
void Book::LateUpdate() {
    BookPlayer::Player* owner = player.Get();
    const CameraControl* camera = cameraControl.Get();
    Cover* book = cover.Get();
    if (!owner || !camera || !book) return;
    if (flipping_) MoveParticles();
    const bool touches = BookPlayer::Misc::PhysicsRaycaster2D::touchesEnabled;
    const bool press = Engine::Input::PointerPressed() && touches;
    const bool held = Engine::Input::PointerHeld() && touches;
    // Unlike press and hold, a release counts even while touches are disabled, so a pressed button
    // still gets its pointer-up.
    const bool released = Engine::Input::PointerReleased();
    if (press) {
        mouseDownPosition_ = glm::vec3(Engine::Input::PointerPosition(), 0.0f);
        mouseDownTime_ = static_cast<float>(Engine::Time::Now());
        pageHit_ = false;
    }
    if (activeButton_ && released) {
        Engine::PointerEventData data = PointerData();
        if (auto* handler = As<Engine::PointerUpHandler>(activeButton_.Get())) handler->OnPointerUp(data);
        activeButton_ = nullptr;
    }
    // The release frame still goes through here, because taps are decided on it. A drag is let go
    // on the first frame that is neither held nor released, which also happens when touches are
    // disabled halfway.
    if (held || released) {
        FollowPointer(press, released);
    } else if (flippingByFinger_) {
        if (flipping_ && book->pagesProgress < LATE_FLING && flipSpeed_ >= FLING_SPEED) PlayPageSound();
        flippingByFinger_ = false;
    }
    // Also runs on idle frames, where the two flipping flags make it do nothing.
    if (!flippingByFinger_) SettleAfterRelease(Engine::Time::DeltaTime());
    if (flipping_) EndPageTurn();
    if (coverFlipping_) EndCoverMove();
}

// The sparkle rides on the turning page's corner, and the stacks trade their pages as it turns.
void Book::MoveParticles() {
    Cover* book = cover.Get();
    if (Engine::ParticleSystem* particles = flipParticles.Get()) {
        const glm::vec3 corner = book->flipPageCornerCenter;
        Engine::Transform& transform = particles->GetTransform();
        // The corner's axes are exchanged for the particles' own space: (1, 2, 3) becomes (1, -3,
        // 2).
        transform.SetLocalPosition({corner.x, -corner.z, corner.y});
        transform.SetLocalEulerAngles({0.0f, -book->flipPageAngle, 0.0f});
        auto& emission = particles->Settings().emission;
        // Emission is only switched on here; it goes off through SetEmission at the end of the
        // turn.
        if (!emission.enabled && book->pagesProgress > SPARKLE_FROM && book->pagesProgress < SPARKLE_TO)
            emission.enabled = true;
        if (!particles->IsPlaying()) particles->Play();
    }
    // From 0.25 to 0.5 at pagesProgress 0.4, the stacks stand at 0.35.
    book->bookProgress = Lerp(currentBookProgress, targetBookProgress, book->pagesProgress);
}

void Book::FollowPointer(bool press, bool released) {
    const CameraControl* camera = cameraControl.Get();
    const Engine::Camera* eye = camera->rayCamera.Get();
    if (!eye) return;
    const BookPlayer::Player* owner = player.Get();
    const Engine::Ray ray = eye->ScreenPointToRay(Engine::Input::PointerPosition());
    // Fills a reused buffer, so only the first `count` entries belong to this ray.
    const std::size_t count = Engine::Physics::RaycastNonAlloc(ray, hits_, RAY_LENGTH);
    // Limits only the start of a drag: one already under way goes on if the view, a popup or the
    // lock changes.
    const bool mayStart = camera->GetCameraView() == CameraView::Top && !owner->GetCurrentPopup() &&
                          !Engine::EventSystem::Current().Locked();
    for (std::size_t k = 0; k < count; ++k) {
        const Engine::RaycastHit& hit = hits_[k];
        if (!hit.collider) continue;
        // Comes before the cover test, because the two page objects carry colliders of their own
        // and would be skipped by it.
        PressPageButtons(hit, press, released);
        if (!IsCoverObject(*hit.collider)) continue;
        // Starting precedes following, so the frame that starts a drag already applies it, with
        // the hit as both start and present point.
        if (mayStart) StartDrag(hit);
        if (flipping_ && flippingByFinger_) FollowPageDrag(hit.point.x);
        if (coverFlipping_ && flippingByFinger_) FollowCoverDrag(hit.point.x);
    }
}

bool Book::IsCoverObject(const Engine::Collider& collider) const {
    const Cover* book = cover.Get();
    return book && &collider.GetObject() == &book->GetObject();
}

Engine::PointerEventData Book::PointerData() const {
    Engine::PointerEventData data;
    data.position = Engine::Input::PointerPosition();
    data.pressPosition = glm::vec2(mouseDownPosition_);
    data.eligibleForClick = true;
    return data;
}

// A tap on a page reaches the buttons of the page scene that lie under it: the spread's two pages are one sheet of
// 1024 by 768 units, from the left edge of the left page and from the far edge.
void Book::PressPageButtons(const Engine::RaycastHit& hit, bool press, bool released) {
    const Cover* book = cover.Get();
    const BookPlayer::Player* owner = player.Get();
    // Buttons answer only while the cover lies exactly open and no popup is up.
    if (book->progress != 0.0f || owner->GetCurrentPopup()) return;
    const Engine::Object* struck = &hit.collider->GetObject();
    const bool left = struck == book->leftPageGo.Get();
    const bool right = struck == book->rightPageGo.Get();
    if (!left && !right) return;
    const Engine::Aabb bounds = hit.collider->WorldBounds();
    const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
    const glm::vec3 size = bounds.max - bounds.min;
    // A flat collider would make the divisions below meet a zero.
    if (size.x <= 0.0f || size.z <= 0.0f) return;
    // Each page covers half of the spread: a hit a quarter of the way across the right page gives
    // 0.25 * 0.5 + 0.5 = 0.625. Downwards, v is 0 at the greatest z and 1 at the least.
    const float t = ((((hit.point.x - centre.x) / size.x) + 0.5f) * 0.5f) + (right ? 0.5f : 0.0f);
    const float v = ((centre.z - hit.point.z) / size.z) + 0.5f;
    if (press) {
        // Remembers that the press began on a page; LateUpdate clears it at the next press, so a
        // release alone does not count as a tap.
        pageHit_ = true;
        CollectPageButtons({t, v});
        if (buttons_.empty()) return;
        Engine::PointerEventData data = PointerData();
        if (auto* handler = As<Engine::PointerDownHandler>(buttons_.front())) handler->OnPointerDown(data);
        // Pointer-down goes to the first button only, and this handle brings it the matching
        // pointer-up, wherever the release happens.
        activeButton_ = buttons_.front();
        return;
    }
    if (!pageHit_ || !released) return;
    // Whole pixels: a quarter of the screen's width.
    const int reach = Engine::Runtime::Current().GetPlatform().ScreenSize().x / 4;
    const glm::vec2 moved = Engine::Input::PointerPosition() - glm::vec2(mouseDownPosition_);
    const bool tap = glm::length(moved) < static_cast<float>(reach) &&
                     static_cast<float>(Engine::Time::Now()) - mouseDownTime_ < TAP_SECONDS;
    if (!tap) return;
    // Collected anew at the point of release. Unlike pointer-down, the click goes to every button
    // found there.
    CollectPageButtons({t, v});
    for (BookPlayer::Components::BaseComponent* button : buttons_) {
        Engine::PointerEventData data = PointerData();
        if (auto* handler = As<Engine::PointerClickHandler>(button)) handler->OnPointerClick(data);
    }
}

void Book::CollectPageButtons(glm::vec2 spreadPoint) {
    // Both lists are members reused between calls, so whatever the last tap left must go first.
    buttons_.clear();
    found_.clear();
    const BookPlayer::Player* owner = player.Get();
    const Scene* page = owner ? owner->currentScene.Get() : nullptr;
    if (!page) return;
    page->GetObject().GetBehavioursInChildren(found_);
    for (BookPlayer::Components::BaseComponent* component : found_) {
        // Only buttons answer taps on the spread; a page's other clickable parts, such as a pages panel, do not.
        if (!dynamic_cast<BookPlayer::Components::ButtonComponent*>(component)) continue;
        const Engine::Transform& transform = component->GetTransform();
        const glm::vec3 at = transform.LocalPosition();
        const glm::vec3 size = transform.LocalScale();
        // Position is the upper left corner and scale the size, in spread units: x 256 with width
        // 128 covers 0.25 to 0.375 of 1024. The right and lower edges are excluded, so a point on
        // the border of two adjoining buttons belongs to one of them.
        const float left = at.x / SPREAD_WIDTH;
        const float right = (at.x + size.x) / SPREAD_WIDTH;
        const float top = at.y / SPREAD_HEIGHT;
        const float bottom = (at.y + size.y) / SPREAD_HEIGHT;
        if (spreadPoint.x >= left && spreadPoint.x < right && spreadPoint.y >= top && spreadPoint.y < bottom)
            buttons_.push_back(component);
    }
}

// A drag on the book, away from the spine and far enough sideways, turns a page or moves a cover: which one follows
// from the side it starts on and from whether the book lies open or closed.
void Book::StartDrag(const Engine::RaycastHit& hit) {
    BookPlayer::Player* owner = player.Get();
    Cover* book = cover.Get();
    // One movement at a time, and none while the player or an earlier drag is still loading.
    if (flipping_ || coverFlipping_ || processing_ || owner->loading || loading_) return;
    const float moved = std::fabs(Engine::Input::PointerPosition().x - mouseDownPosition_.x);
    // Besides leaving the spine alone, this keeps the start point's x away from 0, by which both
    // follow methods divide.
    if (std::fabs(hit.point.x) <= SPINE_MARGIN || moved <= DRAG_START_PIXELS) return;
    // Taken once the drag counts, not at the press, so the page starts from rest instead of
    // jumping by the distance already covered.
    flipStartPoint_ = hit.point;
    const FlipSide side = hit.point.x >= 0.0f ? FlipSide::right2left : FlipSide::left2right;
    book->flipSide = side;
    const bool forward = side == FlipSide::right2left;
    // A cover closed at the front opens from the right side, one closed at the back from the left.
    if ((book->progress == 1.0f && forward) || (book->progress == -1.0f && !forward)) {
        processing_ = true;
        flippingByFinger_ = true;
        coverFlipping_ = true;
    } else if (book->progress == 0.0f && ((!forward && !owner->IsFirstPage()) || (forward && !owner->IsLastPage()))) {
        // The flags must be set before StartFlippingByHand: it may apply the pages at once, and
        // ApplyLoadedPages clears processing_ when flipping_ is not set.
        flipping_ = true;
        flippingByFinger_ = true;
        processing_ = true;
        flipTargetPage_ = owner->GetCurrentPageIndex() + (forward ? 1 : -1);
        StartFlippingByHand();
    } else if (book->progress == 0.0f) {
        // The book is open but has no further page on this side, so the drag closes the cover.
        flipTargetPage_ = -1;
        flippingByFinger_ = true;
        coverFlipping_ = true;
        processing_ = true;
    }
    flipPrevPos_ = hit.point.x;
    flipSpeed_ = 0.0f;
    autoFlip_ = false;
}

void Book::FollowPageDrag(float x) {
    Cover* book = cover.Get();
    const bool forward = book->flipSide == FlipSide::right2left;
    const float start = flipStartPoint_.x;
    const float sigma = forward ? -1.0f : 1.0f;
    // Speed is positive in the direction of the turn and smoothed over frames: a step of 0.2 after
    // a speed of 0.1 gives 0.18 + 0.01 = 0.19.
    flipSpeed_ = (sigma * (x - flipPrevPos_) * 0.9f) + (flipSpeed_ * 0.1f);
    flipPrevPos_ = x;
    // p is the way covered in units of the distance from start to spine: 1 at the spine, 2 at the
    // mirrored point. The curve gives 0.625 for p = 1 (q = 0.5) and 1 for p = 2 (q = 0). Dragging
    // backward makes p negative, which tau turns round.
    const float p = (start - x) / std::fabs(start);
    const float q = 1.0f - (std::fabs(p) * 0.5f);
    const float tau = forward ? 1.0f : -1.0f;
    book->pagesProgress = Clamp(Clamp01(((q * q * 0.5f) + 0.5f) * p * tau), FINGER_MIN, FINGER_MAX);
    FlipByHandProgress(book->pagesProgress);
}

void Book::FollowCoverDrag(float x) {
    Cover* book = cover.Get();
    const float start = flipStartPoint_.x;
    // Forward drags begin at the upper end of the range and lower it, backward ones raise it from
    // 0. Opening the front cover from x = 4 to the spine gives 1 - 0.6 = 0.4.
    const float base = book->flipSide == FlipSide::right2left ? 1.0f : 0.0f;
    const float w = Clamp01(base + ((start - x) * COVER_DRAG_RATE / std::fabs(start)));
    // The front cover moves between 0 and 1, the back cover between -1 and 0.
    book->progress = player->IsFirstPage() ? w : w - 1.0f;
    FlipByHandProgress(book->progress);
}

// Released, a page goes on when it was flung or is past the mark, else back; a cover closes from the mark on, else
// opens again. The scene's sound follows either.
void Book::SettleAfterRelease(float dt) {
    Cover* book = cover.Get();
    if (flipping_ && !autoFlip_) {
        const float direction =
            flipSpeed_ >= FLING_SPEED ? 1.0f : Engine::Math::Sign(book->pagesProgress - PAGE_SETTLE_MARK);
        // The clamp lets the value land on exactly 0 or 1, which EndPageTurn compares for
        // equality.
        book->pagesProgress = Clamp01(book->pagesProgress + (direction * dt * PAGE_SETTLE_RATE));
        FlipByHandProgress(book->pagesProgress);
    }
    if (coverFlipping_ && !autoFlip_) {
        if (player->IsFirstPage()) {
            book->progress = Clamp01(book->progress + (dt * Engine::Math::Sign(book->progress - COVER_SETTLE_MARK)));
        } else {
            // The front cover's rule mirrored: with a mark of 0.5 and a step of 0.1, -0.75 goes on
            // to -0.85 and closes, while -0.25 goes to -0.15 and opens.
            book->progress = -Clamp01((dt * Engine::Math::Sign(-COVER_SETTLE_MARK - book->progress)) - book->progress);
        }
        FlipByHandProgress(book->progress);
    }
}

// A page at rest again: back where it started, or over. A target page still loading is waited for.
void Book::EndPageTurn() {
    const float at = cover->pagesProgress;
    // At 0 the turn ends only once the finger is off; at 1 it ends in either case, since a finger
    // alone stops at FINGER_MAX.
    if (!((at == 0.0f && !flippingByFinger_) || at == 1.0f)) return;
    if (loading_) {
        // Tells the load's callback not to dress the book any more. That callback still clears
        // loading_, and a later frame then gets past this point.
        cancelLoading_ = true;
        return;
    }
    SetEmission(false);
    flipping_ = false;
    processing_ = false;
    if (at == 0.0f) {
        CancelFlippingByHand();
    } else {
        CompleteFlippingByHand();
    }
}

// Falling back means returning to the end where the drag began, and counts only after release;
// reaching the opposite end completes the move even under the finger. On the first page a forward
// drag runs from 1 to 0 and a backward one from 0 to 1; otherwise forward runs from 0 to -1 and
// backward from -1 to 0.
void Book::EndCoverMove() {
    const float at = cover->progress;
    const bool forward = cover->flipSide == FlipSide::right2left;
    bool fellBack = false;
    bool completed = false;
    if (player->IsFirstPage()) {
        fellBack = !flippingByFinger_ && ((!forward && at == 0.0f) || (forward && at == 1.0f));
        completed = (at == 1.0f && !forward) || (at == 0.0f && forward);
    } else {
        fellBack = !flippingByFinger_ && ((!forward && at == -1.0f) || (forward && at == 0.0f));
        completed = (at == 0.0f && !forward) || (at == -1.0f && forward);
    }
    if (fellBack || completed) coverFlipping_ = false;
    if (!coverFlipping_) processing_ = false;
}

// Only the target page's "page" assets are loaded for the drag; a page that an abandoned turn loaded is still in.
void Book::StartFlippingByHand() {
    if (coverFlipping_) return;
    BookPlayer::Player* owner = player.Get();
    Cover* book = cover.Get();
    targetBookProgress = ProgressOf(flipTargetPage_);
    const auto& pages = owner->project->pages;
    Scene* target = flipTargetPage_ >= 0 && flipTargetPage_ < static_cast<int>(pages.size())
                        ? pages[static_cast<std::size_t>(flipTargetPage_)].Get()
                        : nullptr;
    loadedScene_ = target;
    // The turning page and its shadow stay hidden until ApplyLoadedPages has given them materials
    // and sets activateFlippingPages again.
    if (Engine::Object* turning = book->flippingPageGo.Get()) turning->SetActive(false);
    if (Engine::Object* shade = book->shadow.Get()) shade->SetActive(false);
    book->activateFlippingPages = false;
    loading_ = true;
    cancelLoading_ = false;
    BookPlayer::AssetsManager* assets = owner->assetsManager.Get();
    // A target in this list still has its page assets from an abandoned turn, so its pages go on
    // at once.
    const bool kept = std::ranges::find(scenesToUnload_, Engine::Handle<Scene>(target)) != scenesToUnload_.end();
    if (!target || !assets || kept) {
        if (target) ApplyLoadedPages();
        loading_ = false;
        return;
    }
    const Engine::Handle<Book> self(this);
    assets->Load(
        target,
        [self] {
            Book* turning = self.Get();
            if (!turning) return;
            if (!turning->cancelLoading_) turning->ApplyLoadedPages();
            // Cleared for a cancelled load too, because EndPageTurn waits for it.
            turning->loading_ = false;
        },
        OnlyPage);
}

void Book::ApplyLoadedPages() {
    const BookPlayer::Player* owner = player.Get();
    Scene* target = loadedScene_.Get();
    Cover* book = cover.Get();
    if (!owner || !target || !book) return;
    Scene* current = owner->GetCurrentPage();
    // Forward, the current right page is the front of the turning sheet, the target's left page
    // its back, and the target's right page lies beneath. The resting page on the other side stays
    // until the turn is over.
    if (book->flipSide == FlipSide::right2left) {
        if (current) SetRightFlippingPage(current->RightPage());
        SetLeftFlippingPage(target->LeftPage());
        SetRightPage(target->RightPage());
    } else {
        if (current) SetLeftFlippingPage(current->LeftPage());
        SetRightFlippingPage(target->RightPage());
        SetLeftPage(target->LeftPage());
    }
    if (!flipping_) processing_ = false;
    book->activateFlippingPages = true;
}

void Book::FlipByHandProgress(float progress) {
    const BookPlayer::Player* owner = player.Get();
    if (!owner || !owner->audioMixer) return;
    // The further the turn, the quieter the scene: 0 leaves it at 0 decibels, half a turn sets
    // half of SILENT_DECIBELS, and negative progress counts as 0.
    const float decibels = Clamp01(progress) * SILENT_DECIBELS;
    owner->audioMixer->SetFloat(SCENE_VOLUME, decibels);
    volumeTouched_ = decibels != 0.0f;
}

// The old pages go back on; the target's page assets stay loaded, so that turning to it again needs no load.
void Book::CancelFlippingByHand() {
    // Listed once however often the turn is abandoned; CompleteFlippingByHand empties the list
    // later.
    if (loadedScene_ && std::ranges::find(scenesToUnload_, loadedScene_) == scenesToUnload_.end())
        scenesToUnload_.push_back(loadedScene_);
    // Takes back the target page that ApplyLoadedPages laid underneath.
    if (Scene* current = player->GetCurrentPage()) {
        SetLeftPage(current->LeftPage());
        SetRightPage(current->RightPage());
    }
    cancelLoading_ = true;
}

void Book::ReleasePageAssets(Scene* scene) {
    BookPlayer::Player* owner = player.Get();
    if (owner && owner->assetsManager && scene) owner->assetsManager->Unload(scene, nullptr, {}, OnlyPage);
}

// The page lies over: the scene switch takes the book to the new page without turning it again.
void Book::CompleteFlippingByHand() {
    BookPlayer::Player* owner = player.Get();
    Scene* target = loadedScene_.Get();
    for (const auto& kept : scenesToUnload_) {
        // The target is spared, because its page materials are put on just below; its assets are
        // released in the switch's first callback.
        if (kept && kept.Get() != target) ReleasePageAssets(kept.Get());
    }
    scenesToUnload_.clear();
    if (target && owner->sceneSwitch) {
        // EndPageTurn has just cleared this flag; it is set again so that no drag starts until the
        // switch's second callback.
        processing_ = true;
        SetLeftPage(target->LeftPage());
        SetRightPage(target->RightPage());
        const Engine::Handle<Book> self(this);
        const Engine::Handle<Scene> arriving(target);
        owner->sceneSwitch->ImmediateSwitch(
            owner->GetCurrentPage(), *target,
            [self, arriving] {
                Book* turned = self.Get();
                BookPlayer::Player* host = turned ? turned->player.Get() : nullptr;
                if (!host) return;
                turned->ReleasePageAssets(arriving.Get());
                host->SetCurrentScene(arriving.Get());
            },
            [self] {
                if (Book* turned = self.Get()) turned->processing_ = false;
            });
    }
    // The new page's place becomes the start of the next blend; otherwise the stacks would jump
    // back when the next turn begins.
    currentBookProgress = targetBookProgress;
}

void Book::PlayPageSound() {
    if (!pageFlipSound) return;
    const BookPlayer::Player* owner = player.Get();
    const BookPlayer::PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr;
    // Without a store binding the sound plays at full volume.
    BehaviourExtensions::PlaySound(*this, pageFlipSound, binding ? binding->SoundFXVolume() : 1.0f);
}

void Book::SetEmission(bool on) {
    if (Engine::ParticleSystem* particles = flipParticles.Get()) particles->Settings().emission.enabled = on;
}

} // namespace FlipBook
