/*
 * Takes a book through opening, reading and closing. LoadBook or LoadDefault turns the screen's
 * controls into an id and a location for Open, which binds the store hooks and starts the player's
 * load; success goes on to Opened, failure to UnloadBook. Player and tween callbacks can come
 * later, so they hold handles and check them instead of keeping pointers. The fades in and out
 * drive the same canvas group under the same tween target, and each stops the running one before
 * it starts. The contents list is rebuilt on opening and closing, and its marks are refreshed when
 * it is shown.
 */
#include "PlayerTest.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tweens.h"
#include "foundation/widgets/BuildDate.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <array>
#include <ctime>
#include <fmt/format.h>

namespace PlayerTest {
namespace {

using BookPlayer::Scene;

void Show(const Engine::Handle<Engine::Object>& object, bool shown) {
    if (Engine::Object* target = object.Get()) target->SetActive(shown);
}

// In "  a b\n" the first kept character is at 2 and the last at 4, so three characters are copied:
// "a b". Text of nothing but white space gives an empty string.
std::string Trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(SPACE);
    return std::string(text.substr(first, last - first + 1));
}

Engine::UI::Text* TextOfChild(const Engine::Object& object, std::size_t index) {
    const auto& children = object.Children();
    return index < children.size() ? children[index]->GetBehaviourInChildren<Engine::UI::Text>(true) : nullptr;
}

} // namespace

void PlayerTest::Start() {
    Engine::Runtime::Current().GetPlatform().SetTargetFrameRate(FRAME_RATE);
    Engine::Input::SetMultiTouch(false);
    Show(contents, false);
    Show(uiBook, false);
    Show(uiGo, true);
    if (Engine::UI::CanvasGroup* fade = fadeScreen.Get()) {
        fade->SetAlpha(1.0f);
        fade->GetObject().SetActive(true);
    }
    BookPlayer::Player* host = player.Get();
    if (host) host->locale = locale;
    // The toggles take over the present values without notifying; otherwise their change callbacks
    // would run and write the same values back.
    if (Engine::UI::Toggle* paint = defaultArPaintToggle.Get(); paint && host)
        paint->SetIsOnWithoutNotify(host->arDefaultPainting);
    if (Engine::UI::Toggle* touches = multitouchToggle.Get())
        touches->SetIsOnWithoutNotify(Engine::Input::MultiTouch());
    // Set once here: BindStore and UnbindStore leave this hook alone, so it stays from book to
    // book.
    if (BookPlayer::PlayerStoreBinding* binding = playerStoreBinding.Get())
        binding->onScreenshot = [](const std::string& file) { Engine::Log::Info("Screenshot {}", file); };
}

void PlayerTest::SetLanguage(const std::string& code) {
    locale = code;
    if (BookPlayer::Player* host = player.Get()) host->locale = locale;
}

void PlayerTest::ToggleDefaultArPaint() {
    BookPlayer::Player* host = player.Get();
    const Engine::UI::Toggle* paint = defaultArPaintToggle.Get();
    if (host && paint) host->arDefaultPainting = paint->IsOn();
}

// The key for id "out" is "book-state-out". The result is null when the saved value is not a map,
// and Open passes it on to Load either way.
DataTree::MapPtr PlayerTest::SavedState(const std::string& id) const {
    const DataTree::Value saved = Prefs::Get(std::string(STATE_PREFIX) + id);
    const auto* table = saved.If<DataTree::MapPtr>();
    return table ? *table : nullptr;
}

void PlayerTest::LoadDefault() {
    HideContents();
    Show(uiBook, false);
    Show(uiGo, false);
    if (BookPlayer::Player* host = player.Get()) host->locale = locale;
    std::string folder = packedBook.string();
    const Engine::UI::Toggle* low = lowQuality.Get();
    // The suffix goes on the folder only: "books/out" becomes "books/out-lowres" while the id
    // stays "out", so both resolutions start from the same saved state.
    if (low && low->IsOn()) folder += LOW_RES_SUFFIX;
    Open(std::string(DEFAULT_ID), folder, true);
}

