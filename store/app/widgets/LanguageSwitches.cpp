/*
 * Two behaviours match language codes against the current one, to switch objects or to set fonts.
 * Both subscribe to the language change in Awake, apply the current language in Start and
 * disconnect when destroyed, since the connection calls back into them.
 */
#include "store/app/widgets/LanguageSwitches.h"

#include "engine/core/Object.h"
#include "engine/localization/Localization.h"
#include "engine/ui/Text.h"

namespace BookStore {
namespace {

const std::string& CurrentCode() {
    return Engine::Localization::Current().CurrentLanguageCode();
}

} // namespace

void LocalizeSceneObject::Awake() {
    languageChanged_ = Engine::Connection(Engine::Localization::Current().LanguageChanged(),
                                          Engine::Bind(this, &LocalizeSceneObject::Apply));
}

void LocalizeSceneObject::Start() {
    Apply();
}

void LocalizeSceneObject::OnDestroy() {
    languageChanged_.Disconnect();
}

void LocalizeSceneObject::Apply() {
    // Codes must match exactly; when no entry matches, all the listed objects are hidden. For an
    // object listed twice, the later entry decides.
    for (const LangObject& entry : objects)
        if (entry.go) entry.go->SetActive(entry.code == CurrentCode());
}

void LocalizeLabelFont::Awake() {
    languageChanged_ = Engine::Connection(Engine::Localization::Current().LanguageChanged(),
                                          Engine::Bind(this, &LocalizeLabelFont::Apply));
}

void LocalizeLabelFont::Start() {
    Apply();
}

void LocalizeLabelFont::OnDestroy() {
    languageChanged_.Disconnect();
}

void LocalizeLabelFont::Apply() {
    for (const LangText& entry : langTexts)
        if (entry.text && entry.code == CurrentCode()) entry.text->SetFont(entry.font);
}

} // namespace BookStore
