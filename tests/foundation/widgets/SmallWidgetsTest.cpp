/*
 * Drives small UI widgets through a test runtime and checks what they leave in materials,
 * rectangles, text and rendered pixels. Fixtures build the scene on a shared canvas, and a test
 * then alternates calls on a widget with Frames(n), which lets time pass. Checks placed right
 * after a call, with no frame between, pin down what the call does at once; those after Frames()
 * cover animation and loading.
 */
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/text/Font.h"
#include "engine/text/TextFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiFixture.h"
#include "engine/ui/WidgetFixture.h"
#include "engine/ui/layout/LayoutElement.h"
#include "foundation/widgets/BuildDate.h"
#include "foundation/widgets/Mirror.h"
#include "foundation/widgets/NonDrawingGraphic.h"
#include "foundation/widgets/ParentSizeFit.h"
#include "foundation/widgets/ParentSizeFitToText.h"
#include "foundation/widgets/RawImageAspectRatio.h"
#include "foundation/widgets/ToggleGroupExtension.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using Engine::Object;

namespace {

class SmallWidgets : public Testing::UiFixture {
protected:
    // The base is constructed before the canvas member, so MakeCanvas() already has a fixture to
    // work on. The 64 by 64 screen is what the pixel positions and stretched widths in the tests
    // rely on.
    SmallWidgets() : UiFixture({64, 64}), canvas(&MakeCanvas()) {}

    Engine::UI::Canvas* canvas;
};

// A mirror over the whole screen reflecting a picture that is white in its lower half and red in its upper half.
class MirrorTest : public SmallWidgets {
protected:
    MirrorTest() {
        Object& object = Object::Create("mirror", &canvas->GetObject());
        auto& rect = Engine::UI::RectTransform::Of(object);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        auto& image = object.AddBehaviour<Engine::UI::RawImage>();
        // Of the four rows, 0 and 1 are white and 2 and 3 are red, so a flipped picture can be
        // told from an upright one by a single pixel.
        image.SetTexture(MakeTexture(4, [](int, int y) {
            return y < 2 ? Engine::Color32{255, 255, 255, 255} : Engine::Color32{255, 0, 0, 255};
        }));
        material = Engine::Material::Create(Engine::Shader::Find("UI/Mirror"));
        image.SetMaterial(material);
        // Inactive from the start, so the first Hide() in a test meets a mirror that is already
        // hidden.
        object.SetActive(false);
        mirror = &object.AddBehaviour<Mirror>();
        mirror->SetMaterial(material);
    }

    // Both read the one material shared by the image and the mirror, so they show what the shader
    // is given.
    [[nodiscard]] float Blur() const { return material->GetFloat("_Blur"); }
    [[nodiscard]] float Strength() const { return material->GetFloat("_Mirror"); }

