#include "engine/ui/InputCaret.h"

#include "engine/ui/InputField.h"
#include "engine/ui/VertexHelper.h"

namespace Engine::UI {

void InputCaret::SetField(InputField* field) {
    field_ = field;
    SetVerticesDirty();
}

void InputCaret::OnPopulateMesh(VertexHelper& vertices) {
    InputField* field = field_.Get();
    UI::Rect bar;
    if (field == nullptr || !field->CaretVisible() || !field->CaretRect(bar)) return;
    const Color32 color = Color32::From(Color());
    const glm::vec2 min = bar.Min();
    const glm::vec2 max = bar.Max();
    const UiVertex quad[4] = {
        {{min.x, min.y, 0}, color, {0, 0}},
        {{min.x, max.y, 0}, color, {0, 1}},
        {{max.x, max.y, 0}, color, {1, 1}},
        {{max.x, min.y, 0}, color, {1, 0}},
    };
    vertices.AddQuad(quad);
}

} // namespace Engine::UI
