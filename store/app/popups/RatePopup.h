#pragma once

#include "engine/core/Handle.h"
#include "foundation/data/Value.h"
#include "store/app/popups/BasePopupZel.h"

#include <string>
#include <vector>

namespace Engine {
class Object;
}

namespace BookStore {

class OwlAnimator;
class RateView;

// Asks whether the child's grown-up likes the app, one view at a time: a yes leads to the store page, a no to a
// letter to support; both wait behind the parental gate, and a failed or closed gate leaves the popup open. The
// popup's own owl reacts to the answers; the shelf's owl hides while the popup is open.
class RatePopup final : public BasePopupZel {
public:
    static constexpr const char* SHOW_EVENT = "rate_show";
    static constexpr const char* LIKE_EVENT = "rate_likeapp";
    static constexpr const char* DISLIKE_EVENT = "rate_dontlikeapp";
    static constexpr const char* RATE_EVENT = "rate_rateapp";
    static constexpr const char* LETTER_EVENT = "rate_writeletter";

    // The first is shown when the popup opens.
    std::vector<Engine::Handle<RateView>> views;
    Engine::Handle<OwlAnimator> owlAnimator;
    // Where the letter to support goes; none leaves the letter unwritten.
    std::string supportAddress;

    using BasePopupZel::Show;
    void Show() override;
    void SwitchView(const Engine::Handle<RateView>& view);
    void LikeApp(bool like);
    // The store page, behind the parental gate.
    void Rate();
    void GoToStore();
    // The letter to support, behind the parental gate.
    void ContactUs();
    void Close();
    void SendEvent(const std::string& eventName, DataTree::MapPtr hashtable = nullptr);

    [[nodiscard]] const Engine::Handle<RateView>& CurrentView() const { return _currentRateView; }

private:
    void WriteLetter();
    void Leave();

    Engine::Handle<Engine::Object> _owlOnShelter;
    Engine::Handle<RateView> _currentRateView;
};

} // namespace BookStore
