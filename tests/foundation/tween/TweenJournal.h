#pragma once

#include "foundation/tween/Tweens.h"

#include <string>
#include <vector>

namespace Testing {

// Records the callbacks of tweens, in the order they run, as "name" or "tag.name".
struct TweenJournal {
    std::vector<std::string> lines;

    Tween::Callback Note(std::string line) {
        return [this, line = std::move(line)] { lines.push_back(line); };
    }

    // Sets all seven callbacks of the tween; a tag tells tweens apart in one journal.
    void Watch(Tween::Base& tween, const std::string& tag = "") {
        const std::string prefix = tag.empty() ? "" : tag + ".";
        tween.OnStart(Note(prefix + "start"));
        tween.OnUpdate(Note(prefix + "update"));
        tween.OnReverse(Note(prefix + "reverse"));
        tween.OnRepeat(Note(prefix + "repeat"));
        tween.OnStop(Note(prefix + "stop"));
        tween.OnComplete(Note(prefix + "complete"));
        tween.OnFinal(Note(prefix + "final"));
    }

    // The lines other than per-frame updates.
    [[nodiscard]] std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& line : lines) {
            if (!line.ends_with("update")) events.push_back(line);
        }
        return events;
    }
};

inline int RegisteredCount() {
    int count = 0;
    (void)Tween::GetTweens(count);
    return count;
}

} // namespace Testing
