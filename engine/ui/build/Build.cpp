/*
 * Turns screen descriptions into live objects. Each Make creates an object, adds and wires its
 * behaviours, attaches the caller's callbacks and hands out a handle, reading the description and
 * the skin without changing them. Screen and Panel then recurse into their children, so a parent's
 * own behaviours already exist when a child is made; Toggle needs this to find its group. Starting
 * values are set without notification and before the caller's callbacks are attached, so building
 * a screen does not report its initial state as a change.
 */
#include "engine/ui/build/Build.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

namespace Engine::UI::Build {
namespace {

// Inside a button picture: its rim, and the lip along its bottom edge.
constexpr RectOffset BUTTON_LABEL_INSET{40, 40, 12, 28};
constexpr float DISABLED_ALPHA = 0.5F;
// The toggle's box is square, as high as its art; its label starts a gap beside it.
constexpr float TOGGLE_BOX = 96;
constexpr float TOGGLE_GAP = 24;
// The slider's knob is 88 units across; the groove is 40 high. The knob's centre reaches the groove's ends.
constexpr float SLIDER_KNOB = 88;
constexpr float SLIDER_GROOVE = 40;
// Where an input field's text starts inside its picture.
constexpr RectOffset FIELD_TEXT_INSET{32, 32, 12, 12};
constexpr float CARET_WIDTH = 4;
// A password shows one dot per character.
constexpr char32_t PASSWORD_DOT = 0x2022;

// A null sprite is accepted and leaves an image with just its colour, which is how a plain-colour
// panel is drawn. Only a sprite with borders is sliced.
Image& AddSprite(Object& object, const std::shared_ptr<Sprite>& sprite, Engine::Color color = {1, 1, 1, 1}) {
    auto& image = object.AddBehaviour<Image>();
    image.SetSprite(sprite);
    if (sprite && sprite->HasBorder()) image.SetType(ImageType::Sliced);
    image.SetColor(color);
    return image;
}

// The selector is a pointer to a member of Skin and may be null. It must be tested first, since
// applying a null member pointer is undefined behaviour. The sprite behind a valid selector can be
// null too, so callers handle a null result either way.
std::shared_ptr<Sprite> FromSkin(const Skin& skin, SkinSprite sprite) {
    return sprite != nullptr ? skin.*sprite : nullptr;
}

// The style's size is also the upper limit of best fit, so best fit can shrink a text but not
// enlarge it: size 72 with minimum 24 gives a range of 24 to 72.
void ApplyStyle(Text& text, const TextStyle& style) {
    text.SetFont(style.font);
    text.SetFontSize(style.size);
    text.SetColor(style.color);
    text.SetAlignment(style.alignment);
    text.SetFontStyle(style.style);
    text.SetLineSpacing(style.lineSpacing);
    text.SetResizeTextForBestFit(style.bestFit);
    text.SetResizeTextMinSize(style.minSize);
    text.SetResizeTextMaxSize(style.size);
}

// The text is no raycast target, so a press on a caption is left to the graphic behind it, such as
// a button's picture. A caller that wants presses on the words turns this back on, as Toggle does.
Text& AddText(Object& object, const std::string& content, const TextStyle& style) {
    auto& text = object.AddBehaviour<Text>();
    ApplyStyle(text, style);
    text.SetText(content);
    text.SetRaycastTarget(false);
    return text;
}

// Adds at most one layout group, chosen by the alternative the variant holds. With std::monostate
// nothing is added, and the children keep the places they were given.
void Arrange(Object& object, const Arrangement& arrangement) {
    // Row and Column are separate types with the same field names, so a generic lambda serves
    // both. A field added to one and used here must be added to the other.
    const auto line = [](HorizontalOrVerticalLayoutGroup& group, const auto& settings, bool horizontal) {
        group.SetPadding(settings.padding);
        group.SetSpacing(settings.spacing);
        group.SetChildAlignment(settings.alignment);
        group.SetReverseArrangement(settings.reverse);
        group.SetChildControlWidth(true);
        group.SetChildControlHeight(true);
        // `expand` acts along the line and `fill` across it, so the flag swaps which axis each one
        // drives. With the defaults (expand false, fill true) a row forces height but not width,
        // and a column forces width but not height.
        group.SetChildForceExpandWidth(horizontal ? settings.expand : settings.fill);
        group.SetChildForceExpandHeight(horizontal ? settings.fill : settings.expand);
    };
    if (const auto* row = std::get_if<Row>(&arrangement)) {
        line(object.AddBehaviour<HorizontalLayoutGroup>(), *row, true);
    } else if (const auto* column = std::get_if<Column>(&arrangement)) {
        line(object.AddBehaviour<VerticalLayoutGroup>(), *column, false);
    } else if (const auto* grid = std::get_if<Grid>(&arrangement)) {
        auto& group = object.AddBehaviour<GridLayoutGroup>();
        group.SetCellSize(grid->cell);
        group.SetSpacing(grid->spacing);
        group.SetPadding(grid->padding);
        group.SetChildAlignment(grid->alignment);
        // Zero columns sets no constraint and leaves the group to its own default.
        if (grid->columns > 0) {
            group.SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
            group.SetConstraintCount(grid->columns);
        }
    }
}

// With both axes unconstrained no fitter is added, so the object's size stays with its Place or
// its parent's layout group.
void Fit(Object& object, ContentSizeFitter::FitMode width, ContentSizeFitter::FitMode height) {
    if (width == ContentSizeFitter::FitMode::Unconstrained && height == ContentSizeFitter::FitMode::Unconstrained)
        return;
    auto& fitter = object.AddBehaviour<ContentSizeFitter>();
    fitter.SetHorizontalFit(width);
    fitter.SetVerticalFit(height);
}

// `out` is a plain pointer copied along with the description, so the caller's handle must still
// exist when Make runs, not just when the description is written. Null means that the caller does
// not want one.
template <typename T>
void Hand(Handle<T>* out, T& made) {
    if (out != nullptr) *out = Handle<T>(&made);
}

} // namespace

// The anchors span the parent, so the size is a difference from the parent's size and the position
// shifts the centre. With left and right 40, top 12 and bottom 28, the size is (-80, -40) and the
// position (0, 8): the rectangle is 40 units lower in height and sits 8 units up, leaving the
// wider gap below.
Place Fill(const RectOffset& inset) {
    return {{0, 0},
            {1, 1},
            {0.5F, 0.5F},
            {(inset.left - inset.right) * 0.5F, (inset.bottom - inset.top) * 0.5F},
            {-inset.Horizontal(), -inset.Vertical()}};
}

Place Centre(glm::vec2 size, glm::vec2 offset) {
    return {{0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, offset, size};
}

// Because the anchor is also the pivot, the object's own matching corner or edge lands on that
// point. Pinned at (0, 1), a positive x offset and a negative y offset move it inward from the
// parent's upper left.
Place Pin(glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
    return {anchor, anchor, anchor, offset, size};
}

Object& MakeObject(Object* parent, const std::string& name, const Place& place, const Hints& hints) {
    Object& object = Object::Create(name, parent);
    auto& rect = RectTransform::Of(object);
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetSizeDelta(place.size);
    rect.SetAnchoredPosition(place.position);
    // Hints left entirely at their defaults add no LayoutElement. Once one field is set, all are
    // passed on, and those still at -1 leave that size to other sources. Setting `ignoreLayout`
    // alone is enough to add the element.
    if (hints != Hints{}) {
        auto& element = object.AddBehaviour<LayoutElement>();
        element.SetMinWidth(hints.minWidth);
        element.SetMinHeight(hints.minHeight);
        element.SetPreferredWidth(hints.preferredWidth);
        element.SetPreferredHeight(hints.preferredHeight);
        element.SetFlexibleWidth(hints.flexibleWidth);
        element.SetFlexibleHeight(hints.flexibleHeight);
        element.SetIgnoreLayout(hints.ignoreLayout);
    }
    return object;
}

// Children are made in list order, each with its whole subtree before the next sibling.
void MakeChildren(Object& parent, const Skin& skin, const std::vector<Node>& children) {
    for (const Node& child : children)
        child.Make(&parent, skin);
}

// A description passed here is first wrapped in a temporary Node, which holds its own copy of it
// for the length of the call.
Object& Make(Object* parent, const Skin& skin, const Node& node) {
    return node.Make(parent, skin);
}

// Takes no Place or Hints, so it creates its object directly instead of through MakeObject.
Object& Screen::Make(Object* parent, const Skin& skin) const {
    Object& object = Object::Create(name, parent);
    auto& canvas = object.AddBehaviour<Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    auto& scaler = object.AddBehaviour<CanvasScaler>();
    scaler.SetMode(ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution(reference);
    // The smaller of the two screen-to-reference ratios sets the scale. For 2732 by 2048 on a 1920
    // by 1080 screen these are about 0.70 and 0.53, so the height decides and the canvas is 2048
    // units high and about 3641 wide.
    scaler.SetMatchMode(ScreenMatchMode::Expand);
    object.AddBehaviour<GraphicRaycaster>();
    MakeChildren(object, skin, children);
    return object;
}

Object& Panel::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    // A colour tints the background sprite when there is one and draws a plain rectangle when
    // there is not. A selected sprite that is null in the skin counts as none, and without a
    // colour either the panel gets no image.
    if (auto sprite = FromSkin(skin, background)) {
        AddSprite(object, sprite, color.value_or(Engine::Color{1, 1, 1, 1}));
    } else if (color) {
        AddSprite(object, nullptr, *color);
    }
    Arrange(object, arrange);
    Fit(object, fitWidth, fitHeight);
    if (clip) object.AddBehaviour<RectMask>();
    // Must come before the children are made: Toggle::Make looks for this behaviour on its parent
    // and joins the group at that moment.
    if (toggleGroup) object.AddBehaviour<ToggleGroup>();
    MakeChildren(object, skin, children);
    Hand(out, object);
    return object;
}

Object& Label::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    // A copy, so that the overrides below apply to this label and not to the shared skin.
    TextStyle look = skin.*style;
    if (color) look.color = *color;
    // Changing the size here also moves the upper limit of best fit, since ApplyStyle takes both
    // from this field.
    if (size) look.size = *size;
    if (alignment) look.alignment = *alignment;
    Text& made = AddText(object, text, look);
    using Mode = ContentSizeFitter::FitMode;
    Fit(object, fitWidth ? Mode::PreferredSize : Mode::Unconstrained,
        fitHeight ? Mode::PreferredSize : Mode::Unconstrained);
    Hand(out, made);
    return object;
}

Object& Picture::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    // The caller's own sprite wins over the skin's when both are given.
    Image& image = AddSprite(object, custom ? custom : FromSkin(skin, sprite), color);
    image.SetPreserveAspect(preserveAspect);
    image.SetRaycastTarget(false);
    return object;
}

