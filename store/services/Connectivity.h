#pragma once

namespace BookStore {

// Whether the store may use the network: the device reports it reachable and a server address is set (without one
// the device counts as offline). Every service asks this before it sends anything.
class Connectivity {
public:
    Connectivity() = delete;
    [[nodiscard]] static bool InternetAvailable();
};

} // namespace BookStore
