#include "ShelfFixture.h"
#include "WindowsFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/build/Build.h"
#include "store/app/account/RegistrationViewButton.h"
#include "store/app/buttons/ButtonSound.h"
#include "store/app/buttons/CustomButton.h"
#include "store/app/buttons/CustomButtonColor.h"
#include "store/app/shelf/BooksZel.h"
#include "store/services/Preferences.h"

#include <gtest/gtest.h>
#include <vector>

namespace Testing {
namespace {

namespace Build = Engine::UI::Build;
using BookStore::UI::CustomButton;
using BookStore::UI::CustomButtonColor;

constexpr const char* TAP = "sounds/store/tap.wav";

// The playing sources of an object and their volumes.
std::vector<float> PlayingVolumes(const Engine::Object& object, const std::shared_ptr<Engine::AudioClip>& clip) {
    std::vector<Engine::AudioSource*> sources;
    object.GetBehaviours(sources);
    std::vector<float> volumes;
    for (const Engine::AudioSource* source : sources)
        if (source->IsPlaying() && source->Voice().Clip() == clip) volumes.push_back(source->Voice().Volume());
    return volumes;
}

float ScaleOf(const std::string& name) {
    return Engine::Object::Find(name)->GetTransform().LocalScale().x;
}

// A button of the store's own: a picture with a raycast target in the middle of a screen of its own.
class StoreButtonTest : public WindowsFixture {
protected:
    Engine::Object& MakeButton() {
        Engine::Object& screen = Build::Make(nullptr, skin, Build::Screen{});
        Engine::Object& button =
            Build::Picture{.name = "button", .place = Build::Centre({600, 300})}.Make(&screen, skin);
        button.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
        return button;
    }
    void Press(const std::string& name) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, CentreOf(name)});
        Frames(1);
    }
    void Release(const std::string& name) {
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, CentreOf(name)});
        Frames(1);
    }
};

// Shrinks at once on a press and grows back over a tenth of a second; its overlay shows while it is held and is
// clear from the first step of the release; the events come in order, and the click sound plays on the target.
TEST_F(StoreButtonTest, CustomButtonShowsThePressAndTellsOfIt) {
    Engine::Object& object = MakeButton();
    object.SetActive(false); // configured before it wakes
    Engine::Object& overlay = Build::Picture{.name = "pressed", .color = {0, 0, 0, 0.3F}}.Make(&object, skin);
    auto& overlayGroup = overlay.AddBehaviour<Engine::UI::CanvasGroup>();
    overlay.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(false);
    Engine::Object& speaker = Engine::Object::Create("speaker");
    auto& target = speaker.AddBehaviour<Engine::UI::CanvasGroup>();
    auto& button = object.AddBehaviour<CustomButton>();
    button.scale = true;
    button.pressed = Engine::Handle<Engine::UI::CanvasGroup>(&overlayGroup);
    button.clickSound = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(TAP);
    ASSERT_NE(button.clickSound, nullptr);
    button.audioTarget = Engine::Handle<Engine::Behaviour>(&target);
    button.volume = 0.8F;
    std::vector<std::string> heard;
    button.onPointerDown.Add([&heard] { heard.emplace_back("down"); });
    button.onPointerUp.Add([&heard] { heard.emplace_back("up"); });
    button.onClick.Add([&heard] { heard.emplace_back("click"); });
    object.SetActive(true);
    Frames(1);
    EXPECT_FALSE(overlay.ActiveSelf()) << "hidden until pressed";

    Press("button");
    Frames(1);
    EXPECT_NEAR(ScaleOf("button"), CustomButton::SCALE_FACTOR, 1e-4F);
    EXPECT_EQ(object.GetTransform().LocalScale().z, 1.0F);
    EXPECT_TRUE(overlay.ActiveInHierarchy());
    EXPECT_FLOAT_EQ(overlayGroup.Alpha(), 1);

    Release("button");
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_EQ(PlayingVolumes(speaker, button.clickSound), std::vector<float>{0.8F});
    EXPECT_TRUE(PlayingVolumes(object, button.clickSound).empty());
    EXPECT_FLOAT_EQ(overlayGroup.Alpha(), 0) << "clear from the first step";
    Frames(1);
    const float growing = ScaleOf("button");
    EXPECT_GT(growing, CustomButton::SCALE_FACTOR);
    EXPECT_LT(growing, 1);
    Seconds(0.15F);
    EXPECT_FLOAT_EQ(ScaleOf("button"), 1);
    EXPECT_FALSE(overlay.ActiveSelf());

    // Switched off while held: it stands at full size again.
    Press("button");
    Frames(1);
    button.SetEnabled(false);
    EXPECT_FLOAT_EQ(ScaleOf("button"), 1);
    Release("button");
    EXPECT_EQ(heard.size(), 4U) << "a disabled button hears no release and no click";
}

