/*
 * Runs the app's start-up permission flow against a scripted plugin and checks what is asked, what
 * the dialog says and when the app may go on. A test scripts the answers, calls Start, which makes
 * the permission object and lets a second pass, and then reads the success count, the dialog and
 * the plugin's list of requests. An answer has to be scripted before the request it is meant for.
 * A refusal opens the shared permission dialog, whose button asks again or, once asking is no
 * longer possible, leads towards the settings; the camera's explanations use that same dialog.
 */
#include "engine/platform/Permissions.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "store/app/WindowsFixture.h"
#include "store/app/orv/WindowAlert.h"
#include "store/app/permissions/AndroidCheckPermission.h"
#include "store/app/permissions/AndroidPermissions.h"
#include "store/app/permissions/StartupPermissions.h"
#include "store/app/scenes/WindowScreens.h"

#include <string>
#include <vector>

namespace {

using BookStore::AndroidPermissions;
using Engine::Permissions;

constexpr const char* STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

// The start-up windows and the app's permission object, with the plugin's answers scripted before it wakes.
class PermissionsTest : public Testing::WindowsFixture {
protected:
    PermissionsTest() { startup = BookStore::Scenes::MakeStartupWindows(skin); }

    Permissions& Plugin() { return Platform().GetPermissions(); }
    // The success callback captures this fixture, so each object made here adds to the same
    // counter. The second that passes covers the request, its reply and the opening of a dialog,
    // so callers can check the outcome at once.
    AndroidPermissions& Start() {
        AndroidPermissions& made = BookStore::MakeStartupPermissions(startup.permissionDialog, [this] { ++succeeded; });
        Seconds(1);
        return made;
    }
    // Both the window's own flag and its object's active state must agree, so a window marked open
    // on a switched-off object does not count as showing.
    [[nodiscard]] bool DialogShows() const {
        return startup.permissionDialog->isOpen && startup.permissionDialog->GetObject().ActiveSelf();
    }
    [[nodiscard]] std::string DialogHeading() const { return startup.permissionDialog->lblWindowTitle->GetText(); }
    void PressDialogButton() {
        Tap("alert-ok");
        Seconds(1);
    }

