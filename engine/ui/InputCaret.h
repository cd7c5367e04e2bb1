#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace Engine::UI {

class InputField;

// The caret of an input field: a bar drawn over the field's text, on an object of its own that the field makes
// inside its text component and that covers it. It hides while its field is not editing or the blink is dark.
class InputCaret : public Graphic {
public:
    InputCaret() = default;

    void SetField(InputField* field);

protected:
    void OnPopulateMesh(VertexHelper& vertices) override;
    [[nodiscard]] bool ColorsAreColor() const override { return true; }

private:
    Handle<InputField> field_;
};

} // namespace Engine::UI
