#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEventData.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

// Listener lists per pointer event kind on one object. The object handles a kind once it has an entry for it,
// even an emptied one; kinds without an entry pass on to its ancestors.
class EventTrigger : public Behaviour {
public:
    using Listener = std::function<void(PointerEventData&)>;
    // Who subscribed, usually its address; compared, never followed. The subscriber removes its listeners before
    // it goes, or makes them safe to call after.
    using ListenerKey = const void*;

    // Makes the kind's entry when it has none. A listener already there under the key is replaced, so that each key
    // is registered once per kind.
    void AddListener(PointerEventKind kind, ListenerKey key, Listener listener);
    // False when the kind has no entry; the entry stays, even when emptied.
    bool RemoveListener(PointerEventKind kind, ListenerKey key);
    [[nodiscard]] bool HasEntry(PointerEventKind kind) const;
    [[nodiscard]] bool HasListener(PointerEventKind kind, ListenerKey key) const;

    // Calls the kind's listeners in the order they were added; listeners may add and remove others meanwhile.
    void Invoke(PointerEventKind kind, PointerEventData& data);

private:
    struct Entry {
        PointerEventKind kind;
        Event<PointerEventData&> listeners;
        std::vector<std::pair<ListenerKey, Event<PointerEventData&>::Id>> keys;
    };
    [[nodiscard]] Entry* Find(PointerEventKind kind) const;

    std::vector<std::unique_ptr<Entry>> entries_;
};

} // namespace Engine
