/*
 * Checks how a popup game picks its sound key from a JSON value and the reading locale. The local
 * subclass opens the base's lookup to the test, which adds it to a popup scene built from JSON and
 * feeds it decoded values.
 */
#include "engine/core/Object.h"
#include "foundation/data/codecs/JSON.h"
#include "player/PlayerFixture.h"
#include "player/model/Scene.h"
#include "player/popups/BasePopup.h"
#include "player/popups/CustomPopup.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// What a game asks of its base.
class Game : public BookPlayer::Popups::BasePopup {
public:
    using BasePopup::GetAudioKey;
};

class PopupBase : public Testing::PlayerFixture {};

TEST_F(PopupBase, SoundKeysFollowTheReadingLocaleThenTheDefault) {
    BookPlayer::Project& book = BuildProject(R"({"uuid": "keys", "scenes": [
        {"id": 1, "type": "popup", "popup": "custom", "actions": []},
        {"id": 2, "type": "popup", "popup": "riddle", "actions": []}]})");
    BookPlayer::Scene& custom = *book.scenes[0];
    EXPECT_TRUE(dynamic_cast<BookPlayer::Popups::CustomPopup*>(custom.popup.Get()));
    EXPECT_FALSE(book.scenes[1]->popup) << "an unknown kind adds no behaviour";
    auto& game = custom.GetObject().AddBehaviour<Game>();
    game.scene = &custom;
    Player().locale = "ru";
    struct Case {
        const char* json;
        std::optional<std::string> key;
    };
    // With the locale "ru", a plain string is the key itself. In an object a non-empty "ru" entry
    // wins, then "default". Another language alone, or a number in either place, gives no key.
    for (const Case& c : {Case{R"("bell")", "bell"}, Case{R"({"ru": "kolokol", "default": "bell"})", "kolokol"},
                          Case{R"({"ru": "", "default": "bell"})", "bell"}, Case{R"({"en": "bell"})", std::nullopt},
                          Case{R"({"default": 3})", std::nullopt}, Case{"12", std::nullopt}}) {
        SCOPED_TRACE(c.json);
        const auto value = JSON::Decode(c.json);
        EXPECT_EQ(game.GetAudioKey(&value), c.key);
    }
    EXPECT_EQ(game.GetAudioKey(nullptr), std::nullopt);
}

} // namespace