Object& Button::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    Image& picture = AddSprite(object, skin.buttonNormal);
    // Inside this member function the bare name means the description, so the widget has to be
    // written with its namespace.
    auto& button = object.AddBehaviour<UI::Button>();
    button.SetTargetGraphic(&picture);
    // Without a pressed sprite the button keeps the widget's default transition.
    if (skin.buttonPressed) {
        button.SetTransition(Transition::SpriteSwap);
        button.SetSprites({.pressedSprite = skin.buttonPressed});
    }
    button.SetInteractable(interactable);
    // The art has no disabled look of its own: a button that cannot be pressed is drawn faded.
    if (!interactable) picture.SetColor({1, 1, 1, DISABLED_ALPHA});
    AddText(MakeObject(&object, "label", Fill(BUTTON_LABEL_INSET), {}), this->label, skin.*style);
    // Calling an empty std::function throws std::bad_function_call, so an unset callback is not
    // added. The other widgets test theirs for the same reason.
    if (onClick) button.OnClick().Add(onClick);
    Hand(out, button);
    return object;
}

// Builds a row of a box and a label. The mark fills the box and the check fills the mark, each an
// image of its own, so both have to be shown and hidden with the value.
Object& Toggle::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    auto& toggle = object.AddBehaviour<UI::Toggle>();
    // Box and words side by side, so that the toggle reports the width they need.
    auto& row = object.AddBehaviour<HorizontalLayoutGroup>();
    row.SetSpacing(TOGGLE_GAP);
    row.SetChildAlignment(TextAnchor::MiddleLeft);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    // Equal minimum and preferred sizes ask for the same 96 by 96 box either way. With the gap,
    // the row needs 96 + 24 = 120 units plus the width of the words.
    const Hints square{
        .minWidth = TOGGLE_BOX, .minHeight = TOGGLE_BOX, .preferredWidth = TOGGLE_BOX, .preferredHeight = TOGGLE_BOX};
    Object& box = MakeObject(&object, "box", Fill(), square);
    toggle.SetTargetGraphic(&AddSprite(box, skin.toggleOff));
    Image& mark = AddSprite(MakeObject(&box, "mark", Fill(), {}), skin.toggleOn);
    Image& check = AddSprite(MakeObject(&mark.GetObject(), "check", Fill(), {}), skin.checkmark);
    // The toggle is given one graphic to fade, the mark. The check is a second image, so the code
    // below fades it by hand.
    toggle.SetGraphic(&mark);
    toggle.SetToggleTransition(UI::Toggle::ToggleTransition::Fade);
    TextStyle words = skin.body;
    words.alignment = TextAnchor::MiddleLeft;
    Text& text = AddText(MakeObject(&object, "label", Fill(), {}), label, words);
    // Keeps the words on one line instead of wrapping them in a narrow toggle.
    text.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    // A press on the words switches it too.
    text.SetRaycastTarget(true);
    // The check mark follows the box's fade.
    check.CrossFadeAlpha(on ? 1.0F : 0.0F, 0, true);
    // Captures a handle, not a reference, because the listener can outlive the image; once the
    // image is gone, Get returns null and the listener does nothing. It uses the toggle's own fade
    // duration so that both images change together.
    toggle.OnValueChanged().Add([check = Handle<Image>(&check)](bool isOn) {
        if (Image* shown = check.Get()) shown->CrossFadeAlpha(isOn ? 1.0F : 0.0F, UI::Toggle::FADE_DURATION, true);
    });
    toggle.SetIsOnWithoutNotify(on);
    // Shown as it starts, without the fade of a switch.
    mark.CrossFadeAlpha(on ? 1.0F : 0.0F, 0, true);
    // Only the direct parent is searched, so a toggle nested deeper does not join the group.
    // Joining comes after the starting value is set and before the caller's callback is added, so
    // a change made by joining does not reach `onChange`.
    if (parent != nullptr) {
        if (auto* group = parent->GetBehaviour<ToggleGroup>()) toggle.SetGroup(group);
    }
    if (onChange) toggle.OnValueChanged().Add(onChange);
    Hand(out, toggle);
    return object;
}

