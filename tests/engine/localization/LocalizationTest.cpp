/*
 * Covers the path of a translated text from file to lookup: parsing "key = text" lines, filling
 * numbered places, switching languages and remembering the choice across engine runs. A language
 * code names a file below the translations folder of the asset root, so the tests write small
 * files into a temporary folder and point the engine's assets there before choosing a language.
 * The shipped files are checked at the end by parsing them directly, without starting an engine.
 */
#include "engine/localization/Localization.h"

#include "engine/core/Resources.h"
#include "engine/localization/TranslationFile.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using Engine::Localization;
using Engine::TranslationFile;

namespace {

TEST(TranslationFileTest, ReadsKeyEqualsTextLines) {
    // Begins with a UTF-8 byte order mark and mixes line endings. A mark left in place would
    // become part of the first key and make a sixth term, which the size check would catch.
    const auto file = TranslationFile::Parse("\xEF\xBB\xBF"
                                             "greeting = Hello\r\n"
                                             "# a comment = not a term\n"
                                             "\n"
                                             "  spaced   =   both sides trimmed  \n"
                                             "sum = 1 + 1 = 2\n"
                                             "lines = one\\ntwo\\tthree \\\\ \\q\n"
                                             "empty =\n"
                                             "no equals sign\n"
                                             " = no key\n"
                                             "greeting = Hello again");
    EXPECT_EQ(file.terms.at("greeting"), "Hello again");
    EXPECT_EQ(file.terms.at("spaced"), "both sides trimmed");
    // The first equals sign splits the line and later ones belong to the text.
    EXPECT_EQ(file.terms.at("sum"), "1 + 1 = 2");
    // The escapes for newline, tab and backslash are resolved; an unknown one such as \q stays as
    // written.
    EXPECT_EQ(file.terms.at("lines"), "one\ntwo\tthree \\ \\q");
    EXPECT_EQ(file.terms.at("empty"), "");
    EXPECT_EQ(file.terms.size(), 5U);
    ASSERT_EQ(file.problems.size(), 3U);
    EXPECT_EQ(file.problems[0].line, 8U);
    EXPECT_EQ(file.problems[1].line, 9U);
    EXPECT_EQ(file.problems[2].line, 10U);
}

TEST(TranslationFileTest, FillsNumberedPlacesOnly) {
    // With two values, {2} has nothing to fill it and stays, as do names, empty braces and an
    // unclosed brace. There is no brace escaping: in {{0}} the inner place is filled and the outer
    // braces remain.
    const std::pair<const char*, const char*> cases[] = {
        {"{0} дней", "5 дней"},
        {"{1} of {0}", "b of 5"},
        {"{2} stays, {x} stays, {} stays, {0", "{2} stays, {x} stays, {} stays, {0"},
        {"{{0}}", "{5}"},
    };
    for (const auto& [pattern, filled] : cases)
        EXPECT_EQ(Localization::Fill(pattern, {"5", "b"}), filled) << pattern;
}

class LocalizationTest : public Testing::EngineFixture {
protected:
    LocalizationTest() {
        assets.Write("translations/xx.txt", "hello = Hallo\nbye = Tschüss\n");
        assets.Write("translations/yy.txt", "hello = Hei\n");
        // The second line has no equals sign, so loading this language reports a problem while the
        // first term stays usable.
        assets.Write("translations/bad.txt", "hello = Hi\nno term here\n");
        Runtime().Assets().SetRoot(assets.Path());
    }
    Testing::TempFolder assets;
};

TEST_F(LocalizationTest, TermsFollowTheCurrentLanguageAndFallBackToTheirKey) {
    Localization& texts = Localization::Current();
    EXPECT_EQ(&Localization::Current(), &texts);
    EXPECT_EQ(texts.CurrentLanguageCode(), "");
    EXPECT_EQ(texts.GetTranslation("hello"), "hello") << "no language yet";

    int changes = 0;
    // Declared after the counter its callback refers to, and so destroyed before it.
    const Engine::Connection counting(texts.LanguageChanged(), [&] { ++changes; });
    texts.SetLanguageAndCode("Example", "xx");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(texts.CurrentLanguage(), "Example");
    EXPECT_EQ(texts.CurrentLanguageCode(), "xx");
    EXPECT_EQ(texts.GetTranslation("bye"), "Tschüss");
    EXPECT_EQ(texts.TryGetTranslation("missing"), std::nullopt);
    EXPECT_EQ(texts.GetTranslation("missing"), "missing");

    texts.SetLanguageAndCode("Example", "xx");
    EXPECT_EQ(changes, 1) << "the same language again changes nothing";
    // The third argument asks for the choice to be remembered, the fourth forces a change even
    // when the language is already current.
    texts.SetLanguageAndCode("Example", "xx", true, true);
    EXPECT_EQ(changes, 2) << "unless forced";

    // No name was ever given with this code, so the code itself serves as the name.
    texts.SetCurrentLanguageCode("yy");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(texts.CurrentLanguage(), "yy");
    EXPECT_EQ(texts.GetTranslation("hello"), "Hei");
    EXPECT_EQ(texts.GetTranslation("bye"), "bye") << "a term the language lacks reads as its key";
    texts.SetCurrentLanguageCode("xx");
    EXPECT_EQ(texts.CurrentLanguage(), "Example") << "the name last given with the code";
}

TEST_F(LocalizationTest, BadCodesAndFilesAreReported) {
    Localization& texts = Localization::Current();
    texts.SetLanguageAndCode("Example", "xx");
    // The code becomes part of a file path, so slashes, blanks and an empty code are refused. A
    // refusal is logged and leaves the current language as it was.
    for (const char* code : {"../xx", "x/y", "", "a b"}) {
        log.Expect("is not a language code");
        texts.SetLanguageAndCode("Elsewhere", code);
        EXPECT_EQ(texts.CurrentLanguageCode(), "xx");
    }
    // A well-formed code without a file is still accepted: the language switches, with a message,
    // and terms read as their keys.
    log.Expect("no translations for \"zz\"");
    texts.SetLanguageAndCode("Nothing", "zz");
    EXPECT_EQ(texts.CurrentLanguageCode(), "zz");
    EXPECT_EQ(texts.GetTranslation("hello"), "hello");

    log.Expect("translations/bad.txt:2: not a \"key = text\" line");
    texts.SetLanguageAndCode("Bad", "bad");
    EXPECT_EQ(texts.GetTranslation("hello"), "Hi");
}

// The language lives with its engine; a remembered one is current when the next engine starts.
TEST(LocalizationLifetime, ARememberedLanguageOutlivesTheEngine) {
    const Testing::TempFolder home;
    const Testing::TempFolder assets;
    assets.Write("translations/xx.txt", "hello = Hallo\n");
    assets.Write("translations/yy.txt", "hello = Hei\n");
    // Each call is one complete engine run: the runtime is built, used and destroyed before the
    // call returns. What carries over is whatever was stored in the shared home folder, which
    // outlives all the runs.
    const auto run = [&](auto&& body) {
        Engine::HeadlessPlatform::Settings settings;
        settings.home = home.Path();
        settings.graphics = false;
        Engine::Runtime runtime(std::make_unique<Engine::HeadlessPlatform>(settings));
        runtime.Assets().SetRoot(assets.Path());
        body(Localization::Current());
    };
    run([](Localization& texts) { texts.SetLanguageAndCode("Example", "xx"); });
    run([](Localization& texts) {
        EXPECT_EQ(texts.CurrentLanguage(), "Example");
        EXPECT_EQ(texts.GetTranslation("hello"), "Hallo");
        // Passing false makes the switch hold for this run alone, so the next run starts with xx
        // again.
        texts.SetLanguageAndCode("Other", "yy", false);
    });
    run([](Localization& texts) { EXPECT_EQ(texts.CurrentLanguageCode(), "xx") << "not remembered"; });
}

// The shipped translations parse cleanly and every language has every term.
TEST(ShippedTranslations, EveryLanguageHasTheSameTerms) {
    const Engine::Resources assets;
    std::set<std::string> reference;
    for (const char* code : {"ru", "en"}) {
        SCOPED_TRACE(code);
        const auto text = assets.ReadText(std::string("translations/") + code + ".txt");
        ASSERT_TRUE(text.has_value());
        const auto file = TranslationFile::Parse(text.value_or(""));
        EXPECT_TRUE(file.problems.empty());
        std::set<std::string> keys;
        for (const auto& [key, value] : file.terms) {
            keys.insert(key);
            EXPECT_FALSE(value.empty()) << key;
        }
        // The first language sets the reference and the next is compared with it as a whole, so a
        // term that either of them lacks fails the test.
        if (reference.empty()) reference = keys;
        EXPECT_EQ(keys, reference);
        // Digits are terms too; a few are checked by name, because comparing the languages would
        // not notice a term absent from both.
        for (const char* digit : {"0", "5", "9"})
            EXPECT_TRUE(keys.contains(digit));
    }
}

} // namespace
