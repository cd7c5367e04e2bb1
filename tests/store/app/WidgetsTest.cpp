/*
 * Drives the store's small UI behaviours, its rectangle helpers and its background music through
 * the fixture's frames, then reads the results back from labels, transforms, audio voices and
 * rendered pixels. Every test starts with a root screen of its own; visible parts are made under
 * it and wired to the behaviour by handles. What works over time is checked after frames or
 * seconds have run, while direct setters are read at once. The wiring comes before the first frame
 * that needs it, so moving a frame step upwards changes what a test sees.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/localization/Localization.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/layout/LayoutElement.h"
#include "store/app/WindowsFixture.h"
#include "store/app/misc/BackgroundMusic.h"
#include "store/app/misc/ProgressBar.h"
#include "store/app/widgets/CustomProgressBar.h"
#include "store/app/widgets/LanguageSwitches.h"
#include "store/app/widgets/LayoutMinSizeToTextSize.h"
#include "store/app/widgets/ProgressBar.h"
#include "store/app/widgets/RectExtensions.h"
#include "store/app/widgets/ScreenAdapters.h"
#include "store/app/widgets/ScreenCaptureBlur.h"

#include <cmath>

namespace {

namespace Build = Engine::UI::Build;
using Engine::Object;

// Compares red, green and blue, each within the tolerance on either side; alpha plays no part.
// With a tolerance of 6, a red of 249 still matches 255 and 248 does not.
bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class WidgetsTest : public Testing::WindowsFixture {
protected:
    // Base classes are built before members, so the inherited skin is ready when the root screen
    // is made from it.
    WidgetsTest() : screen(Build::Make(nullptr, skin, Build::Screen{.name = "widgets"})) {}

    // The offset counts from the middle of the screen, so boxes made without one lie on top of
    // each other. That is harmless while a test reads their transforms, but matters where it reads
    // pixels or taps.
    Object& Box(const std::string& name, glm::vec2 size, glm::vec2 offset = {}) {
        return Build::MakeObject(&screen, name, Build::Centre(size, offset), {});
    }

    Object& screen;
};

// The bar's width runs evenly from minWidth to the background's width: half way is 80 + (1000 -
// 80) * 0.5 = 540. Input outside 0 to 1 is clamped before it is stored, so 1.5 reads back as 1 and
// -2 as 0.
TEST_F(WidgetsTest, ProgressDisplaysClampAndShowTheirPercent) {
    Object& background = Box("background", {1000, 100});
    Object& bar = Build::MakeObject(&background, "bar", Build::Pin({0, 0.5F}, {0, 100}), {});
    // With the pivot on its left edge the bar grows to the right only, from the background's left
    // end.
    Engine::UI::RectTransform::Of(bar).SetPivot({0, 0.5F});
    Object& label = Build::Label{.name = "percent", .place = Build::Centre({400, 100}), .text = ""}.Make(&screen, skin);
    auto& linear = screen.AddBehaviour<BookStore::UI::CustomProgressBar>();
    linear.bgTransform = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(background));
    linear.progressTransform = Engine::Handle<Engine::UI::RectTransform>(&Engine::UI::RectTransform::Of(bar));
    linear.text = Engine::Handle<Engine::UI::Text>(label.GetBehaviour<Engine::UI::Text>());
    linear.minWidth = 80;
    Frames(1);
    struct Case {
        float set, stored, width;
        const char* text;
    };
    for (const Case test :
         {Case{0, 0, 80, "0%"}, Case{0.5F, 0.5F, 540, "50%"}, Case{1.5F, 1, 1000, "100%"}, Case{-2, 0, 80, "0%"}}) {
        linear.SetProgress(test.set);
        Frames(1);
        EXPECT_FLOAT_EQ(linear.Progress(), test.stored);
        EXPECT_NEAR(RectExtensions::GetWidth(Engine::UI::RectTransform::Of(bar)), test.width, 1e-3);
        // Progress may change the width alone; the height must stay as built.
        EXPECT_NEAR(RectExtensions::GetHeight(Engine::UI::RectTransform::Of(bar)), 100, 1e-3);
        EXPECT_EQ(linear.text->GetText(), test.text);
    }

    Object& ring = Build::Picture{.name = "ring", .place = Build::Centre({200, 200})}.Make(&screen, skin);
    auto& circle = ring.AddBehaviour<BookStore::UI::CustomProgressBarCircle>();
    circle.fill = Engine::Handle<Engine::UI::Image>(ring.GetBehaviour<Engine::UI::Image>());
    // The ring writes into the bar's label, so the bar must not be set again before the ring's
    // text is read.
    circle.text = linear.text;
    circle.SetProgress(1);
    // The ring's number stops at 99 even when its fill is complete. The size tag and the trailing
    // space are part of the text and are compared exactly.
    EXPECT_EQ(circle.text->GetText(), "99<size=45>%</size> ");
    EXPECT_FLOAT_EQ(circle.fill->FillAmount(), 1);
    // Half a percent reads as 0 and is not rounded up to 1.
    circle.SetProgress(0.005F);
    EXPECT_EQ(circle.text->GetText(), "0<size=45>%</size> ");
}

// The number and the slider part ways at the low end: a progress of 0.05 is written as 5% while
// the slider stands at its floor of 0.1. Above the floor, as at 0.8, the two agree.
TEST_F(WidgetsTest, TheSliderBarGlidesAndNeverShowsLessThanItsMinimum) {
    Object& object = Box("slider", {800, 100});
    auto& slider = object.AddBehaviour<Engine::UI::Slider>();
    Object& label = Build::Label{.name = "percent", .place = Build::Centre({400, 100}), .text = ""}.Make(&screen, skin);
    auto& bar = object.AddBehaviour<BookStore::Misc::ProgressBar>();
    bar.progressSlider = Engine::Handle<Engine::UI::Slider>(&slider);
    bar.progressText = Engine::Handle<Engine::UI::Text>(label.GetBehaviour<Engine::UI::Text>());
    int done = 0;
    // The glide lasts half a second. At 0.25 s the value must lie strictly between 0 and 0.05 with
    // the callback not yet run; at 0.75 s the callback must have run exactly once.
    bar.SetProgress(0.05F, [&done] { ++done; }, 0.5F);
    Seconds(0.25F);
    EXPECT_EQ(done, 0);
    EXPECT_GT(bar.progress, 0);
    EXPECT_LT(bar.progress, 0.05F);
    Seconds(0.5F);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bar.progressText->GetText(), "5%");
    EXPECT_FLOAT_EQ(slider.Value(), 0.1F);
    // A null callback is a valid request; the glide still runs to its end.
    bar.SetProgress(0.8F, nullptr, 0.5F);
    Seconds(1);
    EXPECT_EQ(bar.progressText->GetText(), "80%");
    EXPECT_FLOAT_EQ(slider.Value(), 0.8F);
}

TEST_F(WidgetsTest, MusicFadesInFromSilenceEvenWhenPlayingAndStopsAfterItsFadeOut) {
    Object& object = Engine::Object::Create("music");
    // Waking the object is what starts the music, so the clip is set while it is still inactive;
    // woken first, it would have no clip to play.
    object.SetActive(false);
    auto& music = object.AddBehaviour<BookStore::Misc::BackgroundMusic>();
    music.audioClip = Runtime().Assets().Load<Engine::AudioClip>("sounds/music/shelf");
    ASSERT_NE(music.audioClip, nullptr);
    object.SetActive(true);
    ASSERT_TRUE(music.audioSource);
    EXPECT_TRUE(music.audioSource->IsPlaying());
    EXPECT_TRUE(music.audioSource->Voice().Loop());
    Seconds(0.6F);
    EXPECT_FLOAT_EQ(music.volume, 1);
    music.Play();
    Frames(3);
    EXPECT_LT(music.volume, 0.2F) << "a second play fades in again from silence";
    // Comparing the voice with the field shows that the fade reaches the sound itself and not just
    // the stored number.
    EXPECT_NEAR(music.audioSource->Voice().Volume(), music.volume, 1e-4);
    Seconds(0.6F);
    // The source has to outlive the call: it still plays 0.25 s into the fade and has stopped by
    // 0.55 s, when the volume is 0. Stopping it at once would cut the sound off.
    music.Stop();
    Seconds(0.25F);
    EXPECT_TRUE(music.audioSource->IsPlaying());
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(music.volume, 0);
    EXPECT_FALSE(music.audioSource->IsPlaying());
}

TEST_F(WidgetsTest, RectanglesKeepTheirPivotAndCornersGoWhereTheyAreSent) {
    Object& centred = Box("centred", {100, 50});
    auto& rect = Engine::UI::RectTransform::Of(centred);
    // Growing from 100 x 50 about the centre puts the lower left corner at half the new size,
    // (-200 / 2, -150 / 2).
    RectExtensions::SetSize(rect, {200, 150});
    Frames(1);
    EXPECT_EQ(RectExtensions::GetSize(rect), glm::vec2(200, 150));
    EXPECT_EQ(rect.OffsetMin(), glm::vec2(-100, -75)) << "a centred pivot grows both ways";

    Object& corner = Box("corner", {100, 50});
    auto& low = Engine::UI::RectTransform::Of(corner);
    // The corner is noted only after this call, because offsets are measured from the anchors and
    // a change of anchors can change them too.
    RectExtensions::SetPivotAndAnchors(low, {0, 0});
    const glm::vec2 before = low.OffsetMin();
    RectExtensions::SetWidth(low, 300);
    EXPECT_EQ(low.OffsetMin(), before) << "a corner pivot grows only up and to the right";
    EXPECT_FLOAT_EQ(RectExtensions::GetWidth(low), 300);

    RectExtensions::SetPivotAndAnchors(rect, {0.5F, 0.5F});
    // The depth of 7 is a marker: the corner setters may write x and y only, so it must survive
    // all of them.
    corner.GetTransform().SetLocalPosition({0, 0, 7});
    // In a 300 x 50 rectangle this pivot lies 75 from the left edge and 25 from the bottom.
    // Sending the left bottom corner to (10, 20) therefore puts the pivot at (85, 45), and sending
    // the right top corner there puts it at (-215, -5).
    RectExtensions::SetPivotAndAnchors(low, {0.25F, 0.5F});
    RectExtensions::SetLeftBottomPosition(low, {10, 20});
    EXPECT_EQ(corner.GetTransform().LocalPosition(), glm::vec3(10 + 0.25F * 300, 20 + 0.5F * 50, 7));
    RectExtensions::SetRightTopPosition(low, {10, 20});
    EXPECT_EQ(corner.GetTransform().LocalPosition(), glm::vec3(10 - 0.75F * 300, 20 - 0.5F * 50, 7));
    // With the corner sent to the origin, the position is just the pivot's distance from that
    // corner.
    RectExtensions::SetLeftTopPosition(low, {0, 0});
    EXPECT_EQ(corner.GetTransform().LocalPosition(), glm::vec3(75, -25, 7));
    RectExtensions::SetRightBottomPosition(low, {0, 0});
    EXPECT_EQ(corner.GetTransform().LocalPosition(), glm::vec3(-225, 25, 7));
    // Three different factors, so that an axis left out of the reset would show.
    corner.GetTransform().SetLocalScale({2, 3, 4});
    RectExtensions::SetDefaultScale(low);
    EXPECT_EQ(corner.GetTransform().LocalScale(), glm::vec3(1));
}

TEST_F(WidgetsTest, ScreenAdaptersFollowTheScreensShape) {
    // Used without an object, since the calculation needs only the size passed in.
    BookStore::ScaleByScreenRatio ratio;
    struct Case {
        glm::vec2 screen;
        float scale;
    };
    // A 16:9 screen keeps scale 1. The narrower 4:3 gives 1.2 and a square one no more than that,
    // while the wider 2:1 gives 1.1.
    for (const Case test :
         {Case{{1600, 900}, 1}, Case{{1024, 768}, 1.2F}, Case{{2000, 1000}, 1.1F}, Case{{1000, 1000}, 1.2F}}) {
        EXPECT_NEAR(ratio.ScaleFor(test.screen), test.scale, 1e-4) << test.screen.x << "x" << test.screen.y;
    }
    Object& object = Box("scaled", {10, 10});
    object.AddBehaviour<BookStore::ScaleByScreenRatio>();
    Frames(1);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.2F, 1e-4) << "the fixture's screen is 4:3";

    auto* scaler = screen.GetBehaviour<Engine::UI::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    const float before = scaler->ScaleFactor();
    screen.AddBehaviour<BookStore::IphoneX>();
    Frames(1);
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), before) << "only a 2436 x 1125 screen is changed";

    Object& a = Box("a", {10, 10}, {-100, 40});
    Object& b = Box("b", {10, 10}, {300, 80});
    // Starts at (0, 0), while the middle of (-100, 40) and (300, 80) is (100, 60), so a follower
    // that never moved would fail.
    Object& between = Box("between", {10, 10});
    auto& follower = between.AddBehaviour<BookStore::UI::AnchoredBetweenTwoObjects>();
    follower.type = BookStore::UI::AnchoredBetweenTwoObjects::Type::PosOnUpdate;
    follower.obj1 = Engine::Handle<Object>(&a);
    follower.obj2 = Engine::Handle<Object>(&b);
    Frames(2);
    // All three positions are taken in the same space, so the canvas's scale does not affect which
    // point is the middle.
    const glm::vec3 middle = (a.GetTransform().Position() + b.GetTransform().Position()) * 0.5F;
    EXPECT_NEAR(glm::distance(between.GetTransform().Position(), middle), 0, 1e-3);
}

TEST_F(WidgetsTest, LanguageSwitchesAndTextSizedLayoutsFollowTheLanguage) {
    Object& russian = Box("ru-only", {10, 10});
    Object& english = Box("en-only", {10, 10});
    Object& holder = Engine::Object::Create("switch");
    auto& objects = holder.AddBehaviour<BookStore::LocalizeSceneObject>();
    objects.objects = {{Engine::Handle<Object>(&russian), "ru"}, {Engine::Handle<Object>(&english), "en"}};
    Object& label =
        Build::Label{.name = "label", .place = Build::Centre({100, 100}), .text = "Загрузка книги"}.Make(&screen, skin);
    auto* text = label.GetBehaviour<Engine::UI::Text>();
    const auto englishFont = skin.title.font;
    auto& fonts = holder.AddBehaviour<BookStore::LocalizeLabelFont>();
    // Only English has a row. Under Russian nothing matches, and the label must keep the font it
    // already had.
    fonts.langTexts = {{Engine::Handle<Engine::UI::Text>(text), englishFont, "en"}};
    const auto russianFont = text->GetFont();
    Frames(1);
    EXPECT_TRUE(russian.ActiveSelf());
    EXPECT_FALSE(english.ActiveSelf());
    EXPECT_EQ(text->GetFont(), russianFont);
    // No frame runs between the switch and the checks, so both behaviours have to react during
    // this call.
    Engine::Localization::Current().SetLanguageAndCode("English", "en", false);
    EXPECT_FALSE(russian.ActiveSelf());
    EXPECT_TRUE(english.ActiveSelf());
    EXPECT_EQ(text->GetFont(), englishFont);

    auto& element = label.AddBehaviour<Engine::UI::LayoutElement>();
    auto& sizer = label.AddBehaviour<BookStore::LayoutMinSizeToTextSize>();
    sizer.layoutElement = Engine::Handle<Engine::UI::LayoutElement>(&element);
    sizer.text = Engine::Handle<Engine::UI::Text>(text);
    sizer.additionalWidth = 40;
    sizer.byWidth = true;
    sizer.SizeToText();
    EXPECT_NEAR(element.MinWidth(), text->PreferredWidth() + 40, 1e-3);
    // The text is wider than its 100 wide box, so the measured width is not cut to the box and the
    // minimum comes out above 140.
    EXPECT_GT(text->PreferredWidth(), 100);
    EXPECT_LT(element.MinHeight(), 0) << "the height is left as it was";
}

TEST_F(WidgetsTest, TheProgressMeshCarriesEveryCellAndItsPlaceAlongTheBar) {
    Object& object = Box("progress", {400, 100}, {0, 0});
    auto& bar = object.AddBehaviour<BookStore::UI::ProgressBar>();
    bar.SetColor({1, 0, 0, 1});
    // The colour is set before this frame, so both the mesh and the picture read below are made
    // with it.
    Frames(1);
    const auto& mesh = bar.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 36) << "nine cells of four";
    const Engine::Image frame = Frame();
    const glm::vec2 centre = CentreOf("progress");
    // Samples the one pixel at the bar's centre; the tolerance leaves room for small differences
    // in drawing.
    EXPECT_TRUE(Near(frame.Pixel(static_cast<int>(centre.x), static_cast<int>(centre.y)), {255, 0, 0, 255}, 6));
}

TEST_F(WidgetsTest, TheBlurredScreenshotSoftensAnEdgeAndStaysInItsColours) {
    // The left half white, the right half black.
    Object& white = Build::MakeObject(&screen, "white", Build::Pin({0, 0.5F}, {0, 0}), {});
    auto& whiteRect = Engine::UI::RectTransform::Of(white);
    // Anchored from the left edge to the middle with no extra size, the object fills exactly half
    // of its parent.
    whiteRect.SetAnchors({0, 0}, {0.5F, 1});
    whiteRect.SetSizeDelta({0, 0});
    whiteRect.SetAnchoredPosition({0, 0});
    white.AddBehaviour<Engine::UI::Image>().SetColor({1, 1, 1, 1});
    // The white half must have been drawn before the screen is captured.
    Frames(2);
    Object& holder = Box("backdrop", {10, 10});
    auto& raw = holder.AddBehaviour<Engine::UI::RawImage>();
    auto& blur = holder.AddBehaviour<BookStore::ScreenCaptureBlur>();
    blur.img = Engine::Handle<Engine::UI::RawImage>(&raw);
    blur.SetBlureScreenshot();
    const auto texture = raw.GetTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 256);
    EXPECT_EQ(texture->Height(), 192);
    // Clamping keeps samples beyond one edge from bringing in colour from the opposite one.
    EXPECT_EQ(texture->Wrap(), Engine::WrapMode::Clamp);

    Engine::Image sharp(8, 1, 3);
    for (int x = 0; x < 8; ++x)
        sharp.SetPixel(x, 0, x < 4 ? Engine::Color32{255, 255, 255, 255} : Engine::Color32{0, 0, 0, 255});
    // Tried on a row of four white and four black pixels. The ends must stay pure, since a sample
    // that wrapped round would mix them, while the two pixels at the edge, 3 and 4, must each take
    // on some of the other side.
    const Engine::Image soft = BookStore::ScreenCaptureBlur::FourTap(sharp, 8, 1, 1.1F);
    EXPECT_EQ(soft.Pixel(0, 0).r, 255);
    EXPECT_EQ(soft.Pixel(7, 0).r, 0);
    EXPECT_GT(soft.Pixel(4, 0).r, 10);
    EXPECT_LT(soft.Pixel(3, 0).r, 245);

    // Switching the holder off must also let go of the screenshot, so an old picture is not left
    // on the image.
    holder.SetActive(false);
    EXPECT_EQ(raw.GetTexture(), nullptr);
}

} // namespace