Object& Slider::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    auto& slider = object.AddBehaviour<UI::Slider>();
    // Anchored across the full width with a width difference of 0, so the groove is as wide as the
    // slider and a fixed 40 units high, centred vertically.
    const Place groove{{0, 0.5F}, {1, 0.5F}, {0.5F, 0.5F}, {0, 0}, {0, SLIDER_GROOVE}};
    AddSprite(MakeObject(&object, "track", groove, {}), skin.sliderTrack).SetRaycastTarget(true);
    // The knob's centre travels between the groove's end caps; the fill reaches back to the groove's start.
    // The slider stretches the handle across its area, which is as high as the knob.
    const Place travel{{0, 0.5F}, {1, 0.5F}, {0.5F, 0.5F}, {0, 0}, {-SLIDER_KNOB, SLIDER_KNOB}};
    // Narrower than the slider by one knob, half at each side, just like the handle's area, so
    // fill and knob measure the value over the same span. In a slider 640 units wide that span
    // runs from 44 to 596, and at half the range the knob's centre is at 320.
    Object& fillArea = MakeObject(&object, "fill-area",
                                  {{0, 0.5F}, {1, 0.5F}, {0.5F, 0.5F}, {0, 0}, {-SLIDER_KNOB, SLIDER_GROOVE}}, {});
    Object& fill = MakeObject(&fillArea, "fill", Fill(), {});
    AddSprite(fill, skin.sliderFill).SetRaycastTarget(false);
    Object& handleArea = MakeObject(&object, "handle-area", travel, {});
    // The width is fixed at 88, while the height stretches with the area, which is also 88, so the
    // knob stays square.
    Object& handle = MakeObject(&handleArea, "handle", {{0, 0}, {0, 1}, {0.5F, 0.5F}, {0, 0}, {SLIDER_KNOB, 0}}, {});
    slider.SetTargetGraphic(&AddSprite(handle, skin.sliderKnob));
    slider.SetFillRect(&RectTransform::Of(fill));
    slider.SetHandleRect(&RectTransform::Of(handle));
    // Moves the fill's left edge 44 units out of its area, back to the slider's own left edge (44
    // - 44 = 0). The right edge gets no offset, so it ends level with the knob's centre.
    RectTransform::Of(fill).SetOffsetMin({-SLIDER_KNOB * 0.5F, 0});
    RectTransform::Of(fill).SetOffsetMax({0, 0});
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    slider.SetWholeNumbers(wholeNumbers);
    // Set after the range and the whole-number mode, so that the value is applied under the final
    // settings.
    slider.SetValueWithoutNotify(value);
    if (onChange) slider.OnValueChanged().Add(onChange);
    Hand(out, slider);
    return object;
}