void PlayerTest::LoadBook() {
    const Engine::UI::InputField* field = inputField.Get();
    if (!field || field->GetText().empty()) {
        LoadDefault();
        return;
    }
    const std::string id = field->GetText();
    // This check comes before the start panel is hidden, so without a server the panel stays up
    // for another try.
    if (buildServer.empty()) {
        Engine::Log::Warning("No developer build server is set: book {} cannot be fetched", id);
        return;
    }
    // Id 42 at low resolution gives a path ending in /builds/out/42-lowres; Open still gets the
    // plain 42, which is the key of the saved state.
    std::string location = "http://" + buildServer + std::string(BUILDS_PATH) + id;
    const Engine::UI::Toggle* low = lowQuality.Get();
    if (low && low->IsOn()) location += LOW_RES_SUFFIX;
    Show(uiGo, false);
    Open(id, location, false);
}

void PlayerTest::Open(const std::string& id, const std::string& location, bool fullFailure) {
    BookPlayer::Player* host = player.Get();
    if (!host) return;
    BindStore();
    const Engine::Handle<PlayerTest> self(this);
    host->Load(
        id, location,
        [self, id] {
            if (PlayerTest* harness = self.Get()) harness->Opened(id);
        },
        [self, fullFailure](BookPlayer::Player::Error error) {
            Engine::Log::Warning("The book did not open: {}", BookPlayer::Player::ErrorName(error));
            PlayerTest* harness = self.Get();
            if (!harness) return;
            // UnloadBook brings the start panel back only after its fade and the player's unload.
            // With `fullFailure` the panel is shown at once, and the cover is made opaque behind
            // it.
            harness->UnloadBook();
            if (!fullFailure) return;
            Show(harness->uiGo, true);
            if (Engine::UI::CanvasGroup* fade = harness->fadeScreen.Get()) {
                // Without this the fade that UnloadBook has just started would go on setting its
                // own alpha over the 1 set here.
                Tween::Stop(TweenTarget(fade));
                fade->SetAlpha(1.0f);
                fade->GetObject().SetActive(true);
            }
        },
        SavedState(id));
}

void PlayerTest::Opened(const std::string& id) {
    BookPlayer::Player* host = player.Get();
    if (host && host->state) host->state->Set("id", id);
    UpdateContents();
    if (BuildDate* label = buildDate.Get()) {
        // A missing player counts as 0 ticks, like a book without a build time; the empty suffix
        // then also clears the one left by the book before.
        const std::int64_t ticks = host ? host->builtTime.ticks : 0;
        label->SetSuffix(ticks > 0 ? ", Book: " + FormatBuildTime(ticks) : std::string());
    }
    Engine::UI::CanvasGroup* fade = fadeScreen.Get();
    if (!fade) {
        Show(uiBook, true);
        return;
    }
    const Engine::Handle<PlayerTest> self(this);
    const Engine::Handle<Engine::UI::CanvasGroup> held(fade);
    Tween::Stop(TweenTarget(fade));
    // The alpha is 1 - t, so t = 0.25 gives 0.75. The in-book buttons wait for the end, when the
    // cover is switched off; UnloadBook has to switch it on again.
    Tween::Value(FADE_SECONDS, 0.0f)
        ->OnUpdate([held](float t) {
            if (Engine::UI::CanvasGroup* group = held.Get()) group->SetAlpha(1.0f - t);
        })
        ->OnComplete([self, held] {
            if (Engine::UI::CanvasGroup* group = held.Get()) group->GetObject().SetActive(false);
            if (PlayerTest* harness = self.Get()) Show(harness->uiBook, true);
        })
        ->Ease(Tween::EaseType::linear)
        ->Start(TweenTarget(fade));
}

