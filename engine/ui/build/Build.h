#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/build/Skin.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/LayoutGroup.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine {
class Object;
}

namespace Engine::UI {
class Button;
class InputField;
class Slider;
class Text;
class Toggle;
} // namespace Engine::UI

// Screens described as data and made in one call: each description below makes an object with its rect
// transform, picture, text, layout and widget, and its children. What a description leaves unset comes from the
// skin. Callbacks are kept by the widget's own event, so they go with it; a callback into an object that may go
// first is made with Engine::Bind. A description's `out`, when set, receives a handle to the widget it made.
//
//     Build::Make(&root, skin, Build::Panel{
//         .name = "dialog", .place = Build::Centre({1400, 900}), .background = &Skin::popupFrame,
//         .arrange = Build::Column{.padding = {110, 110, 100, 100}, .spacing = 40},
//         .children = {
//             Build::Label{.text = "Удалить книгу?", .style = &Skin::title, .hints = {.preferredHeight = 110}},
//             Build::Label{.text = "Книга исчезнет с полки.", .hints = {.flexibleHeight = 1}},
//             Build::Panel{.arrange = Build::Row{.spacing = 60, .expand = true}, .hints = {.preferredHeight = 170},
//                          .children = {
//                              Build::Button{.name = "cancel", .label = "Оставить", .onClick = keep},
//                              Build::Button{.name = "ok", .label = "Удалить", .onClick = remove},
//                          }},
//         }});
namespace Engine::UI::Build {

// Where a rectangle sits in its parent's; inside a layout group the group decides instead.
struct Place {
    glm::vec2 anchorMin{0.5F};
    glm::vec2 anchorMax{0.5F};
    glm::vec2 pivot{0.5F};
    glm::vec2 position{0};
    glm::vec2 size{100};
};
// The whole parent, less an inset.
Place Fill(const RectOffset& inset = {});
// A fixed size, centred, moved by an offset.
Place Centre(glm::vec2 size, glm::vec2 offset = {});
// A fixed size at a point of the parent given as fractions ((0, 1) its upper left), which is also the pivot.
Place Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = {});

// Sizes for the parent's layout group; a value below 0 leaves that size to the object's own sources.
struct Hints {
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    bool ignoreLayout = false;

    friend bool operator==(const Hints&, const Hints&) = default;
};

// Children in a row or a column: each child keeps its preferred size along the line unless `expand` shares out
// the room left; across the line, children fill the row or column.
struct Row {
    RectOffset padding;
    float spacing = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool expand = false;
    // Children fill the line across; without it, each keeps its preferred size there.
    bool fill = true;
    bool reverse = false;
};
struct Column {
    RectOffset padding;
    float spacing = 0;
    TextAnchor alignment = TextAnchor::UpperCenter;
    bool expand = false;
    // Children fill the line across; without it, each keeps its preferred size there.
    bool fill = true;
    bool reverse = false;
};
// Children in cells; `columns` 0 fits as many as the width holds.
struct Grid {
    glm::vec2 cell{100};
    glm::vec2 spacing{0};
    RectOffset padding;
    int columns = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
};
using Arrangement = std::variant<std::monostate, Row, Column, Grid>;

// A sprite of the skin, or none.
using SkinSprite = std::shared_ptr<Sprite> Skin::*;
using SkinText = TextStyle Skin::*;

// A description made into an object under a parent (none for a root), with the skin for what it leaves unset.
class Node {
public:
    using Maker = std::function<Object&(Object* parent, const Skin& skin)>;

    template <typename Description>
        requires requires(const Description& description, Object* parent, const Skin& skin) {
            { description.Make(parent, skin) } -> std::same_as<Object&>;
        }
    Node(Description description) // NOLINT(google-explicit-constructor): descriptions are written as children
        : make_([made = std::move(description)](Object* parent, const Skin& skin) -> Object& {
              return made.Make(parent, skin);
          }) {}
    // For descriptions of widgets that live above the toolkit.
    explicit Node(Maker make) : make_(std::move(make)) {}

    Object& Make(Object* parent, const Skin& skin) const { return make_(parent, skin); }

private:
    Maker make_;
};

