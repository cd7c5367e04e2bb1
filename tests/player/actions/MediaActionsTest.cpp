/*
 * Runs the sound, volume, read-along and particle actions on a book whose sounds are generated
 * tones of known length, and checks the order of their exits in the journal of a spy. A test hands
 * its actions to OpenPage, which adds a page whose button starts action 700, so most tests begin
 * with a tap and start further actions directly. Take empties the journal while Heard only looks
 * into it, so a line that was waited for is still there for the next Take. Frame counts are set
 * against the tone lengths at 60 frames a second.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "player/actions/ActionsFixture.h"
#include "player/actions/media/AudioAction.h"
#include "player/audio/AudioManager.h"
#include "player/audio/GlobalAudio.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/ParticlesComponent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

using BookPlayer::Actions::AudioAction;
using Testing::Journal;

namespace {

// Every exit of the action goes to the spy under 900, named after the point.
std::string Exits(std::initializer_list<const char*> points) {
    // One name serves as both "in" and "out", so the journal shows the exit itself:
    // Exits({"Start"}) gives [{"action": 900, "in": "Start", "out": "Start"}]. The doubled braces
    // are fmt's escape for single ones.
    std::string list;
    for (const char* point : points)
        list += fmt::format(R"({}{{"action": 900, "in": "{}", "out": "{}"}})", list.empty() ? "" : ", ", point, point);
    return "[" + list + "]";
}

// The red picture 11 to tap at the middle of the page, the narrated text 12 with word times, and the emitter 13.
const std::string NODES = R"({"id": 11, "name": "button", "position": [0, 0, 0], "picture": "red", "width": 6,
        "height": 6},
    {"id": 12, "name": "text", "position": [0, 8, 0], "components": {"audio": {"key": "speech"},
        "karaoke": {"timings": [{"from": 0, "to": 0.2}, {"from": 0.3, "to": 0.5}]}}},
    {"id": 13, "name": "sparks", "position": [0, -8, 0], "components": {"particles": {"rate": 20,
        "life_time": [0.5, 0.5]}}})";

// Keeps the book the same for all the tests here, so that they differ in their actions alone.
class MediaActions : public Testing::ActionsFixture {
protected:
    // Page 1 with the nodes above and the actions, a tap on node 11 starting action 700; page 2 with nothing.
    void OpenPage(const std::string& actions) {
        // The tap action's entry ends in a comma, so the text passed in must hold at least one
        // action, and a tap has an effect only if one of them has the id 700.
        const std::string page = Page(1,
                                      R"({"type": "TapTween", "id": 699, "autostart": true, "objects": [11],
                                          "relations": [{"action": 700, "in": "Start", "out": "Start"}]}, )" +
                                          actions,
                                      NODES) +
                                 ", " + Page(2, "");
        // The lengths matter to the tests: speech at 0.6 s outlasts the second word, which ends at
        // 0.5, and song at 2.5 s leaves time to change pages while it sounds. The page goes in as
        // an argument, so its own braces need no doubling.
        const std::string description = fmt::format(
            R"({{"pictures": {{"red": {{"color": "#ff0000", "width": 4, "height": 4, "format": "png"}}}},
                "sounds": {{"beep": {{"tone": 440, "seconds": 0.5}}, "speech": {{"tone": 330, "seconds": 0.6}},
                            "song": {{"tone": 550, "seconds": 2.5, "format": "opus"}}}},
                "project": {{"uuid": "media", "scenes": [{}]}}}})",
            page);
        // ASSERT_TRUE returns without a value, so this helper has to be void; a failure ends the
        // helper and not the test that called it.
        ASSERT_TRUE(Load(Book(description)).completed);
        ASSERT_TRUE(Settle());
        Frames(30);
        // The spy comes last, after half a second of running, so a test's journal begins with its
        // own tap.
        Watch(900, "spy");
    }
    void TapButton() { Tap(ScreenOf(NodeOf(11).GetTransform().Position())); }
    std::shared_ptr<AudioAction> Sound(int id) { return Action<AudioAction>(id); }
    BookPlayer::AudioManager& Channels() { return *Player().audioManager; }
    // Frames until the journal holds the line, for at most the seconds given.
    bool Heard(const std::string& line, double seconds = 3.0) {
        // Lines already in the journal count too, so a test that waits for the same line again has
        // to call Take first.
        return RunUntil([&] { return std::ranges::count(journal, line) > 0; }, seconds);
    }
};

TEST_F(MediaActions, ASoundStartsByATapPlaysToItsEndAndCompletesOnce) {
    OpenPage(R"({"type": "Audio", "id": 700, "audio": {"key": "beep", "locales": {"ru": {"key": "song"}}},
                 "relations": )" +
             Exits({"Start", "Complete", "Stop"}) + "}");
    TapButton();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    const auto sound = Sound(700);
    ASSERT_TRUE(sound->audioSource);
    // The beep's 0.5 s tells it from the song of 2.5 s listed for another locale.
    EXPECT_EQ(sound->audioSource->Voice().Clip()->Length(), 0.5) << "the key of no other locale";
    // A third of a second, short of the beep's half.
    Frames(20);
    EXPECT_TRUE(Take().empty()) << "still sounding";
    ASSERT_TRUE(Heard("spy Complete"));
    // The action lets go of its source on completion, so audioSource must be tested before use
    // once a sound may have ended.
    EXPECT_GT(sound->audioSource ? 0 : 1, 0) << "its source goes with the sound";
    // Half a second more would show a second Complete or a late Stop; Heard has left the first
    // Complete in the journal.
    Frames(30);
    EXPECT_EQ(Take(), Journal{"spy Complete"});
}

TEST_F(MediaActions, SingletonsStopEachOtherLoopsNeverCompleteAndNothingToPlayCompletesAtOnce) {
    OpenPage(R"({"type": "Audio", "id": 700, "singleton": true, "loop": true, "audio": {"key": "beep"},
                 "relations": )" +
             Exits({"Start", "Complete", "Stop"}) + R"(},
             {"type": "Audio", "id": 701, "singleton": true, "audio": {"key": "speech"}},
             {"type": "Audio", "id": 702, "audio": {"key": "none"}, "relations": )" +
             Exits({"Start", "Complete"}) + "}");
    TapButton();
    // 1.5 s is three rounds of the 0.5 s beep.
    Frames(90);
    EXPECT_EQ(Take(), Journal{"spy Start"}) << "a loop goes round and never completes";
    // Action 701 has no relations, so the Stop in the journal can only be that of 700.
    Sound(701)->Start();
    EXPECT_EQ(Take(), Journal{"spy Stop"}) << "the other singleton stopped";
    EXPECT_FALSE(Sound(700)->playing);
    // No sound has the key "none". Both exits come within the Start call, with no frame in
    // between, so whatever waits for Complete is not held up.
    Sound(702)->Start();
    EXPECT_EQ(Take(), (Journal{"spy Start", "spy Complete"})) << "a clip that never arrives";
}

TEST_F(MediaActions, ASoundWhoseTagIsOffWaitsAndPlaysToItsEndOnceTheTagIsOn) {
    // With "object" and no "audio" the action plays the narration of node 12 itself.
    OpenPage(R"({"type": "Audio", "id": 700, "tag": "narration", "object": 12, "relations": )" +
             Exits({"Start", "Complete"}) + "}");
    Channels().Set("narration", false);
    TapButton();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    // Read again after the tag is back on, so the test relies on the node keeping the same source
    // while it waits.
    const auto* voice = &NodeOf(12).audioComponent->audioSource->Voice();
    // One second is longer than the 0.6 s sound, so an action that went by the clock would have
    // completed by now.
    Frames(60);
    EXPECT_TRUE(Take().empty()) << "not taken for finished while it waits";
    EXPECT_LT(voice->Time(), 0.05);
    Channels().Set("narration", true);
    Frames(20);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(Take().empty()) << "a third of a second into a sound of 0.6 s";
    ASSERT_TRUE(Heard("spy Complete"));
}

TEST_F(MediaActions, AVolumeFadesTheSoundAndAFadeOfNoTimeCompletesInsideItsStart) {
    OpenPage(R"({"type": "Audio", "id": 700, "loop": true, "audio": {"key": "beep"}},
             {"type": "Volume", "id": 710, "action": 700, "volume": 0, "time": 0.5, "relations": )" +
             Exits({"Start", "Complete"}) + R"(},
             {"type": "Volume", "id": 711, "action": 700, "volume": 0.5, "time": 0, "relations": )" +
             Exits({"Complete"}) + R"(},
             {"type": "Volume", "id": 712, "action": 12, "relations": )" +
             Exits({"Start", "Complete"}) + "}");
    TapButton();
    const auto sound = Sound(700);
    // The looping sound has no relations, so the Start that follows is the fade's own.
    Action<BookPlayer::Actions::BaseAction>(710)->Start();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    // A quarter of a second is half of the fade, near 0.5; the wide limits allow for a few frames
    // either way.
    Frames(15);
    EXPECT_GT(sound->Volume(), 0.2f);
    EXPECT_LT(sound->Volume(), 0.8f);
    ASSERT_TRUE(Heard("spy Complete", 1.0));
    // The volume is checked twice, on the action and on the voice that sounds, since a fade has to
    // reach both.
    EXPECT_EQ(sound->Volume(), 0.0f);
    EXPECT_EQ(sound->audioSource->Voice().Volume(), 0.0f) << "heard as silence";
    Take();
    // No frame passes between Start and Take, so Complete must come from within the call. The
    // volume also rises here, from 0 to 0.5.
    Action<BookPlayer::Actions::BaseAction>(711)->Start();
    EXPECT_EQ(Take(), Journal{"spy Complete"});
    EXPECT_EQ(sound->Volume(), 0.5f);
    // Id 12 is a node, not an action: the fade starts, finds nothing to fade and leaves Complete
    // out.
    Action<BookPlayer::Actions::BaseAction>(712)->Start();
    Frames(30);
    EXPECT_EQ(Take(), Journal{"spy Start"}) << "no Audio action under that id: never complete";
}

TEST_F(MediaActions, AReadAlongHighlightsAsItReadsAndASecondOneSilencesTheFirst) {
    OpenPage(R"({"type": "Karaoke", "id": 700, "object": 12, "highlight_type": "word", "relations": )" +
             Exits({"Start", "Complete", "Stop"}) + R"(},
             {"type": "Karaoke", "id": 720, "object": 12},
             {"type": "Karaoke", "id": 721, "object": 11, "relations": )" +
             Exits({"Start", "Complete"}) + "}");
    const auto& karaoke = *NodeOf(12).karaokeComponent;
    TapButton();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    // The marked words are a range counted from 0 with its end left out: 0 to 1 is the first word,
    // 1 to 2 the second, which is read from 0.3 s.
    ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightFrom() == 1.0f; }, 1.0)) << "the second word";
    EXPECT_EQ(karaoke.HighlightTo(), 2.0f);
    ASSERT_TRUE(Heard("spy Complete"));
    Take();

    TapButton();
    Frames(5);
    // Action 720 names no highlight_type and so gets Fill. It takes over the node's narration from
    // 700, which is still reading.
    Action<BookPlayer::Actions::BaseAction>(720)->Start();
    EXPECT_EQ(karaoke.highlightType, BookPlayer::Components::KaraokeComponent::HighlightType::Fill);
    // One second outlasts the 0.6 s narration. Action 700 is wired for Stop as well, so being
    // silenced fires neither Stop nor Complete.
    Frames(60);
    EXPECT_EQ(Take(), Journal{"spy Start"}) << "silenced, not completed";
    Action<BookPlayer::Actions::BaseAction>(721)->Start();
    Frames(60);
    EXPECT_EQ(Take(), Journal{"spy Start"}) << "a target with no narration";
}

TEST_F(MediaActions, TheHighlightEndsWithTheVoiceAndComesBackWithIt) {
    OpenPage(R"({"type": "Karaoke", "id": 700, "object": 12, "highlight_type": "word", "tag": "narration"},
             {"type": "Karaoke", "id": 701, "object": 12, "tag": "narration"})");
    const auto& karaoke = *NodeOf(12).karaokeComponent;
    // The passes share one node and one tag, so each has to turn the tag back on and let the voice
    // end before the next begins.
    for (const int id : {700, 701}) {
        SCOPED_TRACE(id == 700 ? "word by word" : "filling");
        Action<BookPlayer::Actions::BaseAction>(id)->Start();
        ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightTo() == 1.0f; }, 1.0)) << "the first word";
        Channels().Set("narration", false);
        Frames(2);
        // From 0 to 0 is an empty range, so no word is marked.
        EXPECT_EQ(karaoke.HighlightFrom(), 0.0f) << "nothing marked while the voice is off";
        EXPECT_EQ(karaoke.HighlightTo(), 0.0f);
        // By the clock both words would be over after this second; the highlight must follow the
        // voice's position instead.
        Frames(60);
        EXPECT_EQ(karaoke.HighlightTo(), 0.0f);
        Channels().Set("narration", true);
        ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightTo() > 0.0f; }, 1.0));
        EXPECT_EQ(karaoke.HighlightTo(), 1.0f) << "read on from the same word";
        ASSERT_TRUE(RunUntil([&] { return karaoke.HighlightTo() == 2.0f; }, 1.0)) << "and the next";
        ASSERT_TRUE(RunUntil([&] { return !NodeOf(12).audioComponent->IsPlaying(); }, 2.0));
        Frames(2);
        // The two modes part at the end: word by word goes back to 0, while the fill keeps both
        // words, hence 2.
        EXPECT_EQ(karaoke.HighlightTo(), id == 700 ? 0.0f : 2.0f) << "no word marked at the end; a fill stays whole";
    }
}

TEST_F(MediaActions, ParticlesPlayUntilTheirPauseWhichCompletes) {
    OpenPage(R"({"type": "Particle", "id": 700, "object": 13, "relations": )" + Exits({"Start", "Complete"}) +
             R"(}, {"type": "Particle", "id": 730, "object": 11, "relations": )" + Exits({"Start", "Complete"}) + "}");
    const Engine::ParticleSystem& system = *NodeOf(13).particlesComponent->particleSystem;
    EXPECT_EQ(system.ParticleCount(), 0);
    TapButton();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    // At 20 particles a second, half a second makes about 10.
    Frames(30);
    EXPECT_GT(system.ParticleCount(), 0);
    // Called by its name; Complete is in the journal before another frame runs.
    Action<BookPlayer::Actions::BaseAction>(700)->InvokeMethod("Pause");
    EXPECT_EQ(Take(), Journal{"spy Complete"});
    // Particles live 0.5 s, so after a full second those born before the pause are gone and any
    // left would be new.
    Frames(60);
    EXPECT_EQ(system.ParticleCount(), 0) << "no more are born";
    // Node 11 has no emitter: Start is still reported, but the pause completes nothing.
    Action<BookPlayer::Actions::BaseAction>(730)->Start();
    Action<BookPlayer::Actions::BaseAction>(730)->InvokeMethod("Pause");
    EXPECT_EQ(Take(), Journal{"spy Start"}) << "no particles on that node";
}

TEST_F(MediaActions, TheBookTrackOutlivesItsPageAndCompletesWhenItEnds) {
    OpenPage(R"({"type": "Audio", "id": 700, "global": true, "tag": "music", "audio": {"key": "song"},
                 "relations": )" +
             Exits({"Start", "Complete", "Stop"}) + "}");
    TapButton();
    EXPECT_EQ(Take(), Journal{"spy Start"});
    // Index 1 is the second page, the empty one from OpenPage.
    Player().SwitchToPage(1);
    ASSERT_TRUE(Settle());
    // The track is found under the project and not under a page, which is how it outlives the page
    // that started it.
    const auto* tracks = Player().project->GetObject().GetBehaviourInChildren<BookPlayer::GlobalAudio>();
    ASSERT_TRUE(tracks);
    // The action is wired for Stop too, so an empty journal shows that leaving the page neither
    // stopped nor completed the song.
    EXPECT_EQ(Take(), Journal{}) << "still playing on the next page";
    ASSERT_TRUE(Heard("spy Complete"));
}

} // namespace
