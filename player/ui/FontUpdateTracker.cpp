/*
 * Keeps a list of texts for each font and passes the atlas's rebuild announcement on to them. The
 * first text tracked connects to the announcement and the last one untracked disconnects, so the
 * connection lives as long as the set of lists is not empty. The state is a service of the running
 * engine, made by the first TrackText that has a font.
 */
#include "player/ui/FontUpdateTracker.h"

#include "engine/core/Event.h"
#include "engine/core/RuntimeService.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"
#include "player/ui/ITextTrack.h"

#include <algorithm>
#include <memory>

namespace BookPlayer::UI {
namespace {

// The lists of one engine, by font; fonts are compared by their process-unique id, so a font freed and another
// made at its address are never confused.
struct TrackedTexts {
    explicit TrackedTexts(Engine::Runtime& /*runtime*/) {}

    // The pointers do not own their texts, so a text has to be untracked before it is destroyed.
    struct Entry {
        std::uint32_t font;
        std::vector<ITextTrack*> texts;
    };
    std::vector<Entry> tracked;
    Engine::Connection rebuilds;

    Entry* Find(std::uint32_t font) {
        const auto found = std::ranges::find(tracked, font, &Entry::font);
        return found == tracked.end() ? nullptr : &*found;
    }
};

// Asks before getting, so that untracking or a query does not create the service just to find it
// empty.
TrackedTexts* Existing() {
    return Engine::RuntimeService<TrackedTexts>::Exists() ? &Engine::RuntimeService<TrackedTexts>::Get() : nullptr;
}

} // namespace

void FontUpdateTracker::TrackText(ITextTrack& text) {
    const std::shared_ptr<Engine::Font> font = text.GetFont();
    if (!font) return;
    TrackedTexts& state = Engine::RuntimeService<TrackedTexts>::Get();
    TrackedTexts::Entry* entry = state.Find(font->Id());
    if (!entry) {
        if (state.tracked.empty())
            state.rebuilds = Engine::Connection(Engine::FontAtlas::Rebuilt(),
                                                [](const Engine::Font& rebuilt) { RebuildForFont(rebuilt); });
        entry = &state.tracked.emplace_back(TrackedTexts::Entry{font->Id(), {}});
    }
    if (std::ranges::find(entry->texts, &text) == entry->texts.end()) entry->texts.push_back(&text);
}

// The list is found by the font the text reports now, so untrack a text before its font changes.
void FontUpdateTracker::UntrackText(ITextTrack& text) {
    const std::shared_ptr<Engine::Font> font = text.GetFont();
    TrackedTexts* state = Existing();
    if (!font || !state) return;
    TrackedTexts::Entry* entry = state->Find(font->Id());
    if (!entry) return;
    std::erase(entry->texts, &text);
    if (!entry->texts.empty()) return;
    // No empty entry stays behind, which lets an empty tracked vector mean that there is nothing
    // to listen for. The entry pointer is invalid from here on.
    std::erase_if(state->tracked, [&](const TrackedTexts::Entry& each) { return each.font == font->Id(); });
    if (state->tracked.empty()) state->rebuilds.Disconnect();
}

void FontUpdateTracker::RebuildForFont(const Engine::Font& font) {
    TrackedTexts* state = Existing();
    if (!state) return;
    // A text may untrack itself (or others) while it rebuilds: look the list up again before every step.
    for (std::size_t i = 0;; ++i) {
        TrackedTexts::Entry* entry = state->Find(font.Id());
        if (!entry || i >= entry->texts.size()) return;
        entry->texts[i]->FontTextureChanged();
    }
}

// Returns a copy, which later tracking does not alter.
std::vector<ITextTrack*> FontUpdateTracker::Tracked(const Engine::Font& font) {
    TrackedTexts* state = Existing();
    TrackedTexts::Entry* entry = state ? state->Find(font.Id()) : nullptr;
    return entry ? entry->texts : std::vector<ITextTrack*>{};
}

bool FontUpdateTracker::Listening() {
    const TrackedTexts* state = Existing();
    return state && state->rebuilds.Connected();
}

} // namespace BookPlayer::UI
