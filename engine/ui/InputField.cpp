/*
 * Edits one string of UTF-8 text and keeps a label, a placeholder and a caret in step with it.
 * Text from outside passes through Filtered and typed text through Insert, and both end in Set,
 * which stores it, refreshes the label, restarts the blink and then notifies. While the field is
 * focused, the Editing routine reads the keys once a frame. The caret is counted in code points,
 * the character limit in UTF-16 units and the string in bytes, so ByteOf and Utf16Units convert
 * between them.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/text/Utf8.h"
#include "engine/ui/InputCaret.h"
#include "engine/ui/RectUtility.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {
namespace {

constexpr std::string_view EMAIL_SPECIALS = "!#$%&'*+-/=?^_`{|}~";
// Laid out in place of an empty text, so that the caret has a line to stand on.
constexpr std::string_view EMPTY_STAND_IN = " ";

// Line feeds, tabs and the Unicode line and paragraph separators count as well, so neither typing
// nor SetText can put a line break into the text.
bool IsControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

bool IsAsciiAlphanumeric(char32_t code) {
    return (code >= U'0' && code <= U'9') || (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z');
}

// Code points from 0x10000 up need a surrogate pair: such a character uses two of the character
// limit but is one step for the caret.
int Utf16Units(char32_t code) {
    return code >= 0x10000 ? 2 : 1;
}

int Utf16Length(std::string_view text) {
    int units = 0;
    for (const Utf8Char& decoded : DecodeUtf8(text))
        units += Utf16Units(decoded.code);
    return units;
}

// UTF-8 continuation bytes have the top bits 10; any other byte starts a character.
bool IsLeadByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
}

} // namespace

InputField::~InputField() = default;

void InputField::SetText(std::string_view text) {
    Set(Filtered(text), true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
    Set(Filtered(text), false);
}

void InputField::SetTextComponent(UI::Text* text) {
    if (text == textComponent_.Get()) return;
    // The caret object is a child of the old text, so it goes, and the handle is cleared to let
    // EnsureCaret make one inside the new text.
    if (InputCaret* caret = caretGraphic_.Get()) caret->GetObject().Destroy();
    caretGraphic_ = nullptr;
    textComponent_ = text;
    // Typed angle brackets are text, not tags.
    if (text != nullptr) text->SetSupportRichText(false);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

void InputField::SetContentType(InputField::ContentType type) {
    if (type == contentType_) return;
    contentType_ = type;
    Set(Filtered(text_), true);
    // Set returns early when the filter changed nothing, yet a switch to or from Password still
    // changes what is shown.
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
    limit = std::max(limit, 0);
    if (limit == characterLimit_) return;
    characterLimit_ = limit;
    Set(Filtered(text_), true);
}

void InputField::SetAsteriskChar(char32_t asterisk) {
    if (asterisk == asterisk_ || IsControl(asterisk)) return;
    asterisk_ = asterisk;
    UpdateLabel();
}

void InputField::SetCaretWidth(float width) {
    caretWidth_ = std::max(width, 0.0F);
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetVerticesDirty();
}

void InputField::SetCaretColor(Engine::Color color) {
    caretColor_ = color;
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetColor(color);
}

void InputField::SetCaretPosition(int position) {
    // Clamping here lets the arrow keys ask for one step beyond either end.
    caret_ = std::clamp(position, 0, Length());
    CaretMoved();
}

int InputField::Length() const {
    return static_cast<int>(std::ranges::count_if(text_, IsLeadByte));
}

// In "aéb" the é takes two bytes, so position 2 is byte 3, and position 3, the end, is the
// string's size.
std::size_t InputField::ByteOf(int position) const {
    int seen = 0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (!IsLeadByte(text_[i])) continue;
        if (seen == position) return i;
        ++seen;
    }
    return text_.size();
}

// Judges one character against the text as it stands before the insertion; `at` is a byte offset,
// not a caret position.
bool InputField::Accepts(char32_t code, const std::string& text, std::size_t at) const {
    switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::IntegerNumber: {
        const bool signedAlready = !text.empty() && text.front() == '-';
        // A digit may not go in front of a minus sign, which has to stay first.
        if (code >= U'0' && code <= U'9') return !(at == 0 && signedAlready);
        return code == U'-' && at == 0 && !signedAlready;
    }
    case ContentType::EmailAddress: {
        if (IsAsciiAlphanumeric(code)) return true;
        if (code == U'@') return text.find('@') == std::string::npos;
        if (code == U'.') {
            if (at == 0) return false;
            // Reading the byte before is valid because offset 0 was turned away above.
            const bool afterDot = text[at - 1] == '.';
            const bool beforeDot = at < text.size() && text[at] == '.';
            return !afterDot && !beforeDot;
        }
        // The range test comes before the cast, which would cut U+0121 down to an exclamation
        // mark.
        return code < 0x80 && EMAIL_SPECIALS.find(static_cast<char>(code)) != std::string_view::npos;
    }
    }
    return false;
}

// Keeps characters from front to back as if each were typed at the end, so an integer field turns
// "12-3" into "123" and "--5" into "-5".
std::string InputField::Filtered(std::string_view text) const {
    std::string kept;
    int units = 0;
    for (const Utf8Char& decoded : DecodeUtf8(text)) {
        // Broken bytes decode to U+FFFD; they and control characters are not text one can type.
        if (decoded.code == REPLACEMENT_CHARACTER || IsControl(decoded.code)) continue;
        if (!Accepts(decoded.code, kept, kept.size())) continue;
        // Stops rather than skips: with a limit of 3 and two letters kept, a character of two
        // units ends the text, and a later letter cannot slip in behind the gap.
        if (characterLimit_ > 0 && units + Utf16Units(decoded.code) > characterLimit_) break;
        units += Utf16Units(decoded.code);
        AppendUtf8(decoded.code, kept);
    }
    return kept;
}

void InputField::Set(std::string text, bool notify) {
    if (text == text_) return;
    text_ = std::move(text);
    caret_ = std::clamp(caret_, 0, Length());
    UpdateLabel();
    CaretMoved();
    // Listeners are called last, when text, caret and label already agree.
    if (notify) onValueChanged_.Invoke(text_);
}

void InputField::Insert(std::string_view typed) {
    std::string text = text_;
    // Works on a copy, with the offset moving past each accepted character, so that the next one
    // is judged in its new surroundings.
    std::size_t at = ByteOf(caret_);
    int units = Utf16Length(text);
    int inserted = 0;
    for (const Utf8Char& decoded : DecodeUtf8(typed)) {
        if (decoded.code == REPLACEMENT_CHARACTER || IsControl(decoded.code)) continue;
        if (!Accepts(decoded.code, text, at)) continue;
        if (characterLimit_ > 0 && units + Utf16Units(decoded.code) > characterLimit_) break;
        std::string encoded;
        AppendUtf8(decoded.code, encoded);
        text.insert(at, encoded);
        at += encoded.size();
        units += Utf16Units(decoded.code);
        ++inserted;
    }
    if (inserted == 0) return;
    // Moved before Set, which clamps the caret to the new length and redraws it.
    caret_ += inserted;
    Set(std::move(text), true);
}

void InputField::RemoveBefore() {
    if (caret_ == 0) return;
    // Both ends come from caret positions, so a character of several bytes goes whole: in "aé"
    // with the caret at 2, bytes 1 and 2 are erased.
    const std::size_t from = ByteOf(caret_ - 1);
    const std::size_t to = ByteOf(caret_);
    std::string text = text_;
    text.erase(from, to - from);
    --caret_;
    Set(std::move(text), true);
}

void InputField::RemoveAfter() {
    if (caret_ >= Length()) return;
    const std::size_t from = ByteOf(caret_);
    const std::size_t to = ByteOf(caret_ + 1);
    std::string text = text_;
    text.erase(from, to - from);
    Set(std::move(text), true);
}

// A password shows one mask character for each code point, so a caret position means the same
// place in the shown text as in the real one.
void InputField::UpdateLabel() {
    if (contentType_ == ContentType::Password) {
        std::string mask;
        AppendUtf8(asterisk_, mask);
        shown_.clear();
        for (int i = 0; i < Length(); ++i)
            shown_ += mask;
    } else {
        shown_ = text_;
    }
    if (UI::Text* text = textComponent_.Get()) text->SetText(shown_);
    if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetVerticesDirty();
}

// Restarting the blink keeps the caret lit while one types or moves it.
void InputField::CaretMoved() {
    blinkStart_ = Time::Now();
    caretLit_ = true;
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetVerticesDirty();
}

void InputField::UpdateBlink() {
    bool lit = true;
    if (blinkRate_ > 0.0F) {
        const double period = 1.0 / blinkRate_;
        // At a rate of 2 the period is 0.5 seconds and the caret is lit for the first 0.25 of it.
        // A rate of 0 keeps it lit.
        lit = std::fmod(Time::Now() - blinkStart_, period) < period * 0.5;
    }
    // The mesh is marked only when the light flips, not on each frame.
    if (lit == caretLit_) return;
    caretLit_ = lit;
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetVerticesDirty();
}

// Lays out the shown text with the label's own settings, so that positions match what is drawn.
// The result is the shared layout_, which the next call overwrites.
const TextGenerator* InputField::Layout() {
    UI::Text* text = textComponent_.Get();
    if (text == nullptr) return nullptr;
    TextGenerationSettings settings = text->GenerationSettings(text->Rect().GetRect().Size());
    settings.richText = false;
    if (!layout_.Generate(shown_.empty() ? EMPTY_STAND_IN : std::string_view(shown_), settings)) return nullptr;
    return &layout_;
}

bool InputField::CaretRect(UI::Rect& rect) {
    const TextGenerator* layout = Layout();
    if (layout == nullptr || layout->Lines().empty()) return false;
    const auto& characters = layout->Characters();
    float x = 0.0F;
    int line = -1;
    const auto index = static_cast<std::size_t>(caret_);
    // The caret stands at the cursor of the character it precedes; a negative line marks one that
    // was not laid out.
    if (!shown_.empty() && index < characters.size() && characters[index].line >= 0) {
        x = characters[index].cursor.x;
        line = characters[index].line;
    } else {
        // After the last character that is laid out.
        for (std::size_t i = characters.size(); i-- > 0;) {
            if (characters[i].line < 0) continue;
            x = characters[i].cursor.x + (shown_.empty() ? 0.0F : characters[i].advance);
            line = characters[i].line;
            break;
        }
    }
    if (line < 0) return false;
    const LineInfo& info = layout->Lines()[static_cast<std::size_t>(line)];
    // The bar is centred on x and hangs down from the line's top: with a width of 2 at x 10 it
    // runs from 9 to 11.
    rect = UI::Rect{x - (caretWidth_ * 0.5F), info.topY - info.height, caretWidth_, info.height};
    return true;
}

int InputField::PositionAt(glm::vec2 local) {
    const TextGenerator* layout = Layout();
    if (layout == nullptr || shown_.empty()) return 0;
    const auto& lines = layout->Lines();
    // The line under the point, else the nearest one.
    int line = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (local.y <= lines[i].topY) line = static_cast<int>(i);
    }
    const auto& characters = layout->Characters();
    int last = -1;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const CharacterInfo& character = characters[i];
        if (character.line != line) continue;
        // The nearer side of a character is chosen: with its cursor at 10 and an advance of 8, a
        // point left of 14 goes before it, others go on to the next.
        if (local.x < character.cursor.x + (character.advance * 0.5F)) return static_cast<int>(i);
        last = static_cast<int>(i);
    }
    return std::min(last + 1, Length());
}

void InputField::EnsureCaret() {
    UI::Text* text = textComponent_.Get();
    if (caretGraphic_ || text == nullptr) return;
    // Inside the text and covering it, so that it shares the text's local space and draws over it.
    auto& object = Object::Create("caret", &text->GetObject());
    auto& rect = RectTransform::Of(object);
    rect.SetAnchors({0, 0}, {1, 1});
    // Local coordinates start at the pivot, so without the same pivot the bar from CaretRect would
    // be drawn off its place.
    rect.SetPivot(text->Rect().Pivot());
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    auto& caret = object.AddBehaviour<InputCaret>();
    caret.SetField(this);
    // Otherwise the caret, which covers the text, could take the pointer's hits.
    caret.SetRaycastTarget(false);
    caret.SetColor(caretColor_);
    caretGraphic_ = &caret;
}

void InputField::TellKeyboard(bool visible) {
    Runtime::Current().GetPlatform().SetKeyboardVisible(visible);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
    // Set ahead of Select(), so that an OnSelect it brings about returns at the guard above
    // instead of activating twice.
    focused_ = true;
    caret_ = Length();
    Select();
    EnsureCaret();
    CaretMoved();
    TellKeyboard(true);
    editing_ = StartRoutine(Editing());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first: dropping the selection below can lead to OnDeselect, which calls this method
    // again, and onEndEdit_ must run once.
    focused_ = false;
    StopRoutine(editing_);
    if (InputCaret* caret = caretGraphic_.Get()) caret->SetVerticesDirty();
    TellKeyboard(false);
    if (HasSelection()) {
        if (EventSystem* events = &EventSystem::Current(); events->Selected() == &GetObject())
            events->SetSelected(nullptr);
    }
    onEndEdit_.Invoke(text_);
}

Routine InputField::Editing() {
    while (focused_) {
        ProcessKeys();
        // Enter, or a listener called from ProcessKeys, may have ended the editing.
        if (!focused_) co_return;
        UpdateBlink();
        co_await NextFrame{};
    }
}

void InputField::ProcessKeys() {
    // Typed text goes in before the keys act, so a Backspace in the same frame removes its last
    // character.
    if (!Input::Text().empty()) Insert(Input::Text());
    if (Input::KeyPressed(Key::Backspace)) RemoveBefore();
    if (Input::KeyPressed(Key::Delete)) RemoveAfter();
    if (Input::KeyPressed(Key::Left)) SetCaretPosition(caret_ - 1);
    if (Input::KeyPressed(Key::Right)) SetCaretPosition(caret_ + 1);
    if (Input::KeyPressed(Key::Home)) SetCaretPosition(0);
    if (Input::KeyPressed(Key::End)) SetCaretPosition(Length());
    // Handled last, so the submitted text includes the frame's other keys. Submit listeners run
    // before those of the end of editing.
    if (Input::KeyPressed(Key::Enter)) {
        onSubmit_.Invoke(text_);
        DeactivateInputField();
    }
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the editing while the base is still enabled, which also hides the keyboard and reports
    // the final text.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // The base call may already have activated the field by selecting it. Activation puts the
    // caret at the end, so the pointer's position is applied only afterwards.
    if (!focused_) ActivateInputField();
    UI::Text* text = textComponent_.Get();
    if (!focused_ || text == nullptr) return;
    glm::vec2 local{0.0F};
    if (RectUtility::ScreenPointToLocalPoint(text->Rect(), data.position, data.PressCamera(), local))
        SetCaretPosition(PositionAt(local));
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

} // namespace Engine::UI
