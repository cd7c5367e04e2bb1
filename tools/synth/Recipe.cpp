/*
 * Parses a recipe's text into voices, notes and settings for the whole sound. Parse cuts the text
 * into lines, Split cuts each line into words, and Parser applies them in order, reading each
 * through a Words cursor. A voice must therefore be named before a "play" uses it, while tempo,
 * length and looping may come anywhere. For that reason whatever depends on them waits for Finish,
 * which must run last. Bad input throws a RecipeError with a line number, and no partial recipe is
 * returned.
 */
#include "Recipe.h"

#include "Pitch.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace Synth {

namespace {

constexpr double MAX_SECONDS = 60.0;
constexpr double DEFAULT_BANDPASS_Q = 1.0;

// The words are views into the recipe's text, which must stay alive while the line is in use.
struct Line {
    int number = 0;
    bool indented = false;
    std::vector<std::string_view> words;
};

Line Split(std::string_view text, int number) {
    // Only the first character decides indentation, and it is looked at before comments are cut
    // off.
    Line line{.number = number, .indented = !text.empty() && (text.front() == ' ' || text.front() == '\t')};
    // A comment starts at a "#" that begins a word, so that F#3 stays a note.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '#' && (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t')) {
            text = text.substr(0, at);
            break;
        }
    }
    std::size_t at = 0;
    while (at < text.size()) {
        // Counting the carriage return as a blank keeps it off the last word of a line that ends
        // in CR LF.
        const auto begin = text.find_first_not_of(" \t\r", at);
        if (begin == std::string_view::npos) break;
        // The last word has no blank after it, so the search returns npos and is clamped to the
        // end of the text.
        const auto end = std::min(text.find_first_of(" \t\r", begin), text.size());
        line.words.push_back(text.substr(begin, end - begin));
        at = end;
    }
    return line;
}

// Reads one line's words in order, failing with the line's number.
class Words {
public:
    // Keeps a reference, so the line must outlive this reader.
    explicit Words(const Line& line) : line_(line) {}

    [[nodiscard]] bool Done() const { return next_ >= line_.words.size(); }
    // Gives an empty view at the end of the line, which lets Optional compare without checking
    // Done first.
    [[nodiscard]] std::string_view Peek() const { return Done() ? std::string_view{} : line_.words[next_]; }

    std::string_view Word(std::string_view what) {
        // Fail throws, so the index below is reached only while a word is left.
        if (Done()) Fail("expected " + std::string(what));
        return line_.words[next_++];
    }

    // Both limits are allowed values, and they appear in the message through Format.
    double Number(std::string_view what, double min, double max) {
        const auto word = Word(what);
        const auto value = ParseNumber(word);
        if (!value || *value < min || *value > max)
            Fail(std::string(what) + " must be a number from " + Format(min) + " to " + Format(max) + ", not \"" +
                 std::string(word) + "\"");
        return *value;
    }

    void Expect(std::string_view word) {
        if (Word("\"" + std::string(word) + "\"") != word) Fail("expected \"" + std::string(word) + "\"");
    }

    // Takes the word only when it matches; otherwise the position stays put and the word is left
    // for the next read or for End to reject.
    bool Optional(std::string_view word) {
        if (Peek() != word) return false;
        ++next_;
        return true;
    }

    void End() {
        if (!Done()) Fail("unexpected \"" + std::string(Peek()) + "\"");
    }

    [[nodiscard]] int LineNumber() const { return line_.number; }

    [[noreturn]] void Fail(const std::string& message) const { throw RecipeError(line_.number, message); }

