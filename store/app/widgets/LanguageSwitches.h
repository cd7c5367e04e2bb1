#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Font;
}
namespace Engine::UI {
class Text;
}

namespace BookStore {

// Shows, of the listed objects, those made for the current language, at start and whenever it changes.
class LocalizeSceneObject final : public Engine::Behaviour {
public:
    struct LangObject {
        Engine::Handle<Engine::Object> go;
        std::string code;
    };

    std::vector<LangObject> objects;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Apply();

    Engine::Connection languageChanged_;
};

// Gives labels the font made for the current language, at start and whenever it changes; entries of other languages
// leave their label as it is.
class LocalizeLabelFont final : public Engine::Behaviour {
public:
    struct LangText {
        Engine::Handle<Engine::UI::Text> text;
        std::shared_ptr<Engine::Font> font;
        std::string code;
    };

    std::vector<LangText> langTexts;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Apply();

    Engine::Connection languageChanged_;
};

} // namespace BookStore
