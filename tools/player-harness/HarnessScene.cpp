/*
 * Lays the harness screen over the player's own scene, as one declarative tree. The functions that
 * return panels only describe their part of it; the objects come into being in a single
 * Build::Make call, which fills the `Parts` handles through the `out` pointers. Connect then
 * copies those handles into the harness behaviour and adds the contents template and the fade's
 * canvas group. The order is player scene, harness behaviour, screen, Connect, since the panels
 * bind callbacks to the behaviour and Connect reads what the screen filled in.
 */
#include "HarnessScene.h"

#include "PlayerTest.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/build/Build.h"
#include "engine/ui/build/Skin.h"
#include "foundation/widgets/BuildDate.h"
#include "player/Player.h"
#include "player/PlayerScene.h"

namespace PlayerTest {
namespace {

namespace Build = Engine::UI::Build;

constexpr glm::vec2 REFERENCE{2048, 1536};
constexpr float ROW_HEIGHT = 120;
constexpr int NOTE_SIZE = 32;
constexpr int DATE_SIZE = 44;

// The build date under the title; it reads the date itself when it starts.
Build::Node BuildDateLabel() {
    // The parent and the skin are known only when the tree is made, so the label is built in this
    // callback. It has no `out` handle: Connect finds it by the name "build-date", and the two
    // strings must stay equal.
    return Build::Node([](Engine::Object* parent, const Engine::UI::Skin& skin) -> Engine::Object& {
        Engine::Object& object =
            Build::MakeObject(parent, "build-date", Build::Fill(), {.preferredHeight = 60, .flexibleWidth = 1});
        auto& label = object.AddBehaviour<BuildDate>();
        label.SetFont(skin.body.font);
        label.SetFontSize(DATE_SIZE);
        label.SetColor(skin.body.color);
        label.SetAlignment(Engine::TextAnchor::MiddleCenter);
        return object;
    });
}

// A contents button: the scene's name, and a note under it.
Engine::Object& ContentsButton(Engine::Object& parent, const Engine::UI::Skin& skin, const std::string& name) {
    // The button makes its own text first, so the note added next becomes the second child.
    // CreateContentsButton writes the scene's name into child 0 and ShowContents the note into
    // child 1, so this order must hold. The note is 380 wide, which leaves 20 on either side in
    // the list's 420-wide cell.
    Engine::Object& object = Build::Make(&parent, skin, Build::Button{.name = name});
    Build::Make(&object, skin,
                Build::Label{.name = "note",
                             .place = Build::Pin({0.5F, 0.0F}, {380, 44}, {0, 6}),
                             .size = NOTE_SIZE,
                             .alignment = Engine::TextAnchor::LowerCenter});
    return object;
}

// The handles of the screen's parts that the harness behaviour drives.
struct Parts {
    // Empty until Build::Make has run. The panel functions store the addresses of these members,
    // so the struct must stay in place until that call returns.
    Engine::Handle<Engine::UI::InputField> field;
    Engine::Handle<Engine::UI::Toggle> low, paint, touches;
    Engine::Handle<Engine::Object> start, inBook, contents, list, fade;
};

// Over the book, at the top right: the contents and the way out of the book.
Build::Panel InBookPanel(PlayerTest* self, Parts& parts) {
    return Build::Panel{.name = "in-book",
                        .place = Build::Pin({1, 1}, {820, 150}, {-24, -24}),
                        .arrange = Build::Row{.spacing = 24, .expand = true},
                        .children = {Build::Button{.name = "contents",
                                                   .label = "Contents",
                                                   .onClick = Engine::Bind(self, &PlayerTest::ShowContents)},
                                     Build::Button{.name = "close-book",
                                                   .label = "Close book",
                                                   .onClick = Engine::Bind(self, &PlayerTest::UnloadBook)}},
                        .out = &parts.inBook};
}

// A grid of the book's scenes, filled when the book is built, and the way back to the book.
Build::Panel ContentsPanel(PlayerTest* self, Parts& parts) {
    return Build::Panel{
        .name = "contents-panel",
        .background = &Engine::UI::Skin::panel,
        .arrange = Build::Column{.padding = {60, 60, 50, 50}, .spacing = 30},
        .children =
            {Build::Label{.text = "Contents", .style = &Engine::UI::Skin::title, .hints = {.preferredHeight = 100}},
             Build::Panel{.name = "list",
                          .arrange = Build::Grid{.cell = {420, 130}, .spacing = {24, 24}},
                          .hints = {.flexibleHeight = 1},
                          .out = &parts.list},
             Build::Panel{.name = "back-row",
                          .arrange = Build::Row{.fill = false},
                          .hints = {.preferredHeight = 150},
                          .children = {Build::Button{.name = "back",
                                                     .label = "Back",
                                                     .hints = {.preferredWidth = 480, .preferredHeight = 150},
                                                     .onClick = Engine::Bind(self, &PlayerTest::HideContents)}}}},
        .out = &parts.contents};
}

// The resolution, painting and multi-touch switches.
Build::Panel OptionsRow(PlayerTest* self, Parts& parts) {
    // The resolution toggle has no callback: LoadBook and LoadDefault read it when a book is
    // opened, so switching it does not touch a book already open. The other two act at once.
    return Build::Panel{.name = "options",
                        .arrange = Build::Row{.spacing = 30},
                        .hints = {.preferredHeight = ROW_HEIGHT},
                        .children = {Build::Toggle{.name = "low-quality", .label = "Low resolution", .out = &parts.low},
                                     Build::Toggle{.name = "default-painting",
                                                   .label = "Painted",
                                                   .onChange =
                                                       [held = Engine::Handle<PlayerTest>(self)](bool) {
                                                           // The new value is not passed on because
                                                           // ToggleDefaultArPaint reads the toggle itself,
                                                           // through the handle that Connect sets.
                                                           if (PlayerTest* target = held.Get())
                                                               target->ToggleDefaultArPaint();
                                                       },
                                                   .out = &parts.paint},
                                     Build::Toggle{.name = "multi-touch",
                                                   .label = "Multi-touch",
                                                   .onChange = [](bool on) { Engine::Input::SetMultiTouch(on); },
                                                   .out = &parts.touches}}};
}

// One choice of the book's language: its own, or one of the two the app speaks.
Build::Panel LanguageRow(PlayerTest* self) {
    // The callback keeps `code` as a bare pointer, which works because string literals are passed;
    // the characters of a temporary string would be gone by the time of the click.
    const auto language = [self](const char* code) {
        return [held = Engine::Handle<PlayerTest>(self), code](bool on) {
            // In a toggle group one choice switches another off, and that one reports too. Going
            // from English to Russian, "en" is called with false and does nothing, while "ru" is
            // called with true and sets the language, whichever comes first.
            if (PlayerTest* target = held.Get(); target && on) target->SetLanguage(code);
        };
    };
    return Build::Panel{
        .name = "language",
        .arrange = Build::Row{.spacing = 30},
        .toggleGroup = true,
        .hints = {.preferredHeight = ROW_HEIGHT},
        .children = {
            Build::Toggle{
                .name = "language-default", .label = "Book's own", .on = true, .onChange = language("default")},
            Build::Toggle{.name = "language-en", .label = "English", .onChange = language("en")},
            Build::Toggle{.name = "language-ru", .label = "Русский", .onChange = language("ru")}}};
}

// The first thing shown: the title, the build date, the book id and the switches to open it with.
Build::Panel StartPanel(PlayerTest* self, Parts& parts) {
    // The six rows ask for 100 + 60 + 120 + 150 + 120 + 120 = 670 and their five gaps for 130,
    // which makes 800 of the 1150 in height before padding; a further row has to fit in the rest.
    return Build::Panel{.name = "start",
                        .place = Build::Centre({1500, 1150}),
                        .background = &Engine::UI::Skin::popupFrame,
                        .arrange = Build::Column{.padding = {110, 110, 90, 90}, .spacing = 26},
                        .children = {Build::Label{.text = "Storyshelf player",
                                                  .style = &Engine::UI::Skin::title,
                                                  .hints = {.preferredHeight = 100}},
                                     BuildDateLabel(),
                                     Build::Field{.name = "book-id",
                                                  .placeholder = "Book id on the build server",
                                                  .hints = {.preferredHeight = ROW_HEIGHT},
                                                  .out = &parts.field},
                                     Build::Button{.name = "open-book",
                                                   .label = "Open book",
                                                   .hints = {.preferredHeight = 150},
                                                   .onClick = Engine::Bind(self, &PlayerTest::LoadBook)},
                                     OptionsRow(self, parts), LanguageRow(self)},
                        .out = &parts.start};
}

// Must run after Build::Make, which fills `parts`, and before the harness's Start, which reads
// these handles.
void Connect(PlayerTest& harness, const Parts& parts, const Engine::UI::Skin& skin) {
    harness.inputField = parts.field;
    harness.lowQuality = parts.low;
    harness.defaultArPaintToggle = parts.paint;
    harness.multitouchToggle = parts.touches;
    harness.uiGo = parts.start;
    harness.uiBook = parts.inBook;
    harness.contents = parts.contents;
    harness.contentsWrapper = parts.list;
    if (Engine::Object* wrapper = parts.list.Get()) {
        // Made while the list is still empty, so the template is child 0 and ShowContents can
        // count the entries from child 1.
        harness.contentsButton = &ContentsButton(*wrapper, skin, "template");
        // The skin is captured by value: the one in Build is a local, gone by the time a book's
        // entries are made.
        harness.makeContentsButton = [skin](Engine::Object& parent) -> Engine::Object& {
            return ContentsButton(parent, skin, "entry");
        };
    }
    if (Engine::Object* cover = parts.fade.Get()) harness.fadeScreen = &cover->AddBehaviour<Engine::UI::CanvasGroup>();
    if (Engine::Object* date = parts.start.Get() ? parts.start->FindChild("build-date") : nullptr)
        harness.buildDate = date->GetBehaviour<BuildDate>();
}

} // namespace

PlayerTest& HarnessScene::Build(Engine::Scene& scene, const Settings& settings) {
    BookPlayer::Player& player = BookPlayer::PlayerScene::Build(scene);
    Engine::SceneManager& scenes = Engine::Runtime::Current().Scenes();
    Engine::Scene& active = scenes.Active();
    // Create is given no scene, so the target scene is made active for the root to land there, and
    // the earlier active scene is put back straight after.
    scenes.SetActive(scene);
    Engine::Object& root = Engine::Object::Create(std::string(NAME));
    scenes.SetActive(active);
    auto& harness = root.AddBehaviour<PlayerTest>();
    harness.player = &player;
    harness.playerStoreBinding = player.playerStoreBinding;
    harness.packedBook = settings.packedBook;
    harness.buildServer = settings.buildServer;

    const Engine::UI::Skin skin = Engine::UI::Skin::Load(Engine::Runtime::Current().Assets());
    Parts parts;
    // The fade stands before the start panel because Start shows both together with the fade fully
    // opaque; in the reverse order the black cover would lie over the panel. The in-book buttons
    // and the contents come before the fade, so it covers them.
    Build::Make(
        &root, skin,
        Build::Screen{.name = "harness",
                      .reference = REFERENCE,
                      .sortingOrder = SORTING_ORDER,
                      .children = {InBookPanel(&harness, parts), ContentsPanel(&harness, parts),
                                   Build::Panel{.name = "fade", .color = Engine::Color{0, 0, 0, 1}, .out = &parts.fade},
                                   StartPanel(&harness, parts)}});
    Connect(harness, parts, skin);
    return harness;
}

// Nothing is built yet: the callback runs when the scene is loaded by NAME. The settings move into
// it, so they last as long as the registration and do not depend on the caller's copy.
void HarnessScene::Register(Settings settings) {
    Engine::Runtime::Current().Scenes().Register(
        std::string(NAME), [settings = std::move(settings)](Engine::Scene& scene) { Build(scene, settings); });
}

} // namespace PlayerTest
