/*
 * Records each log line and checks it on arrival against the announced fragments, then reports the
 * expectations left over when the watch ends.
 */
#include "support/LogWatch.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Testing {

LogWatch::LogWatch() {
    Engine::Log::SetMainThread();
    connection_ = Engine::Connection(Engine::Log::Received(), [this](const Engine::LogMessage& line) {
        lines_.push_back(line);
        if (line.type == Engine::LogType::Info) return;
        const auto match = std::ranges::find_if(
            expected_, [&](const std::string& fragment) { return line.text.find(fragment) != std::string::npos; });
        if (match != expected_.end()) {
            // One line uses up one expectation. Expected fragments are tried before allowed ones,
            // so a line matching both still meets its expectation.
            expected_.erase(match);
            return;
        }
        if (std::ranges::any_of(
                allowed_, [&](const std::string& fragment) { return line.text.find(fragment) != std::string::npos; }))
            return;
        ADD_FAILURE() << "unexpected " << Engine::LogTypeName(line.type) << " line: " << line.text;
    });
}

LogWatch::~LogWatch() {
    // Flushed first, so that lines not yet delivered can still meet an expectation before the
    // leftovers are reported.
    Engine::Log::Flush();
    for (const auto& fragment : expected_)
        ADD_FAILURE() << "expected a log line containing: " << fragment;
}

void LogWatch::Expect(std::string fragment) {
    expected_.push_back(std::move(fragment));
}

void LogWatch::Allow(std::string fragment) {
    allowed_.push_back(std::move(fragment));
}

} // namespace Testing
