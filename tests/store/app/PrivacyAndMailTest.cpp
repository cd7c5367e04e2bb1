/*
 * Checks the privacy alert with its links, the support mail's link and a few small helpers for
 * colours, day counts, time and the network. The privacy tests build the store's windows with
 * consent kept in the fixture, tap through them and compare the open windows and the addresses
 * handed to the platform. Online, a link must pass the parent gate before the browser opens;
 * offline, a packed text is shown instead. Waits of 0.7 seconds after taps let the windows finish
 * opening or closing before they are read.
 */
#include "store/app/Mail.h"
#include "store/app/WindowsFixture.h"
#include "store/app/orv/Misc.h"
#include "store/app/orv/ParentGate.h"
#include "store/app/orv/WindowsController.h"
#include "store/app/scenes/WindowScreens.h"

#include <string>
#include <vector>

namespace {

constexpr const char* TERMS = "https://example.org/terms";
constexpr const char* POLICY = "https://example.org/privacy";

class PrivacyTest : public Testing::WindowsFixture {
protected:
    void Start() {
        store = BookStore::Scenes::MakeStoreWindows(
            skin, {.links = {.supportMail = "help@example.org", .termsOfUse = TERMS, .privacyPolicy = POLICY},
                   .consent = {.accepted = [this] { return accepted; }, .accept = [this] { accepted = true; }}});
        Seconds(0.7F);
    }
    // Reads the digits that the gate expects from the gate itself and taps them in order. They are
    // copied first, so a change to the gate's own digits during the taps does not disturb the
    // loop.
    void PassGate() {
        const auto digits = store.controller->parentGate->rnd;
        for (const int digit : digits)
            Tap("digit-" + std::to_string(digit));
        Seconds(0.7F);
    }