Object& ScrollBar::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    Image& track = AddSprite(object, skin.scrollbarTrack);
    auto& bar = object.AddBehaviour<UI::Scrollbar>();
    bar.SetTargetGraphic(&track);
    // The area has no inset, so the handle can reach both ends of the track. With the default size
    // 0.3 and value 1, it covers the top 30 percent.
    Object& area = MakeObject(&object, "sliding-area", Fill(), {});
    Object& handle = MakeObject(&area, "handle", Fill(), {});
    bar.SetTargetGraphic(&AddSprite(handle, skin.scrollbarHandle));
    bar.SetHandleRect(&RectTransform::Of(handle));
    bar.SetDirection(direction);
    bar.SetSize(size);
    bar.SetValueWithoutNotify(value);
    if (onChange) bar.OnValueChanged().Add(onChange);
    Hand(out, bar);
    return object;
}

Object& Field::Make(Object* parent, const Skin& skin) const {
    Object& object = MakeObject(parent, name, place, hints);
    Image& picture = AddSprite(object, skin.inputField);
    auto& field = object.AddBehaviour<InputField>();
    field.SetTargetGraphic(&picture);
    Object& area = MakeObject(&object, "text-area", Fill(FIELD_TEXT_INSET), {});
    // Both texts below overflow instead of wrapping sideways, so this mask is what cuts a long
    // line at the inset edges.
    area.AddBehaviour<RectMask>();
    Text& hint = AddText(MakeObject(&area, "placeholder", Fill(), {}), placeholder, skin.placeholder);
    hint.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Text& shown = AddText(MakeObject(&area, "text", Fill(), {}), "", skin.input);
    shown.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    shown.SetVerticalOverflow(VerticalWrapMode::Overflow);
    // Typed text is shown literally: a tag such as <b> stays visible instead of changing the
    // style.
    shown.SetSupportRichText(false);
    field.SetTextComponent(&shown);
    field.SetPlaceholder(&hint);
    field.SetCaretColor(skin.caret);
    field.SetCaretWidth(CARET_WIDTH);
    if (password) {
        field.SetContentType(InputField::ContentType::Password);
        field.SetAsteriskChar(PASSWORD_DOT);
    }
    field.SetCharacterLimit(characterLimit);
    // Comes after the text component, the content type and the character limit, so the starting
    // text is set under all of them and a password is not first set as plain text.
    field.SetTextWithoutNotify(text);
    if (onChange) field.OnValueChanged().Add(onChange);
    if (onSubmit) field.OnSubmit().Add(onSubmit);
    Hand(out, field);
    return object;
}

} // namespace Engine::UI::Build
