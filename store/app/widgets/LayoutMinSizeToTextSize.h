#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Engine::UI {
class LayoutElement;
class Text;
} // namespace Engine::UI

namespace BookStore {

// Makes a layout element at least as large as a text wants to be, plus a margin: for buttons whose label differs in
// length between languages.
class LayoutMinSizeToTextSize final : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::LayoutElement> layoutElement;
    float additionalWidth = 0;
    float additionalHeight = 0;
    Engine::Handle<Engine::UI::Text> text;
    bool byWidth = false;
    bool byHeight = false;
    bool onEnable = false;

    void SizeToText();
    void OnEnable() override;
};

} // namespace BookStore