    BookStore::Scenes::StoreWindows store;
    // Stands for the stored consent. It belongs to the fixture and not to the windows, so it
    // outlives them and a second Start sees the earlier answer.
    bool accepted = false;
};

TEST_F(PrivacyTest, AsksUntilAcceptedOnce) {
    Start();
    EXPECT_EQ(Open(), std::vector<std::string>{"privacy-alert"});
    Tap("privacy-accept");
    Seconds(0.7F);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(Open().empty());
    // Tearing the windows down and building them anew plays the part of a second launch; with
    // consent already given, no alert may open.
    store.root->Destroy();
    Frames(1);
    Start();
    EXPECT_TRUE(Open().empty());
}

TEST_F(PrivacyTest, OnlineLinksOpenInTheBrowserOnlyBehindTheGate) {
    Start();
    Tap("privacy-terms");
    Seconds(0.7F);
    EXPECT_EQ(Open(), (std::vector<std::string>{"privacy-alert", "parent-gate"}));
    EXPECT_TRUE(Platform().OpenedUrls().empty());
    // Closing the gate drops the link that waited behind it. The later list holds the policy
    // alone, so the abandoned terms did not open after all.
    Tap("gate-close");
    Seconds(0.7F);
    EXPECT_TRUE(Platform().OpenedUrls().empty());

    Tap("privacy-policy");
    Seconds(0.7F);
    PassGate();
    EXPECT_EQ(Platform().OpenedUrls(), std::vector<std::string>{POLICY});
    EXPECT_EQ(Open(), std::vector<std::string>{"privacy-alert"});
    // Reading the policy is not consent, so the alert is still open and nothing is accepted.
    EXPECT_FALSE(accepted);
}

TEST_F(PrivacyTest, OfflineLinksShowThePackedTextsWithoutTheGate) {
    // The network is off before the windows are built, and it is this state that sends the links
    // to the packed texts.
    Platform().SetReachable(false);
    Start();
    Tap("privacy-terms");
    Seconds(0.7F);
    EXPECT_EQ(Open(), (std::vector<std::string>{"privacy-alert", "terms-view"}));
    Tap("terms-view-close");
    Seconds(0.7F);
    Tap("privacy-policy");
    Seconds(0.7F);
    EXPECT_EQ(Open(), (std::vector<std::string>{"privacy-alert", "policy-view"}));
    EXPECT_TRUE(Platform().OpenedUrls().empty());
}

using MailTest = Testing::WindowsFixture;

TEST_F(MailTest, SupportMailCarriesItsLinesEscaped) {
    const BookStore::Mail::Sender sender{
        .supportAddress = "help@example.org", .userId = "u-42", .appVersion = "1", .systemInfo = "Android 13"};
    ASSERT_TRUE(BookStore::Mail::OpenContactUs(sender));
    ASSERT_EQ(Platform().OpenedUrls().size(), 1U);
    const std::string& link = Platform().OpenedUrls()[0];
    // The expected text is UTF-8 with its bytes percent-escaped, a space as %20 and a line break
    // as %0A. Only the start and the end of the link are compared.
    const std::string body = "%D0%9D%D0%BE%D0%BC%D0%B5%D1%80%20%D0%BF%D0%BE%D0%BB%D1%8C%D0%B7%D0%BE%D0%B2%D0%B0%D1%82"
                             "%D0%B5%D0%BB%D1%8F%3A%20u-42%0A";
    EXPECT_TRUE(link.starts_with("mailto:help@example.org?subject=Storyshelf&body=" + body)) << link;
    EXPECT_TRUE(link.ends_with("%3A%201%20%28Android%2013%29%0A")) << link;
    // A sender with no fields set is refused, and the count below stays at one because no link was
    // opened for it.
    EXPECT_FALSE(BookStore::Mail::OpenContactUs({}));
    EXPECT_EQ(Platform().OpenedUrls().size(), 1U);

    BookStore::MailMessage message;
    message.SetEmail("a@b.c");
    message.SetSubject("a&b=c?");
    message.SetBody("x\ny");
    // The marks that would split a link are escaped inside a value: & becomes %26, = becomes %3D
    // and ? becomes %3F. Left as they are, they could end the subject early or start another
    // field. The address keeps its @.
    EXPECT_EQ(message.ToString(), "mailto:a@b.c?subject=a%26b%3Dc%3F&body=x%0Ay");
}

using MiscTest = Testing::WindowsFixture;

TEST_F(MiscTest, ColoursDaysAndTheNetwork) {
    using BookStore::Orv::Misc;
    const Engine::Color32 orange{255, 128, 0, 255};
    EXPECT_EQ(Misc::HexToColor("FF8000"), orange);
    EXPECT_EQ(Misc::HexToColor("ff8000"), orange);
    EXPECT_EQ(Misc::ColorToHex(orange), "FF8000");
    // Too few digits or a character outside the hexadecimal range gives no colour at all, not a
    // partly read one.
    EXPECT_FALSE(Misc::HexToColor("FF80"));
    EXPECT_FALSE(Misc::HexToColor("FF80G0"));

    EXPECT_EQ(Misc::GetDaysString(1, 0), "1 день");
    EXPECT_EQ(Misc::GetDaysString(3, 0), "3 дня");
    EXPECT_EQ(Misc::GetDaysString(5, 0), "5 дней");
    EXPECT_EQ(Misc::GetDaysString(0, 0), "0 дней");
    // A size other than zero wraps the number alone in a size tag and leaves the word outside it;
    // zero gives plain text.
    EXPECT_EQ(Misc::GetDaysString(21, 40), "<size=40>21</size> дней");

    EXPECT_EQ(Misc::UnixTime(DataTree::DateTime::FromUnixSeconds(86'400)), 86'400);
    Platform().SetUnixTime(1'700'000'000);
    EXPECT_EQ(Misc::UnixTimeNow(), 1'700'000'000 + Platform().UtcOffset()) << "the local clock's reading";
    EXPECT_EQ(Misc::GetSDKInt(), Platform().Device().apiLevel);
    EXPECT_TRUE(Misc::InternetAvailable());
    // The answer follows the platform at each call, so a dropped connection shows at once.
    Platform().SetReachable(false);
    EXPECT_FALSE(Misc::InternetAvailable());
}

} // namespace
