/*
 * Scans a group's toggles in list order and stops at the first one on.
 */
#include "foundation/widgets/ToggleGroupExtension.h"

#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

Engine::UI::Toggle* ToggleGroupExtension::GetActive(const Engine::UI::ToggleGroup& group) {
    for (Engine::UI::Toggle* toggle : group.Toggles()) {
        if (toggle->IsOn()) return toggle;
    }
    return nullptr;
}
