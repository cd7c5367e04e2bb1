#pragma once

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace Testing {

// Fails the running test on any warning or error line that it did not announce with Expect first.
class LogWatch {
public:
    LogWatch();
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // The next line of warning level or above that contains the fragment is expected, once.
    void Expect(std::string fragment);
    // Any number of lines that contain the fragment are expected, none required: for tests that make a failure
    // happen at every step in turn and cannot tell in advance which lines each one writes.
    void Allow(std::string fragment);
    [[nodiscard]] const std::vector<Engine::LogMessage>& Lines() const { return lines_; }

private:
    std::vector<std::string> expected_;
    std::vector<std::string> allowed_;
    std::vector<Engine::LogMessage> lines_;
    Engine::Connection connection_;
};

} // namespace Testing
