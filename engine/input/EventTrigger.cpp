/*
 * Keeps a list of entries, one per kind, each pairing an Event with the keys its listeners were
 * added under; adding, removing and invoking all look the entry up by kind first.
 */
#include "engine/input/EventTrigger.h"

#include <algorithm>

namespace Engine {

EventTrigger::Entry* EventTrigger::Find(PointerEventKind kind) const {
    auto it = std::ranges::find_if(entries_, [kind](const auto& entry) { return entry->kind == kind; });
    return it == entries_.end() ? nullptr : it->get();
}

void EventTrigger::AddListener(PointerEventKind kind, ListenerKey key, Listener listener) {
    Entry* entry = Find(kind);
    if (!entry) {
        // Held by pointer, so an entry stays in place when a listener adds another kind during
        // Invoke.
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->kind = kind;
    }
    // A replaced listener therefore moves to the end of the calling order.
    RemoveListener(kind, key);
    entry->keys.emplace_back(key, entry->listeners.Add(std::move(listener)));
}

bool EventTrigger::RemoveListener(PointerEventKind kind, ListenerKey key) {
    Entry* entry = Find(kind);
    if (!entry) return false;
    std::erase_if(entry->keys, [&](const auto& held) {
        if (held.first != key) return false;
        entry->listeners.Remove(held.second);
        return true;
    });
    // True even when the key had no listener.
    return true;
}

bool EventTrigger::HasEntry(PointerEventKind kind) const {
    return Find(kind) != nullptr;
}

bool EventTrigger::HasListener(PointerEventKind kind, ListenerKey key) const {
    const Entry* entry = Find(kind);
    return entry && std::ranges::any_of(entry->keys, [key](const auto& held) { return held.first == key; });
}

void EventTrigger::Invoke(PointerEventKind kind, PointerEventData& data) {
    if (Entry* entry = Find(kind)) entry->listeners.Invoke(data);
}

} // namespace Engine