    BookStore::Scenes::StartupWindows startup;
    // Runs of the success callback, summed over all calls of Start; a test that calls Start more
    // than once sets it back to zero before each call.
    int succeeded = 0;
};

TEST_F(PermissionsTest, AFirstStartAsksForTheCriticalPermissionsAloneAndGoesOnWithoutADialog) {
    Start();
    EXPECT_EQ(succeeded, 1);
    EXPECT_FALSE(DialogShows());
    ASSERT_EQ(Plugin().Requests().size(), 1U);
    EXPECT_EQ(Plugin().Requests()[0], (std::vector<std::string>{STORAGE, ""}));
    EXPECT_TRUE(Plugin().HasPermission(STORAGE));
}

TEST_F(PermissionsTest, ARefusedCriticalPermissionIsExplainedAndItsButtonAsksAgain) {
    Plugin().Script(STORAGE, Permissions::Answer::Refuse);
    Start();
    EXPECT_EQ(succeeded, 0);
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(DialogHeading(), "Нужен доступ к памяти");
    EXPECT_EQ(startup.permissionDialog->lblOk->GetText(), "Разрешить");

    // The answer changes before the press because the button itself sends the second request: one
    // from Start and one from the button make the two counted below.
    Plugin().Script(STORAGE, Permissions::Answer::Grant);
    PressDialogButton();
    EXPECT_EQ(Plugin().Requests().size(), 2U);
    EXPECT_FALSE(DialogShows());
    EXPECT_EQ(succeeded, 1);
}

TEST_F(PermissionsTest, APermissionRefusedForGoodLeadsToTheQuitDialogAndItsButtonClosesTheApp) {
    Plugin().Script(STORAGE, Permissions::Answer::RefuseForGood);
    Start();
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(DialogHeading(), "Нужен доступ к памяти");
    // This press asks nothing, as the plugin would refuse without showing a question; the dialog
    // stays up with its text changed to the warning that the app will close.
    PressDialogButton();
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(DialogHeading(), "Приложение закроется");
    EXPECT_EQ(startup.permissionDialog->lblTitle->GetText(),
              "Без доступа к памяти книгам негде храниться. Откройте настройки и разрешите его приложению.");
    EXPECT_EQ(Plugin().Requests().size(), 1U) << "a permission that can no longer be asked is not asked";
    EXPECT_EQ(succeeded, 0);
    // The second press opens the settings page and stops the runtime, and two frames are enough
    // for both. The success count stays at zero, so the app never went on.
    Tap("alert-ok");
    Frames(2);
    EXPECT_EQ(Plugin().SettingsOpened(), 1);
    EXPECT_FALSE(Runtime().Running());
    EXPECT_EQ(succeeded, 0);
}

// A reply that says nothing grants nothing: the critical permissions are checked again before the app goes on.
TEST_F(PermissionsTest, AnEmptyOrUnreadableReplyGoesOnOnlyOnceTheCriticalPermissionsAreGranted) {
    for (const char* reply : {"", "{", "[1, 2]", "null", "not json"}) {
        SCOPED_TRACE(reply);
        Plugin().ScriptReply(reply);
        // With storage refused as well, the renewed check finds nothing granted, so each of these
        // replies must end in the dialog and not in success.
        Plugin().Script(STORAGE, Permissions::Answer::Refuse);
        succeeded = 0;
        AndroidPermissions& permissions = Start();
        EXPECT_EQ(succeeded, 0);
        EXPECT_TRUE(DialogShows());
        // The old object has to go before the next pass, since a second one switches itself off
        // while the first is the instance. Hiding the dialog and waiting makes sure that the next
        // pass sees a dialog of its own.
        permissions.GetObject().Destroy();
        startup.permissionDialog->Hide();
        Seconds(1);
    }
    // Granted earlier, an unreadable reply lets the app go on.
    Plugin().Script(STORAGE, Permissions::Answer::Grant);
    // Storage is held before Start runs, and the empty reply reports no grant, so the success
    // counted below can come only from the check of the permission itself.
    Plugin().GrantPermission({STORAGE}, "nobody");
    Plugin().ScriptReply("");
    succeeded = 0;
    Start();
    EXPECT_EQ(succeeded, 1);
    EXPECT_FALSE(DialogShows());
}

TEST_F(PermissionsTest, RepliesAndLookupsFollowThePluginsNames) {
    AndroidPermissions& permissions = Start();
    EXPECT_EQ(AndroidPermissions::NormalizePermissionName("CAMERA"), "android.permission.CAMERA");
    // A short name and its full form find the same entry, and a name that is not among the entries
    // gives null.
    EXPECT_EQ(permissions.getPermission("CAMERA"), permissions.getPermission("android.permission.CAMERA"));
    EXPECT_NE(permissions.getPermission("CAMERA"), nullptr);
    EXPECT_EQ(permissions.getPermission("MICROPHONE"), nullptr);

    struct Case {
        const char* reply;
        int granted; // runs of onGranded
        bool explained;
    };
    // Start was granted storage, so a denial holds the app back only when its list of rejects
    // names that critical permission, here by its short name. A denial without a list, with other
    // permissions in it, or with a string in place of the list still runs the callback once.
    const Case cases[] = {
        {R"({"result":"PERMISSION_GRANTED"})", 1, false},
        {R"({"result":"PERMISSION_DENIED"})", 1, false},
        {R"({"result":"PERMISSION_DENIED","rejects":["android.permission.CAMERA"]})", 1, false},
        {R"({"result":"PERMISSION_DENIED","rejects":["android.permission.BLUETOOTH"]})", 1, false},
        {R"({"result":"PERMISSION_DENIED","rejects":"WRITE_EXTERNAL_STORAGE"})", 1, false},
        {R"({"result":"PERMISSION_DENIED","rejects":["WRITE_EXTERNAL_STORAGE"]})", 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reply);
        int granted = 0;
        permissions.AddSuccessCallback([&granted] { ++granted; });
        permissions.permissionRequestCallbackFirst(test.reply);
        Seconds(1);
        EXPECT_EQ(granted, test.granted);
        EXPECT_EQ(DialogShows(), test.explained);
        // A dialog left open by one row would be taken for the next row's result.
        if (DialogShows()) startup.permissionDialog->Hide();
        Seconds(1);
    }
}

TEST_F(PermissionsTest, TheCameraIsExplainedTwiceThenLeadsToTheSettingsOnceItCanNoLongerBeAsked) {
    AndroidPermissions& permissions = Start();
    auto* camera = permissions.GetObject().GetBehaviour<BookStore::AndroidCheckPermission>();
    ASSERT_NE(camera, nullptr);
    int repeatedRefusals = 0;
    camera->onRepeateCameraDecline = [&repeatedRefusals] { ++repeatedRefusals; };
    Plugin().Script(BookStore::AndroidCheckPermission::CAMERA, Permissions::Answer::Refuse);
    camera->OnCameraDialog(BookStore::AndroidCheckPermission::CAMERA);
    Seconds(1);
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(DialogHeading(), "Нужна камера");
    EXPECT_EQ(startup.permissionDialog->lblTitle->GetText(), "Камера нужна, чтобы сделать фотографию для книги.");

    // From here the camera can no longer be asked. The press sends the second request, whose
    // refusal runs the repeated-decline callback once and changes the dialog's text; the press
    // after it opens the settings.
    Plugin().Script(BookStore::AndroidCheckPermission::CAMERA, Permissions::Answer::RefuseForGood);
    PressDialogButton();
    EXPECT_EQ(repeatedRefusals, 1);
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(startup.permissionDialog->lblTitle->GetText(),
              "Доступ к камере выключен. Его можно включить в настройках устройства.");
    PressDialogButton();
    EXPECT_EQ(Plugin().SettingsOpened(), 1);
    EXPECT_TRUE(Runtime().Running()) << "the camera's settings page leaves the app open";
}

TEST_F(PermissionsTest, ASecondPermissionObjectStandsAside) {
    AndroidPermissions& first = Start();
    // Set before the second object is made, because adding the behaviour is what logs this line.
    // The text has to match the logged spelling.
    log.Expect("AndroidPermissions already instatiate");
    Engine::Object& other = Engine::Object::Create("other");
    auto& second = other.AddBehaviour<AndroidPermissions>();
    EXPECT_FALSE(second.Enabled());
    EXPECT_EQ(AndroidPermissions::Instance(), &first);
    // Still the single request of the first object: the second one switched itself off without
    // asking.
    EXPECT_EQ(Plugin().Requests().size(), 1U);
}

} // namespace
