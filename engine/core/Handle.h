#pragma once

#include <memory>
#include <type_traits>

namespace Engine {

template <typename T>
class Handle;

// Something that weak handles can point at. Its anchor is cleared when it is destroyed (or untracked earlier by
// its owner), after which every handle to it tests false.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) : Trackable() {}
    // An assigned object keeps its own anchor, so self-assignment needs no care.
    Trackable& operator=(const Trackable&) { return *this; } // NOLINT(bugprone-unhandled-self-assignment)
    virtual ~Trackable() { Untrack(); }

protected:
    // Owners call this first when tearing an object down, so that handles go false before any destructor runs.
    void Untrack() {
        if (anchor_) *anchor_ = nullptr;
    }

private:
    template <typename T>
    friend class Handle;

    const std::shared_ptr<Trackable*>& Anchor() {
        if (!anchor_) anchor_ = std::make_shared<Trackable*>(this);
        return anchor_;
    }

    std::shared_ptr<Trackable*> anchor_;
};

// A weak link to a Trackable. It never keeps its target alive and tests false once the target is gone.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {
        if (target) anchor_ = static_cast<Trackable*>(target)->Anchor();
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.Get()) {}

    [[nodiscard]] T* Get() const {
        if (!anchor_ || !*anchor_) return nullptr;
        return static_cast<T*>(*anchor_);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    template <typename U>
    [[nodiscard]] Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(Get()));
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<Trackable*> anchor_;
};

// A callable that runs a member function only while its object lives: the safe way to hand `this` to a callback
// that may outlive it.
template <typename T, typename R, typename... Args>
auto Bind(T* self, R (T::*method)(Args...)) {
    return [handle = Handle<T>(self), method](Args... args) {
        if (T* target = handle.Get()) (target->*method)(std::forward<Args>(args)...);
    };
}

} // namespace Engine
