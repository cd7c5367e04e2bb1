#pragma once

#include "engine/core/Handle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// The locks of one event system. A lock counts while its token is held and its owner lives.
class InputLockTable {
public:
    std::uint64_t Add(Handle<Trackable> owner);
    void Remove(std::uint64_t id);
    [[nodiscard]] bool Holds(std::uint64_t id) const;
    // Forgets the locks whose owners are gone; true while any is left.
    [[nodiscard]] bool Any();

private:
    struct Entry {
        std::uint64_t id;
        Handle<Trackable> owner;
    };
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

// A token that keeps pointer events off until it is released, dropped, or its owner is destroyed, whichever comes
// first. Move-only; safe to keep after the event system is gone.
class InputLock {
public:
    InputLock() = default;
    InputLock(std::weak_ptr<InputLockTable> table, std::uint64_t id) : table_(std::move(table)), id_(id) {}
    InputLock(InputLock&& other) noexcept;
    InputLock& operator=(InputLock&& other) noexcept;
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;
    ~InputLock() { Release(); }

    void Release();
    // Whether it still counts: held, and its owner alive.
    [[nodiscard]] bool Holds() const;

private:
    std::weak_ptr<InputLockTable> table_;
    std::uint64_t id_ = 0;
};

} // namespace Engine