// The in-book buttons go and the store hooks are cleared before the fade, so neither is in use
// while the book goes dark.
void PlayerTest::UnloadBook() {
    Show(uiBook, false);
    UnbindStore();
    const Engine::Handle<PlayerTest> self(this);
    // Runs directly when there is no cover, otherwise when the fade ends, so that the book goes
    // away behind full black. Harness and player are looked up again, as either may be gone by
    // then.
    const auto unload = [self] {
        PlayerTest* harness = self.Get();
        BookPlayer::Player* host = harness ? harness->player.Get() : nullptr;
        if (!host) return;
        host->Unload([self] {
            PlayerTest* again = self.Get();
            if (!again) return;
            const BookPlayer::Player* owner = again->player.Get();
            if (Engine::UI::Toggle* paint = again->defaultArPaintToggle.Get(); paint && owner)
                paint->SetIsOnWithoutNotify(owner->arDefaultPainting);
            again->UpdateContents();
            Show(again->uiGo, true);
            // An empty field makes LoadBook open the packed book, so the next press does that
            // unless an id is typed.
            if (Engine::UI::InputField* field = again->inputField.Get()) field->SetText("");
        });
    };
    Engine::UI::CanvasGroup* fade = fadeScreen.Get();
    if (!fade) {
        unload();
        return;
    }
    const Engine::Handle<Engine::UI::CanvasGroup> held(fade);
    Tween::Stop(TweenTarget(fade));
    // The cover may still be opaque from before, so its alpha goes to 0 before it is switched on;
    // otherwise the book would go black at once.
    fade->SetAlpha(0.0f);
    fade->GetObject().SetActive(true);
    Tween::Value(FADE_SECONDS, 0.0f)
        ->OnUpdate([held](float t) {
            if (Engine::UI::CanvasGroup* group = held.Get()) group->SetAlpha(t);
        })
        ->OnComplete(unload)
        ->Ease(Tween::EaseType::linear)
        ->Start(TweenTarget(fade));
}

void PlayerTest::BindStore() {
    BookPlayer::PlayerStoreBinding* binding = playerStoreBinding.Get();
    if (!binding) return;
    // A rating lasts for one book: opening the next starts it as not rated.
    isRated = false;
    binding->isRated = [self = Engine::Handle<PlayerTest>(this)] {
        const PlayerTest* harness = self.Get();
        return harness && harness->IsRated();
    };
    binding->onRate = Engine::Bind(this, &PlayerTest::OnRate);
    binding->onOpenSocialPage = Engine::Bind(this, &PlayerTest::OnOpenSocialPage);
    binding->onOpenUrl = Engine::Bind(this, &PlayerTest::OnOpenUrl);
}

void PlayerTest::UnbindStore() {
    BookPlayer::PlayerStoreBinding* binding = playerStoreBinding.Get();
    if (!binding) return;
    binding->isRated = nullptr;
    binding->onRate = nullptr;
    binding->onOpenSocialPage = nullptr;
    binding->onOpenUrl = nullptr;
}

void PlayerTest::OnRate(const std::function<void()>& onComplete) {
    // Set before the callback, so that a query made from `onComplete` already sees the rating.
    isRated = true;
    if (onComplete) onComplete();
}

void PlayerTest::OnOpenSocialPage(const std::string& url, const std::function<void()>& onComplete) {
    Engine::Runtime::Current().GetPlatform().OpenUrl(Trimmed(url));
    if (onComplete) onComplete();
}

void PlayerTest::OnOpenUrl(const std::string& url) {
    Engine::Runtime::Current().GetPlatform().OpenUrl(Trimmed(url));
}

void PlayerTest::UpdateContents() {
    Engine::Object* wrapper = contentsWrapper.Get();
    Engine::Object* model = contentsButton.Get();
    if (!wrapper || !model) return;
    // The template shares the wrapper with the entries, so it is hidden here and spared by the
    // loop. Without a book the method stops after the clearing, which leaves the list empty.
    model->SetActive(false);
    for (const auto& child : wrapper->Children()) {
        if (child.get() != model) child->Destroy();
    }
    const BookPlayer::Player* host = player.Get();
    const BookPlayer::Project* book = host ? host->project.Get() : nullptr;
    if (!book) return;
    for (const auto& scene : book->scenes) {
        if (scene) CreateContentsButton(*scene);
    }
}

