#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/tween/TweenBase.h"

#include <memory>
#include <vector>

namespace BookStore::UI {

class BannerScrollItem;

// The endless banner carousel: pages side by side at a fixed pitch, turned by one page every autoMoveTime seconds
// without a touch, following the finger while one is dragged, snapping to the nearest page when it is let go, and
// turning one page for a quick short flick. Whenever no page is left on one side of the centre slot, the outermost
// page of the other side wraps round, so the strip never runs out. Every touch and every turn starts the wait
// for the next automatic turn again. Positions are anchored units of the pages' parent.
class BannerScroll final : public Engine::Behaviour {
public:
    static constexpr float AUTO_MOVE_TIME = 10;
    // Seconds of an automatic turn, of a flick's turn and of the snap after a drag.
    static constexpr float AUTO_TURN_TIME = 0.25F;
    static constexpr float SWIPE_TURN_TIME = 0.2F;
    static constexpr float SNAP_TIME = 0.15F;

    bool autoMove = true;
    // The pitch: the distance between neighbouring pages.
    int step = 0;
    float autoMoveTime = AUTO_MOVE_TIME;
    // The pages, in the order they were placed.
    std::vector<Engine::Handle<BannerScrollItem>> banners;
    // Seconds since the last turn or touch.
    float timer = 0;

    // Gives every page the pitch and the carousel's callbacks; pages react to drags only after it.
    void AddEvents();
    // Places page i at (-step + i * step, 0): the first page left of the centre, the second at the centre.
    void CalcBannersPositions();
    // Turns one page at once.
    void MoveToNext();
    // Moves every page one slot towards positive x (delta > 0) or negative x, to the slot grid, over `time`
    // seconds, at once for a time of 0 or less. Nothing without a banner.
    void AutoMove(BannerScrollItem* banner, float delta, float time);
    void MoveBanners(BannerScrollItem& banner, float delta);
    void BeginDragBanner(BannerScrollItem& banner);
    void EndDragBanner(BannerScrollItem& banner);
    void SwipeBanner(BannerScrollItem& banner, float delta);
    // Wraps the outermost page round when a side of the centre slot is empty.
    void ReorderBanner();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void StopTween();
    void MoveAll(float deltaX);

    std::shared_ptr<Tween::Base> tween;
};

} // namespace BookStore::UI
