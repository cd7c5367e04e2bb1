#pragma once

namespace BookStore {

namespace Structure {
class Book;
}

// The usage events of an install's milestones: the first and second start, the first book tapped, the device's
// description, and the move over from the previous store generation. Marks live in the user store, so each
// milestone is queued once per install. Made by the user preferences when they wake; main thread only.
class MetricEvents {
public:
    // The first and second start: set once (with today's day of the year), never unset.
    [[nodiscard]] bool FirstStarted() const;
    void SetFirstStarted(bool value);
    [[nodiscard]] bool SecondStarted() const;
    void SetSecondStarted(bool value);

    // Called when the catalogue is loaded.
    void StartBookStore();
    // Called when a book item is tapped.
    void BookClick(const Structure::Book& data);
    // Called when the store has opened: the device's description, once.
    void SendDeviceInfo();
    void Mobile_Register(bool oldUser);
};

} // namespace BookStore
