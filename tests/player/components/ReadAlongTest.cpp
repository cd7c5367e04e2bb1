/*
 * Plays narrated text on the headless player and compares the word highlight with the sound the
 * mixer really puts out. PicturedTextBook writes a page with three word quads, a generated
 * narration and karaoke timings; Open loads it and keeps the audio and karaoke components of node
 * 3. Tests start the audio, step frames until the clip has reached a time and read the highlighted
 * range. Others cover completions, the choice of clip and timings by locale, numbering on read
 * pages and mixer groups. Open must run before the helpers, which use the two pointers it sets.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "player/PlayerFixture.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using BookPlayer::Components::AudioComponent;
using BookPlayer::Components::KaraokeComponent;

namespace {

// Output frames per second of the mixer; dividing a count of recorded frames by it gives seconds.
constexpr double RATE = Engine::AudioSystem::SAMPLE_RATE;
// How close the highlight must follow the narration as it is heard.
constexpr double SYNC_TOLERANCE = 0.045;

// Three words drawn as quads of a white picture side by side; each vertex carries its word's number in the x of its
// second texture coordinates. A narration sounds each word in its timing, with silence between.
std::string PicturedTextBook(const std::string& timings, const std::string& words, const std::string& audio,
                             const char* extraSounds = "", const char* projectExtra = "") {
    // `words` says when the tone sounds and `timings` when the karaoke highlights, so a test may
    // let them differ. `extraSounds` must be empty or begin with a comma, `projectExtra` empty or
    // end with one.
    std::string vertices;
    std::string uv0;
    std::string uv1;
    std::string indices;
    for (int word = 0; word < 3; ++word) {
        // The quads are 9 wide with gaps of 1.5: -15 to -6, -4.5 to 4.5 and 6 to 15, so the second
        // word is centred on the screen.
        const float left = -15.0f + static_cast<float>(word) * 10.5f;
        const float right = left + 9.0f;
        vertices += fmt::format("{}[{},-4,0],[{},4,0],[{},4,0],[{},-4,0]", word ? "," : "", left, left, right, right);
        uv0 += fmt::format("{}[0,0],[0,1],[1,1],[1,0]", word ? "," : "");
        uv1 += fmt::format("{}[{},0],[{},0],[{},0],[{},0]", word ? "," : "", word, word, word, word);
        // Four vertices a word: word 1 starts at vertex 4 and gets the triangles 4, 5, 6 and 4, 6,
        // 7.
        const int base = word * 4;
        indices +=
            fmt::format("{}{},{},{},{},{},{}", word ? "," : "", base, base + 1, base + 2, base, base + 2, base + 3);
    }
    return fmt::format(R"({{
        "pictures": {{"ink": {{"color": "#ffffff", "width": 4, "height": 4, "format": "png"}}}},
        "sounds": {{"narration": {{"tone": 440, "seconds": 2.6, "words": {}}} {}}},
        "project": {{"uuid": "read-along", {} "scenes": [{{"id": 1, "type": "scene2d", "actions": [], "nodes": [
            {{"id": 2, "position": [0, 0, -10], "components": {{"camera": {{"background": "#000000"}}}}}},
            {{"id": 3, "components": {{
                "mesh": {{"materials": [{{"key": "ink"}}], "vertices": [{}], "uv0": [{}], "uv1": [{}],
                          "indices": [[{}]]}},
                "audio": {},
                "karaoke": {{"highlight_color": "#ff0000", "timings": {}}}}}}}]}}]}}}})",
                       words, extraSounds, projectExtra, vertices, uv0, uv1, indices, audio, timings);
}

// These spans and those in WORDS must stay the same, since the synchronisation test compares the
// highlight made from one with the sound made from the other.
const std::string TIMINGS = R"([{"from": 0.2, "to": 0.6}, {"from": 0.8, "to": 1.3}, {"from": 1.6, "to": 2.2}])";
const std::string WORDS = "[[0.2, 0.6], [0.8, 1.3], [1.6, 2.2]]";

class ReadAlong : public Testing::PlayerFixture {
protected:
    void Open(const std::string& description) {
        ASSERT_TRUE(Load(Book(description)).completed);
        BookPlayer::Node& text = *Player().project->ReferencedNode(3);
        audio = text.audioComponent.Get();
        karaoke = text.karaokeComponent.Get();
        ASSERT_TRUE(audio && karaoke);
    }
    // Position of the playing voice in its clip, which stands still during a pause, unlike the
    // count of frames run.
    double ClipTime() const { return audio->audioSource->Voice().Time(); }
    // Frames until the narration has played that far.
    void PlayTo(double seconds) {
        ASSERT_TRUE(RunUntil([&] { return ClipTime() >= seconds; }, 5.0));
    }
    // Bounds in word numbers, the upper one excluded: {1, 2} is the second word alone, and {-1, 0}
    // no word.
    std::pair<float, float> Range() const { return {karaoke->HighlightFrom(), karaoke->HighlightTo()}; }
    // A missing list counts as no words.
    std::size_t Words() const {
        const auto& items = karaoke->Items();
        return items ? items->size() : 0U;
    }

    AudioComponent* audio = nullptr;
    KaraokeComponent* karaoke = nullptr;
};

// Where sound starts and stops in the mixer's output, in output frames: a span ends after 10 ms below the
// threshold.
struct Spans {
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
};
// Scans the level once and returns as many ends as starts. A tone passes through zero twice a
// cycle, so one quiet sample must not end a span; at 440 Hz a cycle takes 2.3 ms, well within the
// 10 ms waited for.
Spans Voiced(const std::vector<float>& level) {
    constexpr float THRESHOLD = 0.02f;
    constexpr std::size_t GAP = static_cast<std::size_t>(RATE / 100);
    Spans spans;
    bool voiced = false;
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < level.size(); ++i) {
        if (level[i] > THRESHOLD) {
            if (!voiced) spans.starts.push_back(i);
            voiced = true;
            lastLoud = i;
        } else if (voiced && i - lastLoud > GAP) {
            // The end is placed just after the last loud sample, not where the wait ran out, which
            // would make each word seem 10 ms longer.
            spans.ends.push_back(lastLoud + 1);
            voiced = false;
        }
    }
    // Sound that lasts to the end of the recording still gets its end.
    if (voiced) spans.ends.push_back(lastLoud + 1);
    return spans;
}

TEST_F(ReadAlong, TheHighlightFollowsTheNarrationAsTheMixerPlaysIt) {
    Open(PicturedTextBook(TIMINGS, WORDS, R"({"key": "narration"})"));
    std::vector<float> heard;
    // Records one level per output frame, the louder of the two interleaved channels. The length
    // of `heard` thereby serves as the clock for both sound and highlight.
    const Engine::Connection recording(Runtime().Audio().Rendered(), [&](std::span<const float> block) {
        for (std::size_t i = 0; i + 1 < block.size(); i += 2)
            heard.push_back(std::max(std::abs(block[i]), std::abs(block[i + 1])));
    });
    struct Mark {
        std::size_t at;
        std::pair<float, float> range;
    };
    std::vector<Mark> marks;
    const auto frame = [&] {
        // The place in the sound is taken before the frame and the range after it, so a mark ties
        // a highlight to the output at the start of its frame.
        const std::size_t at = heard.size();
        Frames(1);
        marks.push_back({at, Range()});
    };

    audio->Play(false);
    // Between the first and second words, a pause of half a second.
    while (ClipTime() < 0.7 && marks.size() < 1000)
        frame();
    audio->Pause();
    for (int i = 0; i < 30; ++i)
        frame();
    audio->UnPause();
    // Between the second and third, thirty seconds in the background.
    while (ClipTime() < 1.45 && marks.size() < 1000)
        frame();
    const double before = Engine::Time::UnscaledNow();
    // Real time jumps by 30 s, while the clip and the component's clock must both stay near 1.45.
    // A clock that counted the stay would run ahead of the voice and skip the last word.
    Platform().StayInBackground(30.0);
    frame();
    frame();
    EXPECT_GT(Engine::Time::UnscaledNow() - before, 30.0);
    EXPECT_NEAR(ClipTime(), 1.45, 0.05) << "the sound did not play on while away";
    EXPECT_LE(audio->GetTime(), ClipTime() + 1e-3) << "the clock skipped the stay";
    while (audio->IsPlaying() && marks.size() < 1000)
        frame();

    const Spans spans = Voiced(heard);
    ASSERT_EQ(spans.starts.size(), 3U);
    ASSERT_EQ(spans.ends.size(), 3U);
    for (int word = 0; word < 3; ++word) {
        SCOPED_TRACE(word);
        const std::pair<float, float> shown{static_cast<float>(word), static_cast<float>(word + 1)};
        // `on` is the first frame showing this word and `off` the first one after it showing
        // something else, so a highlight that flickered would be caught as let go too early.
        const auto on = std::ranges::find_if(marks, [&](const Mark& m) { return m.range == shown; });
        ASSERT_NE(on, marks.end()) << "the word was never highlighted";
        const auto off = std::find_if(on, marks.end(), [&](const Mark& m) { return m.range != shown; });
        ASSERT_NE(off, marks.end());
        // Converted before subtracting, because the highlight may come before the sound and
        // unsigned numbers would wrap. A positive result means it came late.
        const double lateOn = (static_cast<double>(on->at) - static_cast<double>(spans.starts[word])) / RATE;
        const double lateOff = (static_cast<double>(off->at) - static_cast<double>(spans.ends[word])) / RATE;
        EXPECT_LE(std::abs(lateOn), SYNC_TOLERANCE) << "highlighted " << lateOn * 1000 << " ms after it was heard";
        EXPECT_LE(std::abs(lateOff), SYNC_TOLERANCE) << "let go " << lateOff * 1000 << " ms after it was heard";
        EXPECT_EQ(off->range, (std::pair<float, float>{-1.0f, 0.0f})) << "between words no word shows";
    }
}

TEST_F(ReadAlong, WordAndFillRangesAndThePicturedText) {
    const std::string timings = R"([{"from": 0, "to": 0.5}, {"from": 0.5, "to": 1.2}, {"from": 1.4, "to": 2.0}])";
    Open(PicturedTextBook(timings, "[[0, 2.6]]", R"({"key": "narration"})"));
    EXPECT_EQ(Words(), 3U);
    EXPECT_EQ(karaoke->HighlightColor(), (Engine::Color32{255, 0, 0, 255}));
    struct Step {
        double at;
        std::pair<float, float> word;
        std::pair<float, float> fill;
    };
    // At 1.3, between the second word's end at 1.2 and the third's start at 1.4, the word
    // highlight shows nothing while the fill keeps what has been read, {0, 2}. The times must
    // ascend, as the clip plays on from one step to the next.
    const Step steps[] = {{0.6, {1, 2}, {0, 2}}, {1.3, {-1, 0}, {0, 2}}, {1.5, {2, 3}, {0, 3}}};
    for (const auto type : {KaraokeComponent::HighlightType::Word, KaraokeComponent::HighlightType::Fill}) {
        karaoke->highlightType = type;
        audio->Play(false);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.at);
            PlayTo(step.at);
            EXPECT_EQ(Range(), type == KaraokeComponent::HighlightType::Word ? step.word : step.fill);
            if (type != KaraokeComponent::HighlightType::Word || step.at != 0.6) continue;
            // The second word, and only it, is drawn in the highlight colour.
            const auto frame = Runtime().GetGraphics()->ReadFrame();
            const Engine::Image picture = frame ? *frame : Engine::Image();
            ASSERT_TRUE(frame);
            // Column 32 is the middle of the second word, 15 and 49 fall in the first and third,
            // and row 40 lies outside the quads.
            EXPECT_TRUE(Testing::PixelNear(picture, 32, 24, Testing::RED));
            EXPECT_TRUE(Testing::PixelNear(picture, 15, 24, Testing::WHITE));
            EXPECT_TRUE(Testing::PixelNear(picture, 49, 24, Testing::WHITE));
            EXPECT_TRUE(Testing::PixelNear(picture, 32, 40, Testing::BLACK));
        }
        // Rewinds before the second type is tried; otherwise the clip would already be past 0.6
        // and the first step would be read at the wrong time.
        audio->Stop();
        Frames(1);
    }
}

TEST_F(ReadAlong, TheCompletionComesOnceAndMaySetItsSuccessor) {
    Open(PicturedTextBook(TIMINGS, WORDS, R"({"key": "narration"})"));
    int first = 0;
    int second = 0;
    // The callback replaces the member it was stored in. That works if the component takes the old
    // completion out before calling it; clearing the member afterwards would lose the successor.
    karaoke->onComplete = [&] {
        ++first;
        karaoke->onComplete = [&] { ++second; };
    };
    audio->Play(false);
    ASSERT_TRUE(RunUntil([&] { return first > 0; }, 5.0));
    EXPECT_TRUE(karaoke->onComplete) << "the successor it set is kept";
    audio->Play(false);
    ASSERT_TRUE(RunUntil([&] { return second > 0; }, 5.0));
    EXPECT_FALSE(karaoke->onComplete);
    audio->Play(false);
    // 200 frames are about 3.3 s, longer than the 2.6 s narration, so a third end has surely
    // passed.
    Frames(200);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1) << "a second end without a new completion calls nothing";
}

TEST_F(ReadAlong, TheReadingLocaleChoosesTheClipAndTheTimings) {
    // Set before the book is opened, since clip and timings are chosen while it loads. The book
    // also has to list the locale.
    Player().locale = "ru";
    Open(PicturedTextBook(R"({"en": [{"from": 0, "to": 1}], "default": [{"from": 0, "to": 2}, {"from": 2, "to": 3}]})",
                          WORDS, R"({"key": "narration", "ru": {"key": "ru-voice"}, "default": {"key": "narration"}})",
                          R"(, "ru-voice": {"tone": 300, "seconds": 0.4})", R"("locales": ["ru", "en"],)"));
    EXPECT_EQ(Player().locale, "ru");
    // The key still names the data's own sound although the clip comes from the locale's entry.
    // The timing lists differ in length, so 2 words prove the default list and not the English
    // one.
    EXPECT_EQ(audio->GetAudioKey(), "narration");
    ASSERT_TRUE(audio->audioSource->Voice().Clip());
    EXPECT_EQ(audio->audioSource->Voice().Clip()->Name(), "ru-voice");
    EXPECT_EQ(Words(), 2U) << "no list for the locale: the default one";
}

// For a locale without an entry, "default" goes before the data's own key: "other" plays and not
// "narration".
TEST_F(ReadAlong, OtherLocalesPlayTheDefaultClip) {
    Open(PicturedTextBook(TIMINGS, WORDS,
                          R"({"key": "narration", "ru": {"key": "ru-voice"}, "default": {"key": "other"}})",
                          R"(, "ru-voice": {"tone": 300, "seconds": 0.4}, "other": {"tone": 200, "seconds": 0.4})"));
    ASSERT_TRUE(audio->audioSource->Voice().Clip());
    EXPECT_EQ(audio->audioSource->Voice().Clip()->Name(), "other");
}

// A locale or "default" entry that is not a map falls back to the data's own key rather than to no clip.
TEST_F(ReadAlong, AnEntryThatIsNoMapPlaysTheDataKey) {
    Player().locale = "ru";
    Open(PicturedTextBook(TIMINGS, WORDS, R"({"key": "narration", "ru": 7, "default": {"key": "other"}})",
                          R"(, "other": {"tone": 200, "seconds": 0.4})", R"("locales": ["ru", "en"],)"));
    ASSERT_TRUE(audio->audioSource->Voice().Clip());
    // The broken entry for "ru" does not lead on to "default", which would have played "other".
    EXPECT_EQ(audio->audioSource->Voice().Clip()->Name(), "narration");
}

// For tests that build a bare project and look at its model, with no need of the narrated page or
// of ReadAlong's pointers.
class ReadAlongModel : public Testing::PlayerFixture {};

TEST_F(ReadAlongModel, ReadPagesNumberKaraokeTextsAndButtonsTogether) {
    BookPlayer::Project& project = BuildProject(R"({"scenes": [{"id": 1, "type": "read_page", "actions": [], "nodes": [
        {"id": 2, "components": {"karaoke": {"timings": []}}},
        {"id": 3, "components": {"button": {}}},
        {"id": 4, "components": {"karaoke": {"timings": []}}}]}]})");
    // The numbers are read after the scene is prepared. Counting starts at 1 and takes in the
    // button, which gets 2, so the second text is 3.
    project.scenes[0]->PreparePlaying();
    EXPECT_EQ(project.ReferencedNode(2)->karaokeComponent->KaraokeIndex(), 1);
    EXPECT_EQ(project.ReferencedNode(4)->karaokeComponent->KaraokeIndex(), 3);
}

TEST_F(ReadAlongModel, APopupsSoundGoesThroughThePopupGroup) {
    BookPlayer::Project& project = BuildProject(R"({"scenes": [
        {"id": 1, "type": "popup", "actions": [], "nodes": [{"id": 2, "components": {"audio": {"key": "a"}}}]},
        {"id": 5, "type": "scene2d", "actions": [], "nodes": [{"id": 6, "components": {"audio": {"key": "a"}}}]}]})");
    // Both groups are already set when the project has been built, before either scene is prepared
    // or shown.
    EXPECT_EQ(project.ReferencedNode(2)->audioComponent->audioSource->Voice().Group(), Player().popupAudioGroup);
    EXPECT_EQ(project.ReferencedNode(6)->audioComponent->audioSource->Voice().Group(), Player().sceneAudioGroup);
    project.scenes[1]->PreparePlaying();
    project.scenes[1]->GetObject().SetActive(true);
    // The project defines no sound "a", so this component has no clip; playing it must come to an
    // end by itself instead of staying in the playing state.
    AudioComponent& silent = *project.ReferencedNode(6)->audioComponent;
    silent.Play(false);
    Frames(2);
    EXPECT_FALSE(silent.IsPlaying()) << "without a clip a play ends at the next frame";
}

} // namespace
