/*
 * Switches a rate view's whole object on and off, and picks the store question by an exact match
 * with "Android", so other platforms get the App Store wording.
 */
#include "store/app/popups/RateView.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

namespace BookStore {

void RateView::Show() {
    GetObject().SetActive(true);
}

void RateView::Hide() {
    GetObject().SetActive(false);
}

void RateUsText::OnEnable() {
    if (!rateUsText) return;
    const bool android = Engine::Runtime::Current().GetPlatform().Device().platform == "Android";
    rateUsText->SetText(android ? ANDROID_QUESTION : OTHER_QUESTION);
}

} // namespace BookStore
