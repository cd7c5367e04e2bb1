/*
 * Posts messages by object name from a worker thread and checks that they reach the handler
 * registered in Awake when the next frame runs. Messages for an unknown name, an unhandled message
 * or an inactive object are dropped without effect on the rest.
 */
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using Engine::Object;

namespace {

class PostMessageTest : public Testing::EngineFixture {};

struct Listener : Engine::Behaviour {
    std::vector<std::string> received;
    void Awake() override {
        ReceiveMessage("Progress", [this](std::string_view argument) { received.emplace_back(argument); });
    }
};

TEST_F(PostMessageTest, AMessageFromAnotherThreadArrivesAtTheNextFrameOnTheNamedObject) {
    auto& listener = Object::Create("unzipper").AddBehaviour<Listener>();
    std::thread worker([this] {
        Runtime().PostMessage("unzipper", "Progress", "book|50");
        Runtime().PostMessage("unzipper", "Other", "ignored");
        Runtime().PostMessage("nobody", "Progress", "lost");
    });
    // Joining first puts all three posts ahead of the frame, so an empty list afterwards proves
    // deferral and not a slow thread.
    worker.join();
    EXPECT_TRUE(listener.received.empty()) << "delivered on the main thread, in a frame";
    Frames(1);
    EXPECT_EQ(listener.received, std::vector<std::string>{"book|50"});

    listener.GetObject().SetActive(false);
    Runtime().PostMessage("unzipper", "Progress", "book|60");
    Frames(1);
    EXPECT_EQ(listener.received, std::vector<std::string>{"book|50"}) << "an inactive object gets nothing";
}

} // namespace
