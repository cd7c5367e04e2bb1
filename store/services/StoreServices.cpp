#include "store/services/StoreServices.h"

#include "engine/core/Object.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/LogOutputHandler.h"
#include "store/services/Preferences.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

namespace BookStore {

void StoreServices::AddTo(Engine::Object& object, const StoreSettings& settings) {
    // The host must hold the settings before anything reads them; a new object wakes each behaviour as it is
    // added, so the settings go in before the services are added.
    const bool active = object.ActiveSelf();
    object.SetActive(false);
    object.AddBehaviour<StoreHost>().settings = settings;
    object.AddBehaviour<Preferences>();
    object.AddBehaviour<UserPreferences>();
    object.AddBehaviour<AssetsManager>();
    object.AddBehaviour<BooksDownloadManager>();
    object.AddBehaviour<AccountManager>();
    object.AddBehaviour<LogOutputHandler>();
    object.SetActive(active);
}

} // namespace BookStore