// A root canvas over the screen that takes pointers, scaled so that the whole reference resolution stays on it: matched
// by the height on screens wider than the reference, by the width on narrower ones (a portrait screen).
struct Screen {
    std::string name = "screen";
    glm::vec2 reference{2732, 2048};
    int sortingOrder = 0;
    std::vector<Node> children;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A rectangle that holds others: with a picture of the skin (nine-sliced where it has borders) or a plain colour,
// an arrangement of its children, a size that fits them, a clip to its rectangle, or a toggle group over the
// toggles directly inside it.
struct Panel {
    std::string name = "panel";
    Place place = Fill();
    SkinSprite background = nullptr;
    std::optional<Engine::Color> color;
    Arrangement arrange;
    ContentSizeFitter::FitMode fitWidth = ContentSizeFitter::FitMode::Unconstrained;
    ContentSizeFitter::FitMode fitHeight = ContentSizeFitter::FitMode::Unconstrained;
    bool clip = false;
    bool toggleGroup = false;
    Hints hints;
    std::vector<Node> children;
    Handle<Object>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A text. Rich text tags are read.
struct Label {
    std::string name = "label";
    Place place = Fill();
    std::string text;
    SkinText style = &Skin::body;
    std::optional<Engine::Color> color;
    std::optional<int> size;
    std::optional<TextAnchor> alignment;
    // Sizes itself to its text: width unwrapped, height as wrapped.
    bool fitWidth = false;
    bool fitHeight = false;
    Hints hints;
    Handle<UI::Text>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A sprite of the skin, or one of the caller's.
struct Picture {
    std::string name = "picture";
    Place place = Fill();
    SkinSprite sprite = nullptr;
    std::shared_ptr<Sprite> custom;
    Engine::Color color{1, 1, 1, 1};
    bool preserveAspect = false;
    Hints hints;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A honey button with a label; its pressed look is the skin's pressed sprite.
struct Button {
    std::string name = "button";
    Place place = Centre({480, 170});
    std::string label;
    SkinText style = &Skin::button;
    bool interactable = true;
    Hints hints;
    std::function<void()> onClick;
    Handle<UI::Button>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A box with a check mark and a label beside it, as wide as the two need; inside a panel with a toggle group, one
// choice of the group.
struct Toggle {
    std::string name = "toggle";
    Place place = Centre({520, 110});
    std::string label;
    bool on = false;
    Hints hints;
    std::function<void(bool)> onChange;
    Handle<UI::Toggle>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A knob on a groove, filled up to the value, left to right.
struct Slider {
    std::string name = "slider";
    Place place = Centre({640, 96});
    float min = 0;
    float max = 1;
    float value = 0;
    bool wholeNumbers = false;
    Hints hints;
    std::function<void(float)> onChange;
    Handle<UI::Slider>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A vertical bar whose handle shows `size` of something longer at `value` (0 at the bottom).
struct ScrollBar {
    std::string name = "scrollbar";
    Place place = Centre({40, 480});
    float size = 0.3F;
    float value = 1;
    UI::Scrollbar::Direction direction = UI::Scrollbar::Direction::BottomToTop;
    Hints hints;
    std::function<void(float)> onChange;
    Handle<UI::Scrollbar>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// A one-line text box with a placeholder shown while it is empty; a password field shows a dot per character.
struct Field {
    std::string name = "field";
    Place place = Centre({720, 120});
    std::string text;
    std::string placeholder;
    bool password = false;
    int characterLimit = 0;
    Hints hints;
    std::function<void(const std::string&)> onChange;
    std::function<void(const std::string&)> onSubmit;
    Handle<UI::InputField>* out = nullptr;

    Object& Make(Object* parent, const Skin& skin) const;
};

// Makes the description under the parent (a root without one).
Object& Make(Object* parent, const Skin& skin, const Node& node);

// Common steps for descriptions made above the toolkit: an object with its rect placed and the hints applied.
Object& MakeObject(Object* parent, const std::string& name, const Place& place, const Hints& hints);
void MakeChildren(Object& parent, const Skin& skin, const std::vector<Node>& children);

} // namespace Engine::UI::Build