    std::shared_ptr<Engine::Material> material;
    Mirror* mirror = nullptr;
};

TEST_F(MirrorTest, ShowsFromNothingAndHidesFromWhereItGot) {
    // A marker value: it must survive the Hide() that does nothing, and then be reset to 0 by
    // Show() before a frame runs.
    material->SetFloat("_Blur", 1.0F);
    mirror->Hide();
    EXPECT_FALSE(mirror->GetObject().ActiveSelf()) << "hiding a hidden mirror does nothing";
    EXPECT_EQ(Blur(), 1.0F);

    mirror->Show();
    EXPECT_TRUE(mirror->GetObject().ActiveSelf());
    EXPECT_EQ(Blur(), 0.0F);
    EXPECT_EQ(Strength(), 0.0F);
    Frames(10);
    EXPECT_FLOAT_EQ(mirror->Value(), 1.0F);
    EXPECT_FLOAT_EQ(Blur(), Mirror::FULL_BLUR);
    EXPECT_FLOAT_EQ(Strength(), Mirror::FULL_MIRROR);

    // Reflected: the top of the screen shows the picture's lower half, fading out toward the bottom.
    Engine::Image frame = Frame();
    // Row 62 is near the top, where the unreflected picture would be red; white there proves the
    // flip. The tolerance of 40 leaves room for the fade.
    EXPECT_TRUE(Testing::PixelNear(frame, 32, 62, Testing::WHITE, 40));
    EXPECT_TRUE(Testing::PixelNear(frame, 32, 2, Testing::BLACK));

    mirror->Show(); // shown again: rises anew from nothing
    Frames(1);
    // Had the second Show() gone on from the finished state, the value would still be 1 here.
    EXPECT_LT(mirror->Value(), 0.5F);
    Frames(2);
    // Taken partway through the rise, so the next check tells a hide that starts from the current
    // strength from one that jumps to full strength first.
    const float reached = mirror->Value();
    mirror->Hide();
    EXPECT_FLOAT_EQ(Strength(), reached * Mirror::FULL_MIRROR);
    Frames(3);
    EXPECT_LT(Strength(), reached * Mirror::FULL_MIRROR);
    EXPECT_GT(Strength(), 0.0F);
    Frames(15);
    EXPECT_FALSE(mirror->GetObject().ActiveSelf());
    EXPECT_EQ(Strength(), 0.0F);
}

TEST_F(MirrorTest, AShowDuringAHideKeepsTheMirrorUp) {
    mirror->Show();
    Frames(10);
    mirror->Hide();
    Frames(5);
    mirror->Show();
    // Long enough for the interrupted hide to run out, so the mirror would be found inactive if
    // that hide still took effect after the second Show().
    Frames(20);
    EXPECT_TRUE(mirror->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Strength(), Mirror::FULL_MIRROR);
    EXPECT_TRUE(Testing::PixelNear(Frame(), 32, 62, Testing::WHITE, 40));
}

class NonDrawing : public Testing::WidgetFixture {};

TEST_F(NonDrawing, AGraphicThatDrawsNothingTakesTapsWithoutCoveringThePictureBelow) {
    Place("picture", {50, 50}, {100, 100}).AddBehaviour<Engine::UI::Image>().SetColor({1, 0, 0, 1});
    Object& touch = Place("touch", {50, 50}, {40, 40});
    auto& graphic = touch.AddBehaviour<NonDrawingGraphic>();
    // Blue over the red picture would make any geometry drawn by this graphic visible in the pixel
    // check.
    graphic.SetColor({0, 0, 1, 1});
    auto& button = touch.AddBehaviour<Engine::UI::Button>();
    int clicks = 0;
    button.OnClick().Add([&clicks] { ++clicks; });

    Tap({50, 50});
    Tap({90, 90}); // outside the touch area
    EXPECT_EQ(clicks, 1);
    // Pressed, a button tints its graphic; there is still nothing to see.
    Down({50, 50});
    // Resized while held down, so the graphic has a changed rectangle as well as a pressed tint
    // when the frame is drawn.
    Engine::UI::RectTransform::Of(touch).SetSizeDelta({60, 60});
    const Engine::Image frame = Frame();
    Up({50, 50});
    EXPECT_TRUE(Testing::PixelNear(frame, 50, 50, Testing::RED));
    // Rules out geometry that is present but merely transparent.
    EXPECT_EQ(graphic.GetMesh()->VertexCount(), 0);
}

TEST_F(SmallWidgets, ARawImageKeepsItsTexturesProportions) {
    Frames(1); // the canvas takes the screen's size
    Object& object = Object::Create("picture", &canvas->GetObject());
    auto& rect = Engine::UI::RectTransform::Of(object);
    rect.SetSizeDelta({0, 30});
    auto& image = object.AddBehaviour<RawImageAspectRatio>();
    image.SetTexture(Engine::Texture::Create(1024, 512));

    rect.SetSizeDelta({0, 30}); // no width: the height stays
    EXPECT_FLOAT_EQ(rect.GetRect().height, 30.0F);
    // The texture is 1024 by 512, so the height becomes 200 * 512 / 1024 = 100 and the 30 asked
    // for is replaced.
    rect.SetSizeDelta({200, 30});
    EXPECT_FLOAT_EQ(rect.GetRect().height, 100.0F);

    // Stretched by its anchors, it follows its parent's width.
    rect.SetAnchors({0, 0.5F}, {1, 0.5F});
    // With anchors 0 to 1 across, the width is the parent's 64 plus a delta of 0, which gives a
    // height of 64 / 2 = 32 instead of 10.
    rect.SetSizeDelta({0, 10});
    EXPECT_FLOAT_EQ(rect.GetRect().width, 64.0F);
    EXPECT_FLOAT_EQ(rect.GetRect().height, 32.0F);
}

} // namespace

