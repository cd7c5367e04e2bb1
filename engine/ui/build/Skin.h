#pragma once

#include "engine/render/Color.h"
#include "engine/text/Font.h"
#include "engine/text/TextGenerationSettings.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace Engine {
class Resources;
}

namespace Engine::UI {

// How a text looks: face, size in canvas units, colour and place in its box. Best fit shrinks it down to the
// minimum size when it does not fit, so that a long translation still shows whole.
struct TextStyle {
    std::shared_ptr<Font> font;
    int size = 40;
    Engine::Color color{0, 0, 0, 1};
    TextAnchor alignment = TextAnchor::MiddleLeft;
    Engine::FontStyle style = Engine::FontStyle::Normal;
    float lineSpacing = 1;
    bool bestFit = false;
    int minSize = 10;
};

// The look of built screens: the fonts and text styles, and the widget art with its nine-slice borders. Built
// screens take what their descriptions leave unset from here.
struct Skin {
    std::shared_ptr<Font> titleFont;
    std::shared_ptr<Font> bodyFont;

    TextStyle title;
    TextStyle body;
    TextStyle button;
    TextStyle input;
    TextStyle placeholder;

    std::shared_ptr<Sprite> panel;
    std::shared_ptr<Sprite> popupFrame;
    std::shared_ptr<Sprite> buttonNormal;
    std::shared_ptr<Sprite> buttonPressed;
    std::shared_ptr<Sprite> inputField;
    std::shared_ptr<Sprite> toggleOff;
    std::shared_ptr<Sprite> toggleOn;
    std::shared_ptr<Sprite> checkmark;
    std::shared_ptr<Sprite> sliderTrack;
    std::shared_ptr<Sprite> sliderFill;
    std::shared_ptr<Sprite> sliderKnob;
    std::shared_ptr<Sprite> scrollbarTrack;
    std::shared_ptr<Sprite> scrollbarHandle;
    std::shared_ptr<Sprite> pageDotOff;
    std::shared_ptr<Sprite> pageDotOn;

    Engine::Color caret{0.23F, 0.14F, 0.08F, 1};

    // The toolkit's own look: the art under "ui/" of the resources and the fonts the system carries (Comfortaa
    // for titles and buttons, PT Sans for the rest, both with Cyrillic). A piece that does not load stays null,
    // with the loader's error line; what uses it then draws a plain rectangle.
    static Skin Load(Resources& resources);
};

} // namespace Engine::UI
