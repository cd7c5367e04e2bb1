#include "HarnessFixture.h"
#include "player/model/Project.h"
#include "support/LiveCounts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define STORYSHELF_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// This process's resident memory in KiB, from the kernel's own account; 0 where it keeps none. Under the address
// sanitizer freed blocks wait in its quarantine, which fills over the first rounds: it is drained first, so that
// what is counted is what the app holds.
long ResidentKiB() {
#ifdef STORYSHELF_ADDRESS_SANITIZER
    __sanitizer_purge_allocator();
#endif
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

// The rounds of a run: STORYSHELF_ROUNDS when set to a positive count, else a short run for every build.
int Rounds() {
    constexpr int SHORT_RUN = 3;
    const char* asked = std::getenv("STORYSHELF_ROUNDS");
    const int rounds = asked ? std::atoi(asked) : 0;
    return rounds > 0 ? rounds : SHORT_RUN;
}

class HarnessRounds : public Testing::HarnessFixture {
protected:
    HarnessRounds() : HarnessFixture({320, 240}) {}

    // The book opened by the start panel's button and closed by the in-book one, back at the start panel at rest;
    // what the engine held while the book was open goes to OPEN.
    void ReadAndLeave(Testing::LiveCounts& open) {
        Tap("open-book");
        ASSERT_TRUE(RunUntil([&] { return Player().Loaded() && Idle() && Shown(harness->uiBook); }))
            << "the book did not open";
        open = Testing::LiveCounts::Now();
        Tap("close-book");
        ASSERT_TRUE(RunUntil([&] { return !Player().project && Idle() && Shown(harness->uiGo); }))
            << "the book did not close";
    }
};

std::vector<std::filesystem::path> SampleBooks() {
    std::vector<std::filesystem::path> books;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(STORYSHELF_SAMPLES) / "books"))
        books.push_back(entry.path());
    std::ranges::sort(books);
    return books;
}

} // namespace

// Each sample book opened and closed in the harness, round after round in one engine: after a first round that
// fills the caches every round gives back all it took, and resident memory after the last round is within 5% of
// that after the fifth (after the first, in a run of five rounds or fewer).
TEST_F(HarnessRounds, EverySampleBookGivesBackWhatItTookRoundAfterRound) {
    constexpr double MOST_GROWTH = 1.05;
    const std::vector<std::filesystem::path> books = SampleBooks();
    ASSERT_FALSE(books.empty());
    harness = &PlayerTest::HarnessScene::Build(Runtime().Scenes().Active(), {books.front(), ""});
    Frames(2);
    Testing::LiveCounts open;
    for (const auto& book : books) {
        harness->packedBook = book;
        ReadAndLeave(open);
    }
    const Testing::LiveCounts before = Testing::LiveCounts::Now();

    const int rounds = Rounds();
    const int reference = rounds > 5 ? 5 : 1;
    long early = 0;
    for (int round = 1; round <= rounds; ++round) {
        for (const auto& book : books) {
            SCOPED_TRACE(book.filename().string() + ", round " + std::to_string(round));
            harness->packedBook = book;
            ReadAndLeave(open);
            if (HasFatalFailure()) return;
            ASSERT_GT(open.objects, before.objects) << "the book took nothing from the engine";
            ASSERT_EQ(Testing::LiveCounts::Now(), before);
        }
        if (round == reference) early = ResidentKiB();
    }
    const long late = ResidentKiB();
    std::cout << "book rounds in the harness: " << rounds << " of " << books.size() << " books; resident " << early
              << " KiB after round " << reference << ", " << late << " KiB after round " << rounds << '\n';
    ASSERT_GT(early, 0);
    EXPECT_LE(static_cast<double>(late), static_cast<double>(early) * MOST_GROWTH);
}