// Each part blends to its pressed colour, its own or its template's, and is back at normal from the first step of
// the release.
TEST_F(StoreButtonTest, CustomButtonColorColoursItsPartsWhilePressed) {
    Engine::Object& object = MakeButton();
    Engine::UI::Graphic* picture = object.GetBehaviour<Engine::UI::Image>();
    Engine::Handle<Engine::UI::Text> label;
    Build::Label{.name = "label", .text = "Читать", .out = &label}.Make(&object, skin);
    auto& shared = Engine::Object::Create("colours").AddBehaviour<BookStore::UI::CustomButtonColorTemplate>();
    shared.normal = {1, 0.8F, 0.4F, 1};
    shared.pressed = {0.6F, 0.4F, 0.2F, 1};
    auto& button = object.AddBehaviour<CustomButtonColor>();
    CustomButtonColor::ButtonImage own;
    own.image = Engine::Handle<Engine::UI::Graphic>(picture);
    CustomButtonColor::ButtonImage templated;
    templated.prefabColor = Engine::Handle<BookStore::UI::CustomButtonColorTemplate>(&shared);
    templated.text = Engine::Handle<Engine::UI::Graphic>(label.Get());
    button.images = {own, templated};
    int clicks = 0;
    button.onClick.Add([&clicks] { ++clicks; });
    button.SetEnabled(false);
    button.SetEnabled(true); // enabling shows the normal colours
    EXPECT_EQ(picture->Color(), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(label->Color(), shared.normal);

    Press("button");
    Frames(1);
    EXPECT_EQ(picture->Color(), (Engine::Color{0.5F, 0.5F, 0.5F, 1}));
    EXPECT_EQ(label->Color(), shared.pressed);
    Release("button");
    EXPECT_EQ(picture->Color(), (Engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(label->Color(), shared.normal);
    EXPECT_EQ(clicks, 1);

    button.SetImagesLerp(0.5F);
    EXPECT_NEAR(picture->Color().r, 0.75F, 1e-5F);
    EXPECT_NEAR(label->Color().g, 0.6F, 1e-5F);
}

// An account form's button may be a store button that colours itself rather than a toolkit button; a tap on it
// still asks for its action.
TEST_F(StoreButtonTest, AnAccountButtonTakesTheClickOfAColouringStoreButton) {
    Engine::Object& object = MakeButton();
    object.AddBehaviour<CustomButtonColor>();
    auto& account = object.AddBehaviour<BookStore::RegistrationViewButton>();
    account.type = BookStore::RegistrationView::ActionType::ShowLogin;
    std::vector<BookStore::RegistrationView::ActionType> asked;
    account.action = [&asked](BookStore::RegistrationView::ActionType type) { asked.push_back(type); };
    Press("button");
    Release("button");
    EXPECT_EQ(asked, std::vector{BookStore::RegistrationView::ActionType::ShowLogin});
}

// Away from the store the tap plays at full volume, whatever the user's effects volume.
TEST_F(StoreButtonTest, ButtonSoundOutsideTheStorePlaysAtFullVolume) {
    auto& preferences = Engine::Object::Create("services").AddBehaviour<BookStore::Preferences>();
    preferences.SetSoundFXVolume(0.25F);
    Engine::Object& object = MakeButton();
    auto& sound = object.AddBehaviour<BookStore::Misc::ButtonSound>();
    sound.audioClip = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(TAP);
    Frames(1);
    Tap("button");
    EXPECT_EQ(PlayingVolumes(object, sound.audioClip), std::vector<float>{1.0F});
}

class StoreButtonsOnTheShelfTest : public ShelfFixture {};

// The shelf's buttons shrink while held and tap on the shelf at the user's effects volume.
TEST_F(StoreButtonsOnTheShelfTest, TheShelfsButtonsShrinkWhileHeldAndTapAtTheEffectsVolume) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    BookStore::Preferences::Instance()->SetSoundFXVolume(0.5F);
    const auto tap = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>(TAP);
    const glm::vec2 at = CentreOf("settings");
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
    Frames(2);
    const float held = ScaleOf("settings");
    EXPECT_LT(held, 0.97F);
    EXPECT_GT(held, 0.9F);
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
    Frames(1);
    EXPECT_EQ(PlayingVolumes(*Engine::Object::Find("shelf"), tap), std::vector<float>{0.5F});
    Seconds(0.2F);
    EXPECT_FLOAT_EQ(ScaleOf("settings"), 1);
}

// The delete mode's coral button darkens, ground and label together, while it is held.
TEST_F(StoreButtonsOnTheShelfTest, TheDeleteButtonDarkensWhileHeld) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    scene.shelf->SetDeleteMode(true);
    Seconds(1);
    const auto* ground = Engine::Object::Find("delete-books")->GetBehaviour<Engine::UI::Image>();
    const auto* label = Engine::Object::Find("delete-books-label")->GetBehaviour<Engine::UI::Text>();
    const Engine::Color normal = ground->Color();
    EXPECT_EQ(label->Color(), (Engine::Color{1, 1, 1, 1}));
    const glm::vec2 at = CentreOf("delete-books");
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, at});
    Frames(2);
    EXPECT_LT(ground->Color().r, normal.r - 0.05F);
    EXPECT_LT(label->Color().b, 0.9F);
    Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, at});
    Frames(1);
    EXPECT_EQ(ground->Color(), normal);
    EXPECT_EQ(label->Color(), (Engine::Color{1, 1, 1, 1}));
}

// The store's music plays under the shelf, looping, faded in by the time the shelf shows.
TEST_F(StoreButtonsOnTheShelfTest, TheShelfPlaysTheStoresMusic) {
    Serve({{.key = "cloud", .title = "Облачко"}});
    StartAndWaitForShelf();
    const auto music = Engine::Runtime::Current().Assets().Load<Engine::AudioClip>("sounds/music/shelf.wav");
    ASSERT_NE(music, nullptr);
    const Engine::Object* holder = Engine::Object::Find("store-music");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(PlayingVolumes(*holder, music), std::vector<float>{1.0F});
    std::vector<Engine::AudioSource*> sources;
    holder->GetBehaviours(sources);
    ASSERT_EQ(sources.size(), 1U);
    EXPECT_TRUE(sources.front()->Voice().Loop());
}

} // namespace
} // namespace Testing