void PlayerTest::CreateContentsButton(Scene& scene) {
    Engine::Object* wrapper = contentsWrapper.Get();
    if (!wrapper || !makeContentsButton) return;
    std::string label = scene.GetObject().Name();
    if (scene.type == Scene::Type::Popup) {
        label = "<color=#c0c000>" + label + "</color>";
    } else if (scene.type == Scene::Type::HUD || scene.type == Scene::Type::HUDPopup) {
        label = "<color=#ff0000>" + label + "</color>";
    }
    Engine::Object& copy = makeContentsButton(*wrapper);
    copy.GetTransform().SetLocalScale(glm::vec3(1.0f));
    copy.GetTransform().SetLocalPosition(glm::vec3(0.0f));
    // ShowContents compares this name with the ids of the current scene and popup to find their
    // entries.
    copy.SetName(std::to_string(scene.id));
    if (Engine::UI::Text* text = TextOfChild(copy, 0)) text->SetText(label);
    if (auto* button = copy.GetBehaviour<Engine::UI::Button>()) {
        const Engine::Handle<PlayerTest> self(this);
        const Engine::Handle<Scene> target(&scene);
        button->OnClick().Add([self, target] {
            PlayerTest* harness = self.Get();
            Scene* chosen = target.Get();
            if (!harness || !chosen) return;
            harness->HideContents();
            harness->OpenFromContents(*chosen);
        });
    }
    copy.SetActive(true);
}

void PlayerTest::OpenFromContents(Scene& scene) {
    BookPlayer::Player* host = player.Get();
    if (!host) return;
    // While a fullscreen popup is up, a choice only closes it; the chosen scene is not opened
    // until it is picked again.
    if (const Scene* popup = host->GetCurrentPopup(); popup && popup->fullscreen) {
        host->HidePopup();
        return;
    }
    if (scene.type == Scene::Type::Popup) {
        host->ShowPopup(&scene);
    } else {
        host->SwitchToScene(&scene, nullptr, false);
    }
}

// The marks are worked out at each showing because the current scene changes as the book is read,
// while UpdateContents runs only on opening and closing.
void PlayerTest::ShowContents() {
    Show(contents, true);
    const BookPlayer::Player* host = player.Get();
    const BookPlayer::Project* book = host ? host->project.Get() : nullptr;
    const Engine::Object* wrapper = contentsWrapper.Get();
    if (!book || !wrapper) return;
    const Scene* shown = host->GetCurrentScene();
    const Scene* popup = host->GetCurrentPopup();
    const auto& children = wrapper->Children();
    // Child k of the wrapper, after the template, belongs to scene k - 1.
    for (std::size_t k = 1; k < children.size() && k - 1 < book->scenes.size(); ++k) {
        Engine::Object& entry = *children[k];
        const Scene* scene = book->scenes[k - 1].Get();
        // With scene 7 on show and popup 12 over it, the entries "7" and "12" cannot be pressed
        // and the others can.
        const bool current = (shown && entry.Name() == std::to_string(shown->id)) ||
                             (popup && entry.Name() == std::to_string(popup->id));
        if (auto* button = entry.GetBehaviour<Engine::UI::Button>()) button->SetInteractable(!current);
        const bool page = scene && (scene->type == Scene::Type::Scene3D || scene->type == Scene::Type::Scene2D);
        // Written in either case, so that an old "disabled" goes away once the page is enabled;
        // popups and HUD scenes get an empty note.
        if (Engine::UI::Text* note = TextOfChild(entry, 1)) note->SetText(page && !scene->isEnabled ? "disabled" : "");
    }
}

void PlayerTest::HideContents() {
    Show(contents, false);
}

std::string PlayerTest::FormatBuildTime(std::int64_t ticks) {
    static constexpr std::array<const char*, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The division drops fractions of a second. The result counts from the Unix epoch, as gmtime_r
    // takes it: ticks worth 90061 seconds, a day plus 3661, give "Jan 02 01:01:01 1970".
    const std::time_t seconds = static_cast<std::time_t>(ticks / DataTree::DateTime::TICKS_PER_SECOND);
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts)) return {};
    return fmt::format("{} {:02} {:02}:{:02}:{:02} {}", MONTHS[static_cast<std::size_t>(parts.tm_mon) % 12],
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, parts.tm_year + 1900);
}

} // namespace PlayerTest
