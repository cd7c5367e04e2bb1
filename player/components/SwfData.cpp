#include "player/components/SwfData.h"

#include "engine/core/Math.h"
#include "foundation/data/HashtableExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::Value;

// A number of the file as a float: an int, a float or a double; any other kind, and a number that is not finite
// (which would reach a transform), reads as 0.
float Number(const Value& value) {
    float number = 0.0f;
    if (const auto* whole = value.If<std::int32_t>()) number = static_cast<float>(*whole);
    if (const auto* single = value.If<float>()) number = *single;
    if (const auto* wide = value.If<double>()) number = static_cast<float>(*wide);
    return std::isfinite(number) ? number : 0.0f;
}

// An integer of the file; a float or a double is truncated toward zero (3.7 reads as 3), any other kind reads as
// 0.
int Integer(const Value& value) {
    if (const auto* whole = value.If<std::int32_t>()) return *whole;
    return Engine::Math::ToInt(static_cast<double>(Number(value)));
}

int IntegerOf(const Map& map, const char* key, int fallback) {
    const Value* value = map.Find(key);
    return value && !value->IsNull() ? Integer(*value) : fallback;
}

float NumberOf(const Map& map, const char* key, float fallback) {
    const Value* value = map.Find(key);
    return value && !value->IsNull() ? Number(*value) : fallback;
}

// A key the entry holds replaces the running value; a missing one keeps it.
void Take(const Map& entry, const char* key, float& into, float divisor = 1.0f) {
    const Value* value = entry.Find(key);
    if (value && !value->IsNull()) into = Number(*value) / divisor;
}

// Overwrites the running state with the keys the entry holds.
void Apply(const Map& entry, TimelineComponent::SwfData::Frame& running) {
    constexpr float SCALE = TimelineComponent::SwfData::UNITS_PER_SCENE_UNIT;
    Take(entry, "translateX", running.translateX, SCALE);
    Take(entry, "translateY", running.translateY, SCALE);
    Take(entry, "rotate0", running.rotate0);
    Take(entry, "rotate1", running.rotate1);
    Take(entry, "scaleX", running.scaleX);
    Take(entry, "scaleY", running.scaleY);
    const int depth = IntegerOf(entry, "depth", running.depth);
    running.depth = static_cast<std::int16_t>(std::clamp(depth, int{std::numeric_limits<std::int16_t>::min()},
                                                         int{std::numeric_limits<std::int16_t>::max()}));
    // A colour of another kind keeps the one before.
    if (const Value* color = entry.Find("colorMulti")) {
        if (const auto* rgba = color->If<DataTree::Color32>()) running.color = {rgba->r, rgba->g, rgba->b, rgba->a};
    }
}

} // namespace

TimelineComponent::SwfData::SwfData(const Map& h) {
    framesCount = std::max(IntegerOf(h, "frames", 0), 0);
    frameRate = NumberOf(h, "frameRate", 0.0f);
    minDepth = maxDepth = IntegerOf(h, "maxDepth", 0);
    const auto list = HashtableExtensions::Get<DataTree::ListPtr>(h, "characters", nullptr);
    if (!list) return;

    // Per decimal id over the whole file: how many timelines were named with it so far.
    std::unordered_map<std::string, int> named;
    characters.resize(list->size());
    for (std::size_t c = 0; c < list->size(); ++c) {
        const auto* entry = (*list)[c].If<DataTree::MapPtr>();
        if (!entry || !*entry) continue;
        const Map& source = **entry;
        characters[c] = {NumberOf(source, "width", 0.0f) / UNITS_PER_SCENE_UNIT,
                         NumberOf(source, "height", 0.0f) / UNITS_PER_SCENE_UNIT,
                         NumberOf(source, "pivotX", 0.0f) / UNITS_PER_SCENE_UNIT,
                         NumberOf(source, "pivotY", 0.0f) / UNITS_PER_SCENE_UNIT};
        const std::string id = std::to_string(IntegerOf(source, "id", 0));
        const auto instances = HashtableExtensions::Get<DataTree::ListPtr>(source, "timelines", nullptr);
        if (!instances) continue;
        for (const Value& instance : *instances) {
            const auto* entries = instance.If<DataTree::ListPtr>();
            if (!entries || !*entries) continue;
            Timeline& timeline = timelines.emplace_back();
            const int earlier = named[id]++;
            timeline.name = earlier == 0 ? id : id + "_" + std::to_string(earlier);
            timeline.character = c;
            timeline.frames.resize((*entries)->size());
            Frame running;
            running.color = {255, 255, 255, 255};
            for (std::size_t f = 0; f < (*entries)->size(); ++f) {
                const auto* frame = (**entries)[f].If<DataTree::MapPtr>();
                if (!frame || !*frame) continue;
                Apply(**frame, running);
                // A mask entry moves the running state on but shows nothing itself.
                if ((*frame)->Contains("clipDepth")) continue;
                timeline.frames[f] = running;
                maxDepth = std::max(maxDepth, int{running.depth});
                minDepth = std::min(minDepth, int{running.depth});
            }
        }
    }
}

const TimelineComponent::SwfData::Frame* TimelineComponent::SwfData::FrameOf(const Timeline& timeline, int frame) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= timeline.frames.size()) return nullptr;
    const auto& slot = timeline.frames[static_cast<std::size_t>(frame)];
    return slot ? &*slot : nullptr;
}

} // namespace BookPlayer::Components
