#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "store/app/popups/BasePopupZel.h"

#include <string>
#include <vector>

namespace Engine::UI {
class Image;
}

namespace BookStore {

// The languages of the shelf's books, the current one marked. The content language is fixed, so choosing an entry
// changes nothing; the marks follow the user preferences' language from the popup's first frame on.
class LanguagePopup final : public BasePopupZel {
public:
    static constexpr Engine::Color CURRENT{0, 0, 1, 1};
    static constexpr Engine::Color OTHER{0.5F, 0.5F, 0.5F, 1};

    struct Language {
        std::string code;
        Engine::Handle<Engine::UI::Image> img;

        // Marks the entry when its code is the given one.
        void Check(const std::string& current) const;
    };

    std::vector<Language> languages;

    void LanguageChange();
    // Bound to the entries. It does nothing: the content language is fixed.
    void SelectLanguage(const std::string& code);

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Connection languageConnection_;
};

} // namespace BookStore
