/*
 * Keeps an ordered table of keys and the functions that compute their JSON values, and writes it
 * out as one line. The constructor fixes the order with placeholders, and Provide swaps a function
 * in place, so the order stays the same whoever supplies the values. Values are computed at each
 * read and not cached.
 */
#include "DriveState.h"

#include <algorithm>

namespace {

DriveState::Provider Constant(nlohmann::json value) {
    return [value = std::move(value)] { return value; };
}

} // namespace

DriveState::DriveState() {
    const nlohmann::json none = nlohmann::json::array();
    Provide("screen", Constant("starting"));
    Provide("idle", Constant(false));
    Provide("loadError", Constant(nullptr));
    Provide("scene", Constant(nullptr));
    Provide("popup", Constant(nullptr));
    Provide("passed", Constant(none));
    Provide("page", Constant(-1));
    Provide("book", Constant(nullptr));
    Provide("shelf", Constant(none));
    Provide("downloaded", Constant(none));
    Provide("windows", Constant(none));
    Provide("opened", Constant(none));
    Provide("errors", Constant(none));
    Provide("live", Constant(nlohmann::json::object()));
}

void DriveState::Provide(std::string_view key, Provider provider) {
    const auto found = std::ranges::find(entries_, key, &Entry::key);
    if (found != entries_.end()) {
        found->provider = std::move(provider);
        return;
    }
    entries_.push_back({std::string(key), std::move(provider)});
}

bool DriveState::Has(std::string_view key) const {
    return std::ranges::find(entries_, key, &Entry::key) != entries_.end();
}

std::optional<nlohmann::json> DriveState::Value(std::string_view key) const {
    const auto found = std::ranges::find(entries_, key, &Entry::key);
    if (found == entries_.end()) return std::nullopt;
    // The result can hold JSON null, as `scene` does at first; that is different from nullopt.
    return found->provider();
}

std::string DriveState::Line() const {
    // With its default handler, dump throws on text that is not UTF-8.
    constexpr auto REPLACE = nlohmann::json::error_handler_t::replace;
    std::string line = "{";
    for (const auto& entry : entries_) {
        // The opening brace alone has length 1, so the first entry gets no comma.
        if (line.size() > 1) line += ',';
        line += nlohmann::json(entry.key).dump(-1, ' ', false, REPLACE);
        line += ':';
        line += entry.provider().dump(-1, ' ', false, REPLACE);
    }
    line += '}';
    return line;
}
