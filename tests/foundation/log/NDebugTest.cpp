/*
 * Checks that NDebug writes nothing until debugMode is set, and then how it joins its arguments
 * and which log type each call gives.
 */
#include "foundation/log/NDebug.h"

#include "support/LogWatch.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// debugMode is process state; each case puts it back.
class NDebugFront : public ::testing::Test {
protected:
    ~NDebugFront() override { NDebug::debugMode = false; }
    Testing::LogWatch log;
};

TEST_F(NDebugFront, WritesNothingUnlessDebugModeIsSet) {
    NDebug::Log("a", nullptr, 3);
    NDebug::LogError("b");
    NDebug::LogException(std::runtime_error("c"));
    // Lines are read only after a flush, so that a pending one cannot be missed.
    Engine::Log::Flush();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NDebugFront, JoinsObjectsLineByLineSkippingNullOnes) {
    NDebug::debugMode = true;
    const char* none = nullptr;
    const std::optional<int> empty;
    // The three null or empty arguments leave no blank line behind, and true is written as True.
    NDebug::Log("a", nullptr, 3, none, empty, std::string("d"), 1.5, true);
    log.Expect("e\n");
    NDebug::LogWarning("e");
    log.Expect("boom");
    NDebug::LogException(std::runtime_error("boom"));
    // Writes nothing even in debug mode: the count below is three, not four.
    NDebug::LogAssertion("never", 1);
    Engine::Log::Flush();
    ASSERT_EQ(log.Lines().size(), 3U);
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Info);
    EXPECT_EQ(log.Lines()[0].text, "a\n3\nd\n1.5\nTrue\n");
    EXPECT_EQ(log.Lines()[1].type, Engine::LogType::Warning);
    EXPECT_EQ(log.Lines()[2].type, Engine::LogType::Exception);
    EXPECT_EQ(NDebug::ConvertToString(), "");
}

} // namespace
