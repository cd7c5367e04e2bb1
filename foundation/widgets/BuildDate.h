#pragma once

#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <string_view>

// A label that shows the date of the build it belongs to, followed by a suffix. The date is the text of the file
// "version.txt" of the packed assets, which the build writes; it is read when the label starts, without holding up a
// frame. A file that cannot be read leaves the label as it was.
class BuildDate : public Engine::UI::Text {
public:
    static constexpr std::string_view VERSION_FILE = "version.txt";

    BuildDate() = default;
    BuildDate(const BuildDate& other) = default;
    BuildDate& operator=(const BuildDate&) = delete;

    // The text read from the file; empty until it has been read.
    [[nodiscard]] const std::string& DateText() const { return text_; }
    [[nodiscard]] const std::string& Suffix() const { return suffix_; }
    void SetSuffix(std::string_view suffix);

    void Start() override;
    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

private:
    Engine::Routine Load();
    void Show();

    std::string text_;
    std::string suffix_;
};
