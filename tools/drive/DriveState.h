#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a script can read of the app: a table of keys, each with a function that gives its JSON value now. Every
// documented key starts with a placeholder (the app has not started: "starting", nothing loaded, nothing open), and
// whoever runs the scene replaces the keys it knows. Main thread only.
class DriveState {
public:
    using Provider = std::function<nlohmann::json()>;

    DriveState();

    // Replaces the provider of a key, or adds the key at the end.
    void Provide(std::string_view key, Provider provider);
    [[nodiscard]] bool Has(std::string_view key) const;
    // None for a key that nobody provides.
    [[nodiscard]] std::optional<nlohmann::json> Value(std::string_view key) const;
    // Every key in table order, as one line of strict JSON with no line break; text that is not UTF-8 is shown
    // with replacement characters.
    [[nodiscard]] std::string Line() const;

private:
    struct Entry {
        std::string key;
        Provider provider;
    };
    std::vector<Entry> entries_;
};
