/*
 * Drives one text field with injected taps, keys and typed text, and checks its string, its caret,
 * its callbacks and the pixels it draws. The fixture puts a label for the text and a blue
 * placeholder in a box, and the callbacks append what they receive to vectors that the tests
 * compare. A test has to tap the field before typing, since input without focus is dropped.
 * RedPixels measures the caret's blinking on a rendered frame.
 */
#include "engine/ui/InputField.h"

#include "WidgetFixture.h"
#include "engine/input/EventSystem.h"
#include "engine/text/Font.h"
#include "engine/text/TextFixture.h"

#include <string>
#include <vector>

namespace {

using Engine::Key;
using Engine::UI::InputField;

// A field 160 x 30 in the middle of a 200 x 100 screen, black, with red text and caret.
class InputFields : public Testing::WidgetFixture {
protected:
    InputFields() : WidgetFixture({200, 100}) {
        font = Engine::Font::Load(Testing::PT_SANS_FILE);
        // ASSERT cannot be used in a constructor, so a missing font fails the test but the set-up
        // still runs on.
        EXPECT_TRUE(font) << "install fonts-paratype";
        auto& box = Place("field", {100, 50}, {160, 30});
        box.AddBehaviour<Engine::UI::Image>().SetColor({0, 0, 0, 1});
        text = &MakeLabel(box, "text", Testing::RED_COLOR);
        placeholder = &MakeLabel(box, "placeholder", Testing::BLUE_COLOR);
        placeholder->SetText("Имя");
        field = &box.AddBehaviour<InputField>();
        field->SetTransition(Engine::UI::Transition::None);
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        field->SetCaretColor(Testing::RED_COLOR);
        // Connections, so that an edit ended by the engine's teardown tells nobody.
        listening[0] = {field->OnValueChanged(), [this](const std::string& value) { changes.push_back(value); }};
        listening[1] = {field->OnSubmit(), [this](const std::string& value) { submitted.push_back(value); }};
        listening[2] = {field->OnEndEdit(), [this](const std::string& value) { ended.push_back(value); }};
    }
    // The field ends its edit when the engine goes, after this fixture's own members: its listeners go first.
    ~InputFields() override {
        // The callbacks capture this and write to the vectors below, which die before the base
        // class does. The field is used here, so a test must not destroy it.
        field->OnValueChanged().Clear();
        field->OnSubmit().Clear();
        field->OnEndEdit().Clear();
    }

    Engine::UI::Text& MakeLabel(Engine::Object& box, const std::string& name, Engine::Color color) {
        auto& object = Engine::Object::Create(name, &box);
        auto& rect = Engine::UI::RectTransform::Of(object);
        // Stretched over the box and 10 units narrower, a label is inset by 5 on each side: the
        // box spans x 20 to 180, so the text starts at 25.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({-10, 0});
        auto& label = object.AddBehaviour<Engine::UI::Text>();
        label.SetFont(font);
        label.SetFontSize(20);
        label.SetColor(color);
        label.SetAlignment(Engine::TextAnchor::MiddleLeft);
        label.SetRaycastTarget(false);
        return label;
    }

    // How many pixels of the field's row are mostly red: text and caret.
    int RedPixels() {
        const auto frame = Frame();
        int red = 0;
        for (int y = 38; y < 62; ++y) {
            for (int x = 20; x < 180; ++x) {
                const auto pixel = frame.Pixel(x, y);
                // Strict limits drop the smoothed edges of letters: a pixel half covered by red on
                // black has a red of about 128.
                if (pixel.r > 200 && pixel.g < 60 && pixel.b < 60) ++red;
            }
        }
        return red;
    }

