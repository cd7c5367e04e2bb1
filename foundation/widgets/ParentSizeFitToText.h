#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "foundation/widgets/ParentSizeFitBase.h"

// Keeps a parent's layout element at least as large as the preferred size of a text, plus padding, on the axes
// chosen. Runs whenever the rectangle of its own object changes size.
class ParentSizeFitToText : public ParentSizeFitBase {
public:
    ParentSizeFitToText() = default;
    ParentSizeFitToText(const ParentSizeFitToText& other) = default;
    ParentSizeFitToText& operator=(const ParentSizeFitToText&) = delete;

    [[nodiscard]] Engine::UI::Text* GetText() const { return text_.Get(); }
    void SetText(Engine::UI::Text* text) { text_ = text; }

    [[nodiscard]] std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }

protected:
    [[nodiscard]] std::optional<glm::vec2> SizeToFit() const override;

private:
    Engine::Handle<Engine::UI::Text> text_;
};
