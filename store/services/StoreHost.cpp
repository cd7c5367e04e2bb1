/*
 * Publishes the host instance and passes service alerts to the app's listeners, falling back to a
 * log line when nobody is subscribed.
 */
#include "store/services/StoreHost.h"

#include "engine/core/Log.h"

namespace BookStore {

StoreHost* StoreHost::Instance() {
    return instance.Get();
}

void StoreHost::Awake() {
    instance = this;
}

void StoreHost::ShowAlert(const ServiceAlert& alert) {
    if (onAlert.Count() == 0) {
        Engine::Log::Info("Alert: {} {} {}", alert.titleTerm, alert.messageTerm, alert.errorText);
        return;
    }
    onAlert.Invoke(alert);
}

} // namespace BookStore
