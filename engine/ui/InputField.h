#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/PointerHandlers.h"
#include "engine/text/TextGenerator.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::UI {

class InputCaret;

// A one-line text box. A press on it starts editing: the platform is asked for its keyboard, typed text (UTF-8,
// any script) goes in at the caret, which blinks on the game clock and moves with the arrow keys, Home, End and
// presses on the text; Backspace and Delete remove a whole character (code point) before or after it. Enter
// submits and ends the edit; a press elsewhere ends it too. The text component shows the text (masked for a
// password, never read as rich text) and the placeholder shows while the text is empty.
//
// The content type filters what may be typed and what SetText keeps: anything, digits with a leading minus, or
// the characters of an e-mail address (ASCII, one @, no dot first or next to another). The character limit counts
// UTF-16 code units, as the account checks do, and never splits a character; 0 is no limit.
class InputField : public Selectable {
public:
    enum class ContentType : std::uint8_t { Standard, Password, IntegerNumber, EmailAddress };
    static constexpr float DEFAULT_BLINK_RATE = 0.85F;

    InputField() = default;
    InputField(const InputField&) = delete;
    InputField& operator=(const InputField&) = delete;
    ~InputField() override;

    [[nodiscard]] const std::string& GetText() const { return text_; }
    // Filtered by the content type and cut to the limit; raises OnValueChanged when the text changes.
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    [[nodiscard]] UI::Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(UI::Text* text);
    [[nodiscard]] Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    [[nodiscard]] InputField::ContentType GetContentType() const { return contentType_; }
    void SetContentType(InputField::ContentType type);
    [[nodiscard]] int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    // What a password shows for each of its characters.
    [[nodiscard]] char32_t AsteriskChar() const { return asterisk_; }
    void SetAsteriskChar(char32_t asterisk);

    // Blinks per second; 0 keeps the caret on.
    [[nodiscard]] float CaretBlinkRate() const { return blinkRate_; }
    void SetCaretBlinkRate(float rate) { blinkRate_ = std::max(rate, 0.0F); }
    // In canvas units.
    [[nodiscard]] float CaretWidth() const { return caretWidth_; }
    void SetCaretWidth(float width);
    [[nodiscard]] Engine::Color CaretColor() const { return caretColor_; }
    void SetCaretColor(Engine::Color color);
    // In characters (code points) from the start, 0..length.
    [[nodiscard]] int CaretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // Whether the caret is drawn now: while editing, in the lit half of each blink.
    [[nodiscard]] bool CaretVisible() const { return focused_ && caretLit_; }

    [[nodiscard]] bool IsFocused() const { return focused_; }
    // Starts editing, as a press on it does; nothing unless it is active and interactable.
    void ActivateInputField();
    // Ends editing and raises OnEndEdit.
    void DeactivateInputField();

    // Raised with the text after each change: typed, removed or set.
    [[nodiscard]] Event<const std::string&>& OnValueChanged() { return onValueChanged_; }
    // Raised with the text when Enter is pressed, before the edit ends.
    [[nodiscard]] Event<const std::string&>& OnSubmit() { return onSubmit_; }
    // Raised with the text when editing ends, however it ends.
    [[nodiscard]] Event<const std::string&>& OnEndEdit() { return onEndEdit_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    friend class InputCaret;

    // Where the caret is drawn, in the text component's local space; false when there is nothing to place it by.
    [[nodiscard]] bool CaretRect(UI::Rect& rect);

    [[nodiscard]] std::string Filtered(std::string_view text) const;
    [[nodiscard]] bool Accepts(char32_t code, const std::string& text, std::size_t at) const;
    [[nodiscard]] int Length() const;
    [[nodiscard]] std::size_t ByteOf(int position) const;
    void Set(std::string text, bool notify);
    void Insert(std::string_view typed);
    void RemoveBefore();
    void RemoveAfter();
    void ProcessKeys();
    Routine Editing();
    [[nodiscard]] const TextGenerator* Layout();
    [[nodiscard]] int PositionAt(glm::vec2 local);
    void UpdateLabel();
    void CaretMoved();
    void UpdateBlink();
    void EnsureCaret();
    void TellKeyboard(bool visible);

    std::string text_;
    Handle<UI::Text> textComponent_;
    Handle<Graphic> placeholder_;
    Handle<InputCaret> caretGraphic_;
    InputField::ContentType contentType_ = ContentType::Standard;
    int characterLimit_ = 0;
    char32_t asterisk_ = U'*';
    float blinkRate_ = DEFAULT_BLINK_RATE;
    float caretWidth_ = 2.0F;
    Engine::Color caretColor_{0.2F, 0.2F, 0.2F, 1.0F};
    Event<const std::string&> onValueChanged_;
    Event<const std::string&> onSubmit_;
    Event<const std::string&> onEndEdit_;

    int caret_ = 0;
    bool focused_ = false;
    bool caretLit_ = true;
    double blinkStart_ = 0.0;
    RoutineId editing_;
    // What the text component shows: the text, or a mask of it.
    std::string shown_;
    // The shown text laid out as the text component lays it out, for placing the caret and reading presses.
    TextGenerator layout_;
};

} // namespace Engine::UI
