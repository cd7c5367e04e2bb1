/*
 * Checks the settings kept for the user and for the device: the identifier, the language, the
 * volume, the badge, the login reminder, the dates shown and what outlives a restart. Most tests
 * change a value through one of the two singletons, then read it back and count the change events
 * raised on the way. Time comes from the platform object, so a test moves the clock by hand
 * instead of waiting. The time zone test builds a runtime of its own, because the offset is given
 * when the platform is made.
 */
#include "store/services/Preferences.h"

#include "StoreFixture.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <gtest/gtest.h>

using BookStore::Preferences;
using BookStore::UserPreferences;

namespace {

class PreferencesTest : public Testing::StoreFixture {
protected:
    PreferencesTest() { Start(); }

    // The instance is looked up on each call, so the same expression can be used before and after
    // Restart().
    UserPreferences& User() { return *UserPreferences::Instance(); }
    Preferences& Device() { return *Preferences::Instance(); }
};

TEST_F(PreferencesTest, TheDeviceIdIsARandomGuidKeptForGood) {
    const std::string id = User().GetDeviceID();
    // 32 hexadecimal digits and 4 hyphens make 36 characters; the one at index 14 is the version
    // digit, which is 4 for a random GUID.
    EXPECT_EQ(id.size(), 36U);
    EXPECT_EQ(id[8], '-');
    EXPECT_EQ(id[14], '4') << "a random GUID";
    EXPECT_EQ(User().GetDeviceID(), id);
    // The comparison before this could be met from memory; the one after it needs the identifier
    // to have been saved.
    Restart();
    EXPECT_EQ(User().GetDeviceID(), id);
}

TEST_F(PreferencesTest, TheLanguageIsAlwaysRussian) {
    int changes = 0;
    const Engine::Connection changed(User().onLanguageChange, [&] { ++changes; });
    // "en" differs from the "ru" held, so the event fires, yet "ru" is what is kept. The second
    // "en" therefore differs again and makes 2, while "ru" matches and leaves the count at 2.
    User().SetLanguage("en");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(User().Language(), "ru");
    EXPECT_EQ(Prefs::Get<std::string>("language", std::string()), "ru");
    User().SetLanguage("en");
    EXPECT_EQ(changes, 2) << "compared with the language held, which is ru";
    User().SetLanguage("ru");
    EXPECT_EQ(changes, 2);
}

TEST_F(PreferencesTest, VolumesAreClampedAndTheBadgeStopsAt99) {
    int changes = 0;
    const Engine::Connection changed(Device().onAudioVolumeChange, [&] { ++changes; });
    Device().SetMusicVolume(1.5f);
    EXPECT_EQ(Device().MusicVolume(), 1.0f);
    EXPECT_EQ(changes, 1);
    // The volume held is already 1.0 after the clamping, so setting it again raises no event.
    Device().SetMusicVolume(1.0f);
    EXPECT_EQ(changes, 1);

    Frames(1); // the device settings listen to the queue from their start on
    // A book arriving while the reader is in a book counts; one arriving on the shelf does not.
    const auto book = std::make_shared<BookStore::Structure::Book>();
    // The event is raised by hand with an empty book, so the badge is tested without a download.
    BookStore::BooksDownloadManager::Instance()->OnBookDownloaded.Invoke(book);
    EXPECT_EQ(Device().BadgeCount(), 1);
    BookStore::StoreHost::Instance()->storeShown = true;
    BookStore::BooksDownloadManager::Instance()->OnBookDownloaded.Invoke(book);
    EXPECT_EQ(Device().BadgeCount(), 1);
    // Without this the last arrival would not be counted at all, and a badge still at 99 would
    // prove nothing about the limit.
    BookStore::StoreHost::Instance()->storeShown = false;
    Device().SetBadgeCount(99);
    BookStore::BooksDownloadManager::Instance()->OnBookDownloaded.Invoke(book);
    EXPECT_EQ(Device().BadgeCount(), 99);
}

TEST_F(PreferencesTest, TheLoginReminderComesOnceADayAtMostThreeTimes) {
    // Set once for the whole test, so only the day and the number of reminders used differ between
    // the questions.
    User().isStartFromBook = true;
    const std::int64_t day = 24 * 3600;
    for (int reminder = 0; reminder < 3; ++reminder) {
        ASSERT_TRUE(User().CanShowAlertLogin()) << reminder;
        User().UseLoginAlert();
        EXPECT_FALSE(User().CanShowAlertLogin()) << "not again on the same day";
        Platform().SetUnixTime(Platform().UnixTime() + day);
    }
    // The loop has moved the clock on by a day after the third reminder too, so it is the count
    // that refuses here and not the date.
    EXPECT_FALSE(User().CanShowAlertLogin()) << "never a fourth time";
}

TEST_F(PreferencesTest, ClocksCountTheLocalWallClock) {
    EXPECT_EQ(UserPreferences::DateString(0), "1 Января 1970 года");
    EXPECT_EQ(UserPreferences::DateString(1'609'804'800), "5 Января 2021 года");
    // 2000 is divisible by 400, so it is a leap year although it ends a century.
    EXPECT_EQ(UserPreferences::DateString(951'782'400), "29 Февраля 2000 года");
    const std::int32_t utc = UserPreferences::UnixTimeNow();
    // Equal because the clock here has no offset from UTC; with an offset the two differ by it.
    EXPECT_EQ(utc, Platform().UnixTime());
    // The text before the slash is kept without its trailing space. A slash in first place, or
    // none, leaves the text as it is.
    EXPECT_EQ(UserPreferences::OperationSystemInfo("Android OS 10 / API-29"), "Android OS 10");
    EXPECT_EQ(UserPreferences::OperationSystemInfo("/x"), "/x");
    EXPECT_EQ(UserPreferences::OperationSystemInfo("Linux"), "Linux");
}

TEST(ClocksInAnotherTimeZone, CountLocalTimeAsIfItWereUtc) {
    // Declared before the runtime, and so destroyed after it, which keeps the watch in place while
    // the runtime shuts down.
    Testing::LogWatch log;
    Engine::HeadlessPlatform::Settings settings;
    settings.utcOffset = 3 * 3600;
    settings.graphics = false;
    Engine::Runtime runtime(std::make_unique<Engine::HeadlessPlatform>(settings));
    EXPECT_EQ(UserPreferences::UnixTimeNow(), settings.unixTime + settings.utcOffset);
    EXPECT_EQ(UserPreferences::DateString(0), "1 Января 1970 года");
}

TEST_F(PreferencesTest, SavedStateSurvivesARestart) {
    User().SetUserID("1001@ab");
    User().SetSession(4);
    User().SetEvent("book/open", "bear");
    Restart();
    EXPECT_EQ(User().UserID(), "1001@ab");
    EXPECT_EQ(User().Session(), 4);
    const auto batch = User().GetSyncEvents();
    bool found = false;
    // The batch may hold other events, so it is searched rather than compared whole; `found ||`
    // keeps an earlier hit.
    for (const auto& [key, event] : *batch)
        found = found ||
                HashtableExtensions::Get<std::string>(**event.If<DataTree::MapPtr>(), "book", std::string()) == "bear";
    EXPECT_TRUE(found);
}

} // namespace
