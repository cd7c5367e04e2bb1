/*
 * Each lock is an id paired with a weak owner; the token keeps the id and a weak link to the
 * table, so releasing it after the table has gone only clears the token.
 */
#include "engine/input/InputLock.h"

#include <algorithm>
#include <utility>

namespace Engine {

std::uint64_t InputLockTable::Add(Handle<Trackable> owner) {
    // Ids start at 1, which leaves 0 to mean a token without a lock.
    const std::uint64_t id = nextId_++;
    entries_.push_back({id, std::move(owner)});
    return id;
}

void InputLockTable::Remove(std::uint64_t id) {
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

bool InputLockTable::Holds(std::uint64_t id) const {
    return std::ranges::any_of(entries_, [id](const Entry& entry) { return entry.id == id && entry.owner; });
}

bool InputLockTable::Any() {
    // Entries of dead owners are dropped here; Holds only skips them.
    std::erase_if(entries_, [](const Entry& entry) { return !entry.owner; });
    return !entries_.empty();
}

// Zeroing the source's id makes its destructor's Release do nothing.
InputLock::InputLock(InputLock&& other) noexcept : table_(std::move(other.table_)), id_(std::exchange(other.id_, 0)) {
}

InputLock& InputLock::operator=(InputLock&& other) noexcept {
    if (this != &other) {
        // Without this, the old entry would keep counting while its owner lives, with no token
        // left to remove it.
        Release();
        table_ = std::move(other.table_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void InputLock::Release() {
    if (id_ == 0) return;
    if (auto table = table_.lock()) table->Remove(id_);
    id_ = 0;
    table_.reset();
}

bool InputLock::Holds() const {
    const auto table = table_.lock();
    return id_ != 0 && table && table->Holds(id_);
}

} // namespace Engine
