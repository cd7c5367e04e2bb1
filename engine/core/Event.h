#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// A listener list that may be changed while it is being walked: a listener added during an invocation is first
// called by the next one, and a listener removed during an invocation is not called again, even by the walk in
// progress. Removing the listener that is running is safe.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        if (alive_) *alive_ = nullptr;
    }

    Id Add(Listener listener) {
        const Id id = nextId_++;
        (depth_ > 0 ? pending_ : slots_)
            .push_back(Slot{id, std::make_shared<const Listener>(std::move(listener)), false});
        return id;
    }

    void Remove(Id id) {
        for (auto& slot : slots_) {
            if (slot.id == id && !slot.removed) {
                slot.removed = true;
                ++removedCount_;
                break;
            }
        }
        std::erase_if(pending_, [id](const Slot& slot) { return slot.id == id; });
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = slots_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (slots_[i].removed) continue;
            // Held, so that the listener may remove itself, or add others, while it runs. Holding a shared
            // pointer rather than copying the function keeps a steady frame free of allocations.
            const std::shared_ptr<const Listener> listener = slots_[i].listener;
            (*listener)(args...);
        }
        --depth_;
        Compact();
    }

    void Clear() {
        for (auto& slot : slots_)
            slot.removed = true;
        removedCount_ = slots_.size();
        pending_.clear();
        Compact();
    }

    [[nodiscard]] std::size_t Count() const { return slots_.size() - removedCount_ + pending_.size(); }

    // Tests false once the event is gone; lets a connection outlive the event it was made on. Made on first use:
    // most events of most objects are never connected to.
    [[nodiscard]] std::weak_ptr<Event*> Token() const {
        if (!alive_) alive_ = std::make_shared<Event*>(const_cast<Event*>(this));
        return alive_;
    }

private:
    struct Slot {
        Id id;
        std::shared_ptr<const Listener> listener;
        bool removed;
    };

    void Compact() {
        if (depth_ > 0) return;
        if (removedCount_ > 0) {
            std::erase_if(slots_, [](const Slot& slot) { return slot.removed; });
            removedCount_ = 0;
        }
        for (auto& slot : pending_)
            slots_.push_back(std::move(slot));
        pending_.clear();
    }

    std::vector<Slot> slots_;
    std::vector<Slot> pending_;
    std::size_t removedCount_ = 0;
    int depth_ = 0;
    Id nextId_ = 1;
    mutable std::shared_ptr<Event*> alive_;
};

// Removes its listener when it goes, so that a listener dies with its owner. Safe when the event went first.
class Connection {
public:
    Connection() = default;
    template <typename... Args>
    Connection(Event<Args...>& event, typename Event<Args...>::Listener listener)
        : disconnect_([token = event.Token(), id = event.Add(std::move(listener))] {
              if (auto alive = token.lock(); alive && *alive) (*alive)->Remove(id);
          }) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (disconnect_) std::exchange(disconnect_, nullptr)();
    }
    [[nodiscard]] bool Connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

} // namespace Engine
