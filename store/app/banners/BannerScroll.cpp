/*
 * Keeps the pages on a grid of slots one step wide and reads each page's slot back from its
 * anchored x instead of storing it. Drags arrive through the callbacks that AddEvents puts on the
 * pages, so banners and step must be set before AddEvents and CalcBannersPositions run. Timed
 * turns and flicks meet in AutoMove, which shifts the whole strip by one common distance, while a
 * drag shifts it step by step in MoveBanners. Both call ReorderBanner after each shift, which
 * keeps a page on either side of the centre.
 */
#include "store/app/banners/BannerScroll.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tweens.h"
#include "store/app/banners/BannerScrollItem.h"

#include <limits>

namespace BookStore::UI {
namespace {

float AnchoredX(const BannerScrollItem& banner) {
    return Engine::UI::RectTransform::Of(banner.GetObject()).AnchoredPosition().x;
}

} // namespace

void BannerScroll::AddEvents() {
    const Engine::Handle<BannerScroll> self(this);
    for (const Engine::Handle<BannerScrollItem>& banner : banners) {
        if (!banner) continue;
        banner->pageSize = step;
        // The callbacks hold a handle, so a page that outlives the carousel finds it empty and
        // does nothing.
        banner->moveAction = [self](BannerScrollItem& item, float delta) {
            if (self) self->MoveBanners(item, delta);
        };
        banner->dragBeginAction = [self](BannerScrollItem& item) {
            if (self) self->BeginDragBanner(item);
        };
        banner->dragEndAction = [self](BannerScrollItem& item) {
            if (self) self->EndDragBanner(item);
        };
        banner->swipeAction = [self](BannerScrollItem& item, float delta) {
            if (self) self->SwipeBanner(item, delta);
        };
    }
}

void BannerScroll::CalcBannersPositions() {
    for (std::size_t i = 0; i < banners.size(); ++i) {
        if (banners[i]) banners[i]->MoveTo(static_cast<float>(-step + (static_cast<int>(i) * step)), 0);
    }
}

void BannerScroll::MoveToNext() {
    if (!banners.empty()) AutoMove(banners.front().Get(), static_cast<float>(step), 0);
}

void BannerScroll::AutoMove(BannerScrollItem* banner, float delta, float time) {
    if (banner == nullptr || step == 0) return;
    const auto pitch = static_cast<float>(step);
    const float at = AnchoredX(*banner);
    // Rounding to a slot also makes up for a strip that stands off the grid. With a step of 1500
    // and the page at 300, a positive delta gives round(1.2) = 1 and a distance of 1200; a
    // negative one gives round(-0.8) = -1 and a distance of -1800.
    const float slot = Engine::Math::Round(delta > 0 ? (at + pitch) / pitch : (at - pitch) / pitch);
    const float distance = (slot * pitch) - at;
    StopTween();
    if (time <= 0) {
        MoveAll(distance);
        ReorderBanner();
        return;
    }
    // The tween reports the distance covered so far, while MoveAll takes increments: values of 100
    // and then 250 move the pages by 100 and then 150. Increments also let ReorderBanner wrap a
    // page in mid-turn, which absolute targets would undo at the next step.
    auto moved = std::make_shared<float>(0.0F);
    tween = Tween::Value(time, 0)
                ->From(0)
                ->To(distance)
                ->OnUpdate([self = Engine::Handle<BannerScroll>(this), moved](float value) {
                    if (!self) return;
                    self->MoveAll(value - *moved);
                    *moved = value;
                    self->ReorderBanner();
                })
                ->Target(this)
                ->Start();
}

void BannerScroll::MoveAll(float deltaX) {
    for (const Engine::Handle<BannerScrollItem>& banner : banners) {
        if (banner) banner->MoveAnchoredPosition(deltaX);
    }
}

void BannerScroll::MoveBanners(BannerScrollItem& /*banner*/, float delta) {
    timer = 0;
    for (const Engine::Handle<BannerScrollItem>& banner : banners) {
        // The delta is a world-space offset from the pointer, hence Move and not
        // MoveAnchoredPosition.
        if (banner) banner->Move(delta);
    }
    ReorderBanner();
}

void BannerScroll::BeginDragBanner(BannerScrollItem& /*banner*/) {
    timer = 0;
    // A turn still running would go on shifting the pages under the finger.
    StopTween();
}

void BannerScroll::EndDragBanner(BannerScrollItem& /*banner*/) {
    timer = 0;
    if (step == 0) return;
    const auto pitch = static_cast<float>(step);
    for (const Engine::Handle<BannerScrollItem>& banner : banners) {
        if (!banner) continue;
        const float at = AnchoredX(*banner);
        // With a step of 1500, a page let go at 1000 snaps forward by 500 to slot 1, and one at
        // 700 goes back to 0.
        banner->MoveAnchoredPosition((Engine::Math::Round(at / pitch) * pitch) - at, SNAP_TIME);
    }
    ReorderBanner();
}

void BannerScroll::SwipeBanner(BannerScrollItem& banner, float delta) {
    timer = 0;
    AutoMove(&banner, delta, SWIPE_TURN_TIME);
}

void BannerScroll::ReorderBanner() {
    BannerScrollItem* maxItem = nullptr;
    BannerScrollItem* minItem = nullptr;
    int max = std::numeric_limits<int>::min();
    int min = std::numeric_limits<int>::max();
    for (const Engine::Handle<BannerScrollItem>& handle : banners) {
        BannerScrollItem* banner = handle.Get();
        if (banner == nullptr) continue;
        const int number = banner->Number();
        if (number > max) {
            max = number;
            maxItem = banner;
        }
        if (number < min) {
            min = number;
            minItem = banner;
        }
    }
    // A lone page, or pages that all share one slot, give the same page as both extremes and have
    // nothing to wrap. Past this check at most one of the two moves below applies.
    if (maxItem == nullptr || minItem == nullptr || maxItem == minItem) return;
    // Pages in slots 0, 1 and 2 leave the left side empty, so the one in slot 2 goes one step left
    // of the one in slot 0. Slots -1, 0 and 1 need no move.
    if (min >= 0) maxItem->MoveTo(AnchoredX(*minItem) - static_cast<float>(step), 0);
    if (max <= 0) minItem->MoveTo(AnchoredX(*maxItem) + static_cast<float>(step), 0);
}

void BannerScroll::OnEnable() {
    timer = 0;
}

void BannerScroll::OnDisable() {
    // The pages stay where the turn was cut off; the next AutoMove rounds them to the grid again.
    StopTween();
}

void BannerScroll::StopTween() {
    if (tween) tween->Stop();
    tween = nullptr;
}

void BannerScroll::Update() {
    timer += Engine::Time::DeltaTime();
    if (timer <= autoMoveTime) return;
    timer = 0;
    // The first page only serves as the reference for the distance; all pages move by it.
    if (!banners.empty() && autoMove) AutoMove(banners.front().Get(), static_cast<float>(step), AUTO_TURN_TIME);
}

} // namespace BookStore::UI