    // Static and without a failure of its own, so that callers can try a piece of a word, such as
    // the part after a colon, and word the error themselves.
    static std::optional<double> ParseNumber(std::string_view word) {
        double value = 0.0;
        const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The whole word must be used up, so "3x" is refused. from_chars also accepts "inf" and
        // "nan", which the finite check turns away.
        if (error != std::errc{} || stop != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    }

private:
    static std::string Format(double value) {
        std::string text = std::to_string(value);
        // to_string writes six decimals, so 0.05 arrives as "0.050000" and becomes "0.05". For 20
        // the trimming stops at the point, leaving "20.", and the next line drops the point
        // without touching the zero of 20.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    const Line& line_;
    std::size_t next_ = 0;
};

// "lowpass 800 [to 3000 in 0.2] [q 0.9]"
FilterSpec ReadFilter(Words& words, FilterKind kind) {
    FilterSpec filter{.kind = kind, .q = kind == FilterKind::Bandpass ? DEFAULT_BANDPASS_Q : 0.707};
    // Setting both ends makes a cutoff without "to" a fixed one.
    filter.from = filter.to = words.Number("cutoff in hertz", 10.0, 20000.0);
    if (words.Optional("to")) {
        filter.to = words.Number("cutoff in hertz", 10.0, 20000.0);
        words.Expect("in");
        filter.seconds = words.Number("seconds", 0.0, MAX_SECONDS);
    }
    if (words.Optional("q")) filter.q = words.Number("q", 0.1, 30.0);
    return filter;
}

// "partials 1 0.3 2.76:0.2": an amplitude alone is the next harmonic; ratio:amplitude places it anywhere.
std::vector<Partial> ReadPartials(Words& words) {
    std::vector<Partial> partials;
    while (!words.Done()) {
        const auto word = words.Word("partial");
        // The default ratio counts every partial read so far, placed ones included: "1 0.3
        // 2.76:0.2 0.1" gives ratios 1, 2, 2.76 and 4.
        Partial partial{.ratio = static_cast<double>(partials.size() + 1)};
        const auto colon = word.find(':');
        const auto ratio =
            colon == std::string_view::npos ? std::optional(partial.ratio) : Words::ParseNumber(word.substr(0, colon));
        const auto amplitude = Words::ParseNumber(colon == std::string_view::npos ? word : word.substr(colon + 1));
        // An amplitude of 0 is allowed, which is how a recipe skips a harmonic and still moves the
        // count on.
        if (!ratio || !amplitude || *ratio <= 0.0 || *ratio > 32.0 || *amplitude < 0.0 || *amplitude > 1.0)
            words.Fail("a partial is an amplitude 0..1 or ratio:amplitude, not \"" + std::string(word) + "\"");
        partial.ratio = *ratio;
        partial.amplitude = *amplitude;
        partials.push_back(partial);
    }
    if (partials.empty()) words.Fail("expected at least one partial");
    return partials;
}

using VoiceProperty = std::function<void(Voice&, Words&)>;

// Maps each property's keyword to the function that reads its values. The table is built on the
// first call and shared afterwards; its keys view string literals, so they stay valid. A function
// takes only its own words, and Read rejects leftovers through End. Repeating a property replaces
// the earlier value, except for the filters, which are appended and later run in the order
// written.
const std::map<std::string_view, VoiceProperty>& VoiceProperties() {
    static const std::map<std::string_view, VoiceProperty> properties = {
        {"wave",
         [](Voice& voice, Words& words) {
             const auto wave = words.Word("sine, triangle or noise");
             if (wave == "sine")
                 voice.wave = Wave::Sine;
             else if (wave == "triangle")
                 voice.wave = Wave::Triangle;
             else if (wave == "noise")
                 voice.wave = Wave::Noise;
             else
                 words.Fail("a wave is sine, triangle or noise, not \"" + std::string(wave) + "\"");
         }},
        {"partials", [](Voice& voice, Words& words) { voice.partials = ReadPartials(words); }},
        {"damp", [](Voice& voice, Words& words) { voice.damp = words.Number("damping per second", 0.0, 1000.0); }},
        {"detune", [](Voice& voice, Words& words) { voice.detuneCents = words.Number("cents", 0.0, 100.0); }},
        {"pitch",
         [](Voice& voice, Words& words) {
             // These are ratios to the note's own pitch, so "pitch 2 to 1 in 0.1" starts an octave
             // up and settles on the note.
             voice.glideFrom = words.Number("pitch ratio", 0.05, 20.0);
             words.Expect("to");
             voice.glideTo = words.Number("pitch ratio", 0.05, 20.0);
             words.Expect("in");
             voice.glideSeconds = words.Number("seconds", 0.0, MAX_SECONDS);
         }},
        {"vibrato",
         [](Voice& voice, Words& words) {
             voice.vibratoHertz = words.Number("vibrato rate in hertz", 0.0, 50.0);
             voice.vibratoCents = words.Number("vibrato depth in cents", 0.0, 200.0);
         }},
        {"tremolo",
         [](Voice& voice, Words& words) {
             voice.tremoloHertz = words.Number("tremolo rate in hertz", 0.0, 100.0);
             voice.tremoloDepth = words.Number("tremolo depth", 0.0, 1.0);
         }},
        {"attack", [](Voice& voice, Words& words) { voice.envelope.attack = words.Number("seconds", 0.0, 10.0); }},
        {"decay", [](Voice& voice, Words& words) { voice.envelope.decay = words.Number("seconds", 0.0, 10.0); }},
        {"sustain", [](Voice& voice, Words& words) { voice.envelope.sustain = words.Number("level", 0.0, 1.0); }},
        {"release", [](Voice& voice, Words& words) { voice.envelope.release = words.Number("seconds", 0.0, 10.0); }},
        {"lowpass",
         [](Voice& voice, Words& words) { voice.filters.push_back(ReadFilter(words, FilterKind::Lowpass)); }},
        {"highpass",
         [](Voice& voice, Words& words) { voice.filters.push_back(ReadFilter(words, FilterKind::Highpass)); }},
        {"bandpass",
         [](Voice& voice, Words& words) { voice.filters.push_back(ReadFilter(words, FilterKind::Bandpass)); }},
        {"gain", [](Voice& voice, Words& words) { voice.gainDb = words.Number("gain in dB", -60.0, 12.0); }},
        {"pan", [](Voice& voice, Words& words) { voice.pan = words.Number("pan", -1.0, 1.0); }},
    };
    return properties;
}

// Builds a recipe line by line; indented lines belong to the last voice named.
class Parser {
    // Where the notes of the last "play" line go on from, while indented lines may follow it.
    struct Play {
        // An index rather than a pointer, so it does not depend on where the vector keeps its
        // voices.
        std::size_t voice = 0;
        double at = 0.0;
        // Beats; none yet at 0.
        double length = 0.0;
    };

public:
    // Settles what had to wait for the whole text, then hands the recipe over by moving it out, so
    // a parser can be finished once. The order matters: the length in beats must be known before
    // the total is checked, and the total before each note is compared with it.
    Recipe Finish(int lastLine) {
        // A "length" wins over "beats" wherever the two stand. At half a second a beat, a length
        // of 2 seconds becomes 4 beats.
        if (lengthSeconds_) recipe_.beats = *lengthSeconds_ / recipe_.SecondsPerBeat();
        if (recipe_.beats <= 0.0) throw RecipeError(lastLine, "the sound needs a \"length\" or \"beats\"");
        if (recipe_.Seconds() > MAX_SECONDS) throw RecipeError(lastLine, "the sound is longer than a minute");
        for (const auto& [line, note] : notes_)
            CheckFits(line, note);
        for (auto& [line, note] : notes_)
            recipe_.notes.push_back(note);
        return std::move(recipe_);
    }

    void Read(const Line& line) {
        // Blank and comment lines leave before the state below is touched, so they may stand
        // inside a voice or a play without ending it.
        if (line.words.empty()) return;
        Words words(line);
        if (!line.indented) {
            // Any unindented line closes the open block, even one such as "tempo". Since both are
            // cleared here and a top line opens at most one of them, an indented line has a single
            // possible owner.
            voice_ = nullptr;
            play_.reset();
            ReadTopLine(words);
        } else if (play_) {
            ReadNotes(words, *play_);
        } else {
            ReadVoiceLine(words);
        }
        // Catches words that the readers above did not take, such as a second number after "tempo
        // 120".
        words.End();
    }

private:
    void ReadVoiceLine(Words& words) {
        // Reached when no block is open, for instance when the first line of the recipe is
        // indented or the line follows "tempo".
        if (!voice_) words.Fail("an indented line belongs under a \"voice\" or a \"play\"");
        const auto keyword = words.Word("a voice property");
        const auto& properties = VoiceProperties();
        const auto property = properties.find(keyword);
        if (property == properties.end()) words.Fail("unknown voice property \"" + std::string(keyword) + "\"");
        property->second(*voice_, words);
    }

    void ReadTopLine(Words& words) {
        const auto keyword = words.Word("a keyword");
        if (keyword == "length") {
            lengthSeconds_ = words.Number("seconds", 0.001, MAX_SECONDS);
        } else if (keyword == "tempo") {
            recipe_.tempo = words.Number("beats a minute", 10.0, 400.0);
        } else if (keyword == "beats") {
            recipe_.beats = words.Number("beats", 0.001, 10000.0);
        } else if (keyword == "loop") {
            recipe_.loop = true;
        } else if (keyword == "stereo") {
            recipe_.channels = 2;
        } else if (keyword == "peak") {
            recipe_.peakDb = words.Number("peak in dBFS", -40.0, -1.0);
        } else if (keyword == "fade") {
            // Both fades are required once the keyword is used; 0 is accepted for either.
            recipe_.fadeIn = words.Number("fade-in seconds", 0.0, 10.0);
            recipe_.fadeOut = words.Number("fade-out seconds", 0.0, 10.0);
        } else if (keyword == "reverb") {
            recipe_.reverbMix = words.Number("reverb mix", 0.0, 1.0);
            recipe_.reverbRoom = words.Number("room size", 0.0, 1.0);
        } else if (keyword == "voice") {
            ReadVoice(words);
        } else if (keyword == "play") {
            ReadPlay(words);
        } else {
            words.Fail("unknown keyword \"" + std::string(keyword) + "\"");
        }
    }

    void ReadVoice(Words& words) {
        const auto name = std::string(words.Word("the voice's name"));
        // Names must be unique because a "play" finds its voice by name and VoiceIndex stops at
        // the first match.
        if (VoiceIndex(name)) words.Fail("a voice \"" + name + "\" exists already");
        recipe_.voices.push_back(Voice{.name = name});
        voice_ = &recipe_.voices.back();
    }

    // "play VOICE at BEAT: TOKEN ..." where a token is PITCH[+PITCH...][:BEATS], "_" is a rest, "*" an unpitched
    // note and "|" a bar line for the reader. A token without a length keeps the one before. Indented lines below
    // carry on with more notes.
    void ReadPlay(Words& words) {
        const auto name = words.Word("a voice's name");
        const auto voice = VoiceIndex(name);
        if (!voice) words.Fail("no voice \"" + std::string(name) + "\" above this line");
        words.Expect("at");
        // The colon must touch the number: "at 4:" is read as 4, while "at 4 :" fails on the word
        // "4".
        auto startWord = words.Word("the starting beat followed by \":\"");
        if (startWord.empty() || startWord.back() != ':') words.Fail("expected \":\" after the starting beat");
        startWord.remove_suffix(1);
        const auto start = Words::ParseNumber(startWord);
        if (!start || *start < 0.0) words.Fail("the starting beat must be a number from 0");
        // The length starts at 0, so the first note of each "play" has to state its own; nothing
        // carries over from an earlier one.
        play_ = Play{.voice = *voice, .at = *start};
        ReadNotes(words, *play_);
    }

    // Works on the caller's Play, so position and length run on into the next indented line. From
    // beat 0, "C4:1 E4 _ G4:0.5" starts notes at 0, 1 and 3, rests at 2 and leaves the position at
    // 3.5.
    void ReadNotes(Words& words, Play& play) {
        while (!words.Done()) {
            const auto token = words.Word("a note");
            if (token == "|") continue;
            const auto colon = token.find(':');
            if (colon != std::string_view::npos) {
                // An unreadable length becomes 0, so "C4:x" and "C4:0" meet the same error.
                play.length = Words::ParseNumber(token.substr(colon + 1)).value_or(0.0);
                if (play.length <= 0.0) words.Fail("a note's length must be a positive number of beats");
            }
            if (play.length <= 0.0) words.Fail("the first note needs a length, as in \"C4:1\"");
            // Without a colon the position is npos, and substr then gives the whole token.
            AddChord(words, play, token.substr(0, colon));
            // Rests move on as well; the notes of a chord share one start because this step comes
            // after all of them.
            play.at += play.length;
        }
    }

    void AddChord(Words& words, const Play& play, std::string_view pitches) {
        if (pitches == "_") return;
        std::size_t begin = 0;
        // The comparison includes the end so that a trailing "+" is noticed: "C4+" yields "C4" and
        // then an empty pitch, which is refused. For "C4+E4" the start goes 0, 3, 6 and the loop
        // ends.
        while (begin <= pitches.size()) {
            const auto end = std::min(pitches.find('+', begin), pitches.size());
            const auto pitch = pitches.substr(begin, end - begin);
            // An unpitched note is stored with 0 hertz, a value PitchHertz does not return for a
            // written frequency.
            const auto hertz = pitch == "*" ? std::optional(0.0) : PitchHertz(pitch);
            if (!hertz) words.Fail("\"" + std::string(pitch) + "\" is not a note such as C4, F#3, Bb5 or 440hz");
            // The seed comes from the note's position among all notes, so a recipe renders the
            // same noise each time while its notes differ from one another. The multiplier is odd,
            // so different positions keep different seeds in 32 bits. Adding a note early in the
            // recipe changes the seeds of those after it.
            const auto seed = static_cast<std::uint32_t>(notes_.size() * 2654435761U + 1U);
            notes_.emplace_back(words.LineNumber(), Note{play.voice, play.at, play.length, *hertz, seed});
            begin = end + 1;
        }
    }

    // A sound that does not loop must hold its notes' tails; a loop wraps them to its start.
    void CheckFits(int line, const Note& note) const {
        // The end is in seconds, since the release does not follow the tempo. At half a second a
        // beat, a note at beat 2 lasting 1 beat with a release of 0.05 ends at 1.55.
        const double ends = note.start * recipe_.SecondsPerBeat() + note.length * recipe_.SecondsPerBeat() +
                            recipe_.voices[note.voice].envelope.release;
        // Applies to loops too, and a start exactly at the end is already too late. The small
        // slack in the next check lets a note that ends right on time pass despite rounding.
        if (note.start >= recipe_.beats) throw RecipeError(line, "a note starts after the sound's end");
        if (!recipe_.loop && ends > recipe_.Seconds() + 1e-9)
            throw RecipeError(line, "a note rings on past the sound's end; lengthen the sound or shorten the note");
    }

    [[nodiscard]] std::optional<std::size_t> VoiceIndex(std::string_view name) const {
        for (std::size_t i = 0; i < recipe_.voices.size(); ++i)
            if (recipe_.voices[i].name == name) return i;
        return std::nullopt;
    }

    Recipe recipe_;
    // Into recipe_.voices; renewed by each "voice" line, the only line that adds to them.
    Voice* voice_ = nullptr;
    // Set from a "play" line until the next unindented line; while it is set, indented lines are
    // read as notes.
    std::optional<Play> play_;
    // A length in seconds becomes beats at the end, whatever tempo is set after it.
    std::optional<double> lengthSeconds_;
    // Each note with the line it came from, so that Finish can still name that line when a note
    // does not fit.
    std::vector<std::pair<int, Note>> notes_;
};

} // namespace

// Rounds to the nearest whole frame, so a product that falls just below a whole number does not
// lose one.
std::int64_t Recipe::Frames() const {
    return static_cast<std::int64_t>(std::llround(Seconds() * SAMPLE_RATE));
}

Recipe Recipe::Parse(std::string_view text) {
    Parser parser;
    int number = 0;
    std::size_t at = 0;
    // Including the end means that empty text still counts as one line, and text ending in a
    // newline has one more, blank line, which Read ignores. Finish reports errors about the whole
    // sound at that last number.
    while (at <= text.size()) {
        const auto end = std::min(text.find('\n', at), text.size());
        parser.Read(Split(text.substr(at, end - at), ++number));
        // Steps over the newline; after the last line this passes the end of the text and stops
        // the loop.
        at = end + 1;
    }
    return parser.Finish(number);
}

} // namespace Synth
