#pragma once

#include "engine/net/Network.h"

#include <chrono>
#include <functional>

namespace Testing {

// Polls the network until the condition holds, waiting for socket activity (10 ms at most) between polls. False
// after the bound of polls, so a test that hangs fails instead.
inline bool PollUntil(Engine::Network& network, const std::function<bool()>& condition, int maxPolls = 2000) {
    for (int i = 0; i < maxPolls; ++i) {
        network.Poll();
        if (condition()) return true;
        network.Wait(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace Testing
