#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "store/services/StoreSettings.h"

#include <memory>
#include <string>

namespace BookStore {

namespace Structure {
class Data;
}

// An alert that a service asks the app to show. The app's window system translates the terms; `errorText`, when
// set, is a server's error text that it looks up among the errors it knows, shown in place of the message term.
struct ServiceAlert {
    enum class Window {
        ConnectionError, // the connection-error alert
        Info,            // the information alert of the flow controller, one button
    };
    Window window = Window::Info;
    std::string okTerm;
    std::string titleTerm;
    std::string messageTerm;
    std::string errorText;
};

// What the store services need of the app around them, in one place: the server's address and store name, the
// catalogue in use, whether a book or the store is on screen, and the screens that only the app can show, which the
// services ask for through events. The app's flow controller fills it in and listens; without it the services run
// on their own (alerts are logged, nothing is on screen). Single instance, published when it wakes; it lives for the
// whole run beside the services.
class StoreHost final : public Engine::Behaviour {
public:
    [[nodiscard]] static StoreHost* Instance();

    // Read when the services initialise; set it before they start.
    StoreSettings settings = StoreSettings::FromEnvironment();
    [[nodiscard]] const std::string& Url() const { return settings.server; }
    [[nodiscard]] const std::string& StoreName() const { return settings.storeName; }

    // The catalogue in use; none until the first one arrives.
    std::shared_ptr<Structure::Data> data;

    // Kept current by the app.
    bool bookOpen = false;   // a book is open in the player
    bool storeShown = false; // the store's root screen exists
    bool alertOpen = false;  // one of the app's alerts is open; onAlertClosed follows when it closes

    // Raised by the services.
    Engine::Event<const ServiceAlert&> onAlert;
    Engine::Event<> onNeedToUpdate; // the server wants a newer app: the update alert
    Engine::Event<> onRatePopup;    // a rating prompt is due: the rate popup
    // Raised by the app when its open alert has closed.
    Engine::Event<> onAlertClosed;

    // Raises onAlert, or logs the alert's terms when the app does not listen.
    void ShowAlert(const ServiceAlert& alert);

    void Awake() override;

private:
    static inline Engine::Handle<StoreHost> instance;
};

} // namespace BookStore
