#include "HarnessScene.h"
#include "PlayerTest.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"
#include "player/Player.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Project.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the engine holds alive; a book left must give back all that it took.
struct LiveCounts {
    int objects = 0;
    int textures = 0;
    int meshes = 0;
    int materials = 0;
    int sounds = 0;
    int tweens = 0;

    static LiveCounts Now() {
        int slots = 0;
        const auto& tweens = Tween::GetTweens(slots);
        const auto running = std::count_if(tweens.begin(), tweens.begin() + slots,
                                           [](const auto& tween) { return tween && !tween->stop; });
        return {static_cast<int>(Engine::Object::LiveCount()),    static_cast<int>(Engine::Texture::LiveCount()),
                static_cast<int>(Engine::Mesh::LiveCount()),      static_cast<int>(Engine::Material::LiveCount()),
                static_cast<int>(Engine::AudioClip::LiveCount()), static_cast<int>(running)};
    }
    bool operator==(const LiveCounts&) const = default;
};

void PrintTo(const LiveCounts& counts, std::ostream* out) {
    *out << "objects " << counts.objects << ", textures " << counts.textures << ", meshes " << counts.meshes
         << ", materials " << counts.materials << ", sounds " << counts.sounds << ", tweens " << counts.tweens;
}

// This process's resident memory in KiB, from the kernel's own account; 0 where it keeps none.
long ResidentKiB() {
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

class HarnessRounds : public Testing::EngineFixture {
protected:
    HarnessRounds() : EngineFixture({320, 240}) {}

    void TearDown() override {
        if (harness && harness->player && harness->player->assetsManager) harness->player->assetsManager->UnloadAll();
    }

    bool RunUntil(const std::function<bool()>& condition) {
        constexpr int LIMIT = 60 * 60;
        for (int frame = 0; frame < LIMIT; ++frame) {
            if (condition()) return true;
            Frames(1);
        }
        return condition();
    }
    bool Idle() const { return !harness->player->loading && !harness->player->busy; }
    bool Shown(const Engine::Handle<Engine::Object>& object) const { return object && object->ActiveInHierarchy(); }
    static Engine::Object* Find(const Engine::Object& under, const std::string& name) {
        for (const auto& child : under.Children()) {
            if (!child->ActiveInHierarchy()) continue;
            if (child->Name() == name) return child.get();
            if (Engine::Object* found = Find(*child, name)) return found;
        }
        return nullptr;
    }
    // A press and a release in the middle of the harness button of that name.
    void Tap(const std::string& name) {
        Engine::Object* object = Find(harness->GetObject(), name);
        ASSERT_TRUE(object) << name;
        const auto corners = Engine::UI::RectTransform::Of(*object).WorldCorners();
        const glm::vec2 middle = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Down, 0, middle});
        Frames(1);
        Platform().Inject(Engine::PointerEvent{Engine::PointerEvent::Phase::Up, 0, middle});
        Frames(1);
    }
    // The book opened by the start panel's button and closed by the in-book one, back at the start panel at rest;
    // what the engine held while the book was open goes to OPEN.
    void ReadAndLeave(LiveCounts& open) {
        Tap("open-book");
        ASSERT_TRUE(RunUntil([&] { return harness->player->Loaded() && Idle() && Shown(harness->uiBook); }))
            << "the book did not open";
        open = LiveCounts::Now();
        Tap("close-book");
        ASSERT_TRUE(RunUntil([&] { return !harness->player->project && Idle() && Shown(harness->uiGo); }))
            << "the book did not close";
    }

    PlayerTest::PlayerTest* harness = nullptr;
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
    LiveCounts open;
    for (const auto& book : books) {
        harness->packedBook = book;
        ReadAndLeave(open);
    }
    const LiveCounts before = LiveCounts::Now();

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
            ASSERT_EQ(LiveCounts::Now(), before);
        }
        if (round == reference) early = ResidentKiB();
    }
    const long late = ResidentKiB();
    std::cout << "book rounds in the harness: " << rounds << " of " << books.size() << " books; resident " << early
              << " KiB after round " << reference << ", " << late << " KiB after round " << rounds << '\n';
    ASSERT_GT(early, 0);
    EXPECT_LE(static_cast<double>(late), static_cast<double>(early) * MOST_GROWTH);
}