    std::shared_ptr<Engine::Font> font;
    Engine::UI::Text* text;
    Engine::UI::Text* placeholder;
    InputField* field;
    std::vector<std::string> changes;
    std::vector<std::string> submitted;
    std::vector<std::string> ended;
    Engine::Connection listening[3];
};

TEST_F(InputFields, TakesCyrillicAndRemovesWholeLetters) {
    EXPECT_FALSE(field->IsFocused());
    Type("ignored");
    Tap({100, 50});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(Platform().KeyboardVisible());

    Type("Привет");
    EXPECT_EQ(field->GetText(), "Привет");
    // The caret counts letters, not bytes: these six take twelve bytes in UTF-8.
    EXPECT_EQ(field->CaretPosition(), 6);
    Key(Key::Backspace);
    EXPECT_EQ(field->GetText(), "Приве");
    Key(Key::Left);
    Key(Key::Left);
    // Two steps left of 5 put the caret at 3, so the letter goes in after the third one, and
    // Delete then removes the one that follows it.
    Type("ё");
    EXPECT_EQ(field->GetText(), "Приёве");
    Key(Key::Delete);
    EXPECT_EQ(field->GetText(), "Приёе");
    Key(Key::Home);
    Key(Key::Backspace);
    Type("«");
    Key(Key::End);
    // The byte FF never occurs in UTF-8 and 01 is a control character; neither may reach the text.
    Type("»\xFF\x01");
    EXPECT_EQ(field->GetText(), "«Приёе»");
    EXPECT_EQ(text->GetText(), "«Приёе»");
    EXPECT_EQ(changes.back(), "«Приёе»");

    Key(Key::Enter);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(Platform().KeyboardVisible());
    EXPECT_EQ(submitted, std::vector<std::string>{"«Приёе»"});
    EXPECT_EQ(ended, std::vector<std::string>{"«Приёе»"});
    Type("x");
    EXPECT_EQ(field->GetText(), "«Приёе»");
}

TEST_F(InputFields, APressPlacesTheCaretAndAPressElsewhereEndsTheEdit) {
    field->SetText("мама");
    Tap({100, 50});
    EXPECT_EQ(field->CaretPosition(), 4); // beyond the text: at its end
    Tap({26, 50});
    EXPECT_EQ(field->CaretPosition(), 0);
    Type("ой ");
    EXPECT_EQ(field->GetText(), "ой мама");
    Tap({100, 95});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"ой мама"});
    EXPECT_EQ(Engine::EventSystem::Current().Selected(), nullptr);
}

TEST_F(InputFields, MasksPasswordsKeepsTheLimitAndFiltersByType) {
    field->SetContentType(InputField::ContentType::Password);
    field->SetCharacterLimit(5);
    Tap({100, 50});
    Type("секрет");
    EXPECT_EQ(field->GetText(), "секре");
    EXPECT_EQ(text->GetText(), "*****");
    // A character outside the basic plane counts two units and is never split.
    field->SetContentType(InputField::ContentType::Standard);
    // The limit is still 5: four letters and a pair make six units, so the whole character goes,
    // from SetText as from typing.
    field->SetText("abcd\U0001F600");
    EXPECT_EQ(field->GetText(), "abcd");
    // Zero lifts the limit, without which the ten characters of the last case below would be cut.
    field->SetCharacterLimit(0);

    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    // A minus stays only at the front of a number. An address loses its Cyrillic letters, the
    // second @, and a dot at the start or after another dot; the dot after the dropped letters
    // still counts as the first character.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a-3", "-123"},
        {InputField::ContentType::EmailAddress, ".ма.sha@@b..ru", "sha@b.ru"},
        {InputField::ContentType::Standard, "<b>жук</b>", "<b>жук</b>"},
    };
    for (const Case& entry : cases) {
        field->SetContentType(entry.type);
        field->SetText("");
        Type(entry.typed);
        EXPECT_EQ(field->GetText(), entry.kept) << entry.typed;
    }
    EXPECT_EQ(text->GetText(), "<b>жук</b>");
}

TEST_F(InputFields, ThePlaceholderShowsOnlyWhileEmpty) {
    Frames(1);
    EXPECT_TRUE(placeholder->IsActiveAndEnabled());
    Tap({100, 50});
    EXPECT_TRUE(placeholder->IsActiveAndEnabled()); // still empty while editing
    Type("Я");
    EXPECT_FALSE(placeholder->IsActiveAndEnabled());
    Key(Key::Backspace);
    EXPECT_TRUE(placeholder->IsActiveAndEnabled());
    field->SetText("да");
    EXPECT_FALSE(placeholder->IsActiveAndEnabled());
}

TEST_F(InputFields, TheCaretBlinksOnTheGameClock) {
    Frames(1);
    EXPECT_EQ(RedPixels(), 0);
    Tap({100, 50});
    // Lit for the first half of each blink (0.59 s at 0.85 blinks a second), then dark.
    const int lit = RedPixels();
    EXPECT_GE(lit, 20); // 2 wide, about the line's height
    // 36 frames must cross one switch between lit and dark and no second one, so a change of the
    // blink rate or the frame step needs another count.
    Frames(36);
    EXPECT_EQ(RedPixels(), 0);
    Frames(36);
    EXPECT_EQ(RedPixels(), lit);

    // Typing lights it at once, after the new letter.
    Frames(30);
    Type("Ж");
    const int withLetter = RedPixels();
    EXPECT_GT(withLetter, lit + 20);
    Key(Key::Enter);
    EXPECT_LT(RedPixels(), withLetter);
}

} // namespace
