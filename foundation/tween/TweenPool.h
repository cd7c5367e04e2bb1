#pragma once

#include "foundation/tween/TweenBase.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Up to `size` objects of type T kept for reuse. Main thread only, like the tweens it may hold.
template <typename T>
class Tween::Pool {
public:
    explicit Pool(std::size_t size) : capacity_(size) { items_.reserve(size); }

    // The last object put back, else a new one from create.
    std::shared_ptr<T> Get(const std::function<std::shared_ptr<T>()>& create) {
        if (items_.empty()) return create ? create() : nullptr;
        std::shared_ptr<T> item = std::move(items_.back());
        items_.pop_back();
        return item;
    }
    // Keeps the object; false, keeping nothing, when the pool is full.
    bool Put(std::shared_ptr<T> item) {
        if (!item || items_.size() >= capacity_) return false;
        items_.push_back(std::move(item));
        return true;
    }
    [[nodiscard]] std::size_t Count() const { return items_.size(); }

private:
    std::size_t capacity_;
    std::vector<std::shared_ptr<T>> items_;
};

// Tweens kept for reuse in one stack per runtime type, each of up to poolSize tweens.
template <>
class Tween::Pool<void> {
public:
    static constexpr std::size_t DEFAULT_SIZE = 32;

    explicit Pool(std::size_t poolSize = DEFAULT_SIZE) : poolSize_(poolSize) {}

    // The last tween of type K put back, else a new one from create.
    template <typename K>
    std::shared_ptr<K> Get(const std::function<std::shared_ptr<K>()>& create) {
        auto found = stacks_.find(std::type_index(typeid(K)));
        if (found == stacks_.end() || found->second.empty()) return create ? create() : nullptr;
        auto item = std::static_pointer_cast<K>(std::move(found->second.back()));
        found->second.pop_back();
        return item;
    }
    // Keeps the tween on the stack of its own type; false, keeping nothing, when that stack is full.
    bool Put(std::shared_ptr<Base> item) {
        if (!item) return false;
        const Base& object = *item;
        auto& stack = stacks_[std::type_index(typeid(object))];
        if (stack.size() >= poolSize_) return false;
        stack.push_back(std::move(item));
        return true;
    }

private:
    std::size_t poolSize_;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<Base>>> stacks_;
};