namespace {

TEST_F(SmallWidgets, ToggleGroupActiveIsTheFirstToggleThatIsOn) {
    Object& holder = Object::Create("group", &canvas->GetObject());
    auto& group = holder.AddBehaviour<Engine::UI::ToggleGroup>();
    // Lets the group stand with no toggle on, the state the null check needs.
    group.SetAllowSwitchOff(true);
    std::vector<Engine::UI::Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto& toggle = Object::Create("toggle", &holder).AddBehaviour<Engine::UI::Toggle>();
        toggle.SetGroup(&group);
        toggles.push_back(&toggle);
    }
    Frames(2);
    EXPECT_EQ(ToggleGroupExtension::GetActive(group), nullptr);
    toggles[1]->SetIsOn(true);
    EXPECT_EQ(ToggleGroupExtension::GetActive(group), toggles[1]);
    toggles[2]->SetIsOn(true);
    // toggles[1] comes earlier, so this result also shows that the group switched it off.
    EXPECT_EQ(ToggleGroupExtension::GetActive(group), toggles[2]);
}

TEST_F(SmallWidgets, ParentsGrowToTheirChildOrTextWithPadding) {
    Object& parent = Object::Create("parent", &canvas->GetObject());
    auto& element = parent.AddBehaviour<Engine::UI::LayoutElement>();
    Object& child = Object::Create("child", &parent);
    auto& rect = Engine::UI::RectTransform::Of(child);
    auto& fit = child.AddBehaviour<ParentSizeFit>();
    fit.SetParent(&element);
    fit.SetChild(&rect);
    fit.SetHorizontal(true);
    fit.SetHorizontalPadding(8);
    rect.SetSizeDelta({40, 30});
    // 40 wide plus 8 of padding. No frame has run since the resize, so the parent is updated by
    // then without one.
    EXPECT_FLOAT_EQ(element.MinWidth(), 48.0F);
    EXPECT_FLOAT_EQ(element.MinHeight(), -1.0F) << "the vertical axis was not asked for";

    auto& text = child.AddBehaviour<Engine::UI::Text>();
    text.SetFont(Engine::Font::Load(Testing::PT_SANS_FILE));
    text.SetText("Сказка");
    auto& textFit = child.AddBehaviour<ParentSizeFitToText>();
    textFit.SetParent(&element);
    textFit.SetText(&text);
    textFit.SetVertical(true);
    textFit.SetVerticalPadding(4);
    rect.SetSizeDelta({50, 30});
    // Without this, a text measuring zero would let the next check pass on the padding alone.
    EXPECT_GT(text.PreferredHeight(), 0.0F);
    EXPECT_FLOAT_EQ(element.MinHeight(), text.PreferredHeight() + 4.0F);
}

class BuildDateTest : public SmallWidgets {
protected:
    // The text "unknown" marks a label that nothing has rewritten yet.
    BuildDate& MakeLabel() {
        Object& object = Object::Create("build", &canvas->GetObject());
        Engine::UI::RectTransform::Of(object).SetSizeDelta({64, 20});
        auto& label = object.AddBehaviour<BuildDate>();
        label.SetFont(Engine::Font::Load(Testing::PT_SANS_FILE));
        label.SetText("unknown");
        return label;
    }
};

TEST_F(BuildDateTest, ShowsTheDateTheBuildWroteFollowedByTheSuffix) {
    std::ifstream file(Runtime().Assets().Root() / "version.txt");
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Ten characters also means no trailing newline, which would otherwise end up between the date
    // and the suffix.
    ASSERT_EQ(written.size(), 10U) << "the build writes the date as YYYY-MM-DD";

    BuildDate& label = MakeLabel();
    label.SetSuffix(" dev");
    // The date is not loaded yet, so the suffix alone replaces "unknown".
    EXPECT_EQ(label.GetText(), " dev");
    Frames(3);
    EXPECT_EQ(label.DateText(), written);
    EXPECT_EQ(label.GetText(), written + " dev");
    label.SetSuffix("");
    // The text is rebuilt from the stored date, so the old suffix does not linger.
    EXPECT_EQ(label.GetText(), written);
}

TEST_F(BuildDateTest, WithoutTheFileTheLabelStaysAsItWas) {
    Testing::TempFolder empty;
    // The root is switched before the label exists, so the label can only look in the empty
    // folder.
    Runtime().Assets().SetRoot(empty.Path());
    BuildDate& label = MakeLabel();
    Frames(3);
    EXPECT_EQ(label.GetText(), "unknown");
    EXPECT_EQ(label.DateText(), "");
}

} // namespace
