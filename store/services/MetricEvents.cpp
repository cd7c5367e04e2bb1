/*
 * Queues usage events through the user preferences and remembers the one-time ones as keys in the
 * same store. A key's presence is the mark: the code tests HasKey first, and a new mark is
 * followed by setting dirty and calling Save. StartBookStore moves one milestone further per call,
 * while BookClick and SendDeviceInfo handle their own marks. The UserPreferences instance must
 * exist before any method here is called, because User() dereferences it directly.
 */
#include "store/services/MetricEvents.h"

#include "engine/core/Runtime.h"
#include "engine/platform/Platform.h"
#include "store/services/UserPreferences.h"
#include "store/services/structure/Book.h"

#include <fmt/format.h>
#include <memory>

namespace BookStore {
namespace {

// These strings are the stored key names, spelling included. Changing one would orphan the marks
// already saved, and the milestone would be reported again.
constexpr const char* KEY_FIRST_START = "first_start_mertic";
constexpr const char* KEY_SECOND_START = "second_start_mertic";
constexpr const char* KEY_FIRST_BOOK = "first_book_click";
constexpr const char* KEY_SYSTEM_INFO = "SystemInfoEvent";
// What the Linux build reports of its graphics interface.
constexpr const char* GRAPHICS_TYPE = "OpenGLES3";

UserPreferences& User() {
    return *UserPreferences::Instance();
}

void Mark(const char* key) {
    Prefs::Data& prefs = User().prefs();
    // An existing mark is kept, so the stored day remains that of the first call.
    if (prefs.HasKey(key)) return;
    prefs.Set(key, UserPreferences::DayOfYearNow());
    prefs.dirty = true;
    User().Save();
}

} // namespace

bool MetricEvents::FirstStarted() const {
    return User().prefs().HasKey(KEY_FIRST_START);
}

void MetricEvents::SetFirstStarted(bool value) {
    // False is ignored, so a mark cannot be cleared through this setter.
    if (value) Mark(KEY_FIRST_START);
}

bool MetricEvents::SecondStarted() const {
    return User().prefs().HasKey(KEY_SECOND_START);
}

void MetricEvents::SetSecondStarted(bool value) {
    if (value) Mark(KEY_SECOND_START);
}

void MetricEvents::StartBookStore() {
    // One call reports at most one start: the first call marks the first start, the next one the
    // second, and later calls do nothing.
    if (!FirstStarted()) {
        SetFirstStarted(true);
        User().SendEvent("app/first_start");
    } else if (!SecondStarted()) {
        SetSecondStarted(true);
        User().SendEvent("app/second_start");
        const Prefs::Data& prefs = User().prefs();
        // The defaults differ (-1 and -2), so two missing values never compare equal. If both
        // marks hold day 120, the extra event is sent.
        if (prefs.Get<std::int32_t>(KEY_FIRST_START, -1) == prefs.Get<std::int32_t>(KEY_SECOND_START, -2))
            User().SendEvent("app/second_start_in_day");
    }
}

void MetricEvents::BookClick(const Structure::Book& data) {
    Prefs::Data& prefs = User().prefs();
    // The first tap produces both events, "book/click_first" and "book/click"; later taps produce
    // only the second.
    if (!prefs.HasKey(KEY_FIRST_BOOK)) {
        prefs.Set(KEY_FIRST_BOOK, data.key);
        User().SetEvent("book/click_first", data.key);
        prefs.dirty = true;
        User().Save();
    }
    User().SetEvent("book/click", data.key);
}

void MetricEvents::Mobile_Register(bool oldUser) {
    auto params = std::make_shared<DataTree::Map>();
    params->Set("value", oldUser);
    User().SendEvent("user/zel_updated", params);
}

void MetricEvents::SendDeviceInfo() {
    Prefs::Data& prefs = User().prefs();
    if (prefs.HasKey(KEY_SYSTEM_INFO)) return;
    const Engine::Platform& platform = Engine::Runtime::Current().GetPlatform();
    const Engine::DeviceInfo device = platform.Device();
    const glm::ivec2 screen = platform.ScreenSize();
    auto params = std::make_shared<DataTree::Map>();
    params->Set("operatingSystem", device.operatingSystem);
    params->Set("deviceType", device.deviceType);
    params->Set("deviceName", device.model);
    params->Set("deviceModel", device.model);
    params->Set("deviceUniqueIdentifier", device.uniqueId);
    params->Set("graphicsDeviceType", GRAPHICS_TYPE);
    // What the system does not tell is left out rather than sent as a made-up zero or empty text: a GL driver
    // gives no device or vendor number and no memory size.
    const auto setKnown = [&params](const char* key, const std::string& value) {
        if (!value.empty()) params->Set(key, value);
    };
    setKnown("graphicsDeviceName", device.graphicsName);
    setKnown("graphicsDeviceVendor", device.graphicsVendor);
    setKnown("graphicsDeviceVersion", device.graphicsVersion);
    setKnown("processorType", device.processorType);
    if (device.processorCount > 0) params->Set("processorCount", device.processorCount);
    if (device.systemMemoryMb > 0) params->Set("systemMemorySize", device.systemMemoryMb);
    // Width and height go out as one text, for example "1080/2400".
    params->Set("Screen", fmt::format("{}/{}", screen.x, screen.y));
    User().SendEvent("SystemInfo", params);
    // The mark is set after the event has been handed over, so an earlier exit would leave the
    // description to be sent at a later call.
    prefs.Set(KEY_SYSTEM_INFO, true);
    prefs.dirty = true;
    User().Save();
}

} // namespace BookStore
