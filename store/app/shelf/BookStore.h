#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "store/app/StoreFlow.h"

#include <functional>
#include <memory>

namespace Engine::UI {
class Canvas;
}

namespace BookStore {

namespace Structure {
class Data;
}
namespace Orv {
class CoversData;
}
namespace Misc {
class BackgroundMusic;
}
class BooksZel;
class Tabs;

// The store scene's root: the references its screens share (cover cache, canvas, shelf, catalogue, the way back to
// the flow controller) and the start-up chain that runs once per store scene load: the shelf is built half a second
// after the root wakes, the overlay ends half a second later with the login reminder and the version metrics, and
// the rating prompt is considered a second after that. Single instance while the store scene is loaded.
class BookStore final : public Engine::Behaviour {
public:
    // Seconds between the steps of the start-up chain.
    static constexpr float SHELF_DELAY = 0.5F;
    static constexpr float READY_DELAY = 0.5F;
    static constexpr float RATE_DELAY = 1.0F;

    [[nodiscard]] static BookStore* Instance() { return instance.Get(); }

    Engine::Handle<Orv::CoversData> coversData;
    // The rectangle against which book items test whether they are on screen.
    Engine::Handle<Engine::UI::Canvas> canvas;
    Engine::Handle<Tabs> tabs;
    Engine::Handle<BooksZel> booksZelView;
    // The store's music, started when the root wakes; may be none.
    Engine::Handle<Misc::BackgroundMusic> backgroundMusic;
    StoreFlow flow;
    // The catalogue in use, taken from the store host when the root wakes.
    std::shared_ptr<Structure::Data> data;

    // Registers the device user under the spinner; `onComplete` gets the success flag.
    void MobileRegistr(std::function<void(bool)> onComplete);
    // The login reminder, while the user preferences allow one more; its OK opens the settings behind the gate.
    void ShowMessage();
    // The migration event and the version events of a registered user, recorded once per change.
    void VersionMetrics();

    void Awake() override;
    void OnDestroy() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void BuildShelf();
    void StoreReady();
    void OfferRating();
    // The services found a rating prompt due: the store's rate popup, once no other window is open.
    void ShowRatePopup();
    Engine::Routine ShowRatePopupWhenClear();

    Engine::Connection rateConnection_;

    static inline Engine::Handle<BookStore> instance;
};

} // namespace BookStore
