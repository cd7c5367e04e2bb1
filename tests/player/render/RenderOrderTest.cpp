/*
 * Tests how draw orders are handed out and how nodes share materials. Participants register with
 * the manager, and the next frame sorts them and gives out numbers counting down from 31999,
 * largest wanted order first. The material tests register nodes before their pictures are loaded
 * and then load the page, which is when textures are bound and the callbacks run.
 */
#include "player/render/RenderOrder.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "player/PlayerFixture.h"
#include "player/assets/AssetsManager.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

#include <gtest/gtest.h>
#include <vector>

using BookPlayer::RenderOrder;
using BookPlayer::RenderOrderManager;

namespace {

// A participant that draws more than one thing and takes the orders below its own.
class Template : public BookPlayer::IRenderOrder {
public:
    explicit Template(int taken) : taken_(taken) {}
    // Far above the other participant's wanted order in the test, so this one is handed its number
    // first. sorting_ starts at the same value.
    [[nodiscard]] int VirtualRenderOrder() const override { return 9'000'000; }
    [[nodiscard]] int SortingOrder() const override { return sorting_; }
    void SetSortingOrder(int order) override { sorting_ = order; }
    [[nodiscard]] int RendererSortingOrder() const override { return renderer_; }
    void SetRendererSortingOrder(int order) override { renderer_ = order; }
    // The counter runs downwards, so subtracting reserves the numbers just below this
    // participant's own for its extra parts.
    void SetRenderOrder(int& counter) override { counter -= taken_; }

private:
    int taken_;
    int sorting_ = 9'000'000;
    int renderer_ = 0;
};

class RenderOrders : public Testing::PlayerFixture {
protected:
    RenderOrderManager& Manager() { return *Player().renderOrderManager; }
};

TEST_F(RenderOrders, LargerOrdersDrawLaterAndEqualOnesKeepTheirRegistrationOrder) {
    std::vector<int> handed(3, 0);
    RenderOrder first(5, [&](int order) { handed[0] = order; });
    RenderOrder second(2, [&](int order) { handed[1] = order; });
    RenderOrder third(5, [&](int order) { handed[2] = order; });
    for (RenderOrder* participant : {&first, &second, &third})
        Manager().Register(*participant);
    Frames(1);
    // The two with order 5 come first, in the order they registered: 31999 and 31998. Order 2 gets
    // what is left, 31997.
    EXPECT_EQ(handed, (std::vector<int>{31999, 31997, 31998}));
    EXPECT_FALSE(Manager().updateRequired);
    // Told again at every hand-out, whether or not the value changed.
    handed = {0, 0, 0};
    Manager().UpdateAll();
    Frames(1);
    EXPECT_EQ(handed, (std::vector<int>{31999, 31997, 31998}));
    // The participants are locals and the manager belongs to the fixture, which outlives them, so
    // they leave its list before they go out of scope.
    for (RenderOrder* participant : {&first, &second, &third})
        Manager().UnRegister(participant);
    // Null has to be accepted too.
    Manager().UnRegister(nullptr);
}

TEST_F(RenderOrders, ATemplateTakesOrdersBelowItsOwnAndOnlyChangesAskForASort) {
    Template lifted(2);
    int next = 0;
    RenderOrder after(1, [&](int order) { next = order; });
    Manager().Register(lifted);
    Manager().Register(after);
    Frames(1);
    EXPECT_EQ(lifted.RendererSortingOrder(), 31999);
    // The template has 31999 and takes two more, 31998 and 31997, so the next participant gets
    // 31996.
    EXPECT_EQ(next, 31996);
    Manager().UpdatePosition(after);
    EXPECT_FALSE(Manager().updateRequired) << "its wanted order is its order already";
    after.renderOrder = 3;
    Manager().UpdatePosition(after);
    EXPECT_TRUE(Manager().updateRequired);
    // The wanted order is updated by UpdatePosition itself, without waiting for a frame: 3 becomes
    // 3,000,000.
    EXPECT_EQ(after.SortingOrder(), 3'000'000);
    Manager().RemoveAll();
    EXPECT_TRUE(Manager().components.empty());
}

class MaterialPooling : public Testing::PlayerFixture {
protected:
    // Two small pictures and two empty nodes on one page. Nothing draws them; they are there to be
    // named in registrations.
    void SetUp() override {
        const auto book = Book(R"({"pictures": {"a": {"color": "#ff0000", "width": 2, "height": 2, "format": "png"},
                                                "b": {"color": "#0000ff", "width": 2, "height": 2, "format": "png"}},
            "project": {"uuid": "pool", "scenes": [{"id": 1, "type": "scene2d", "actions": [],
                "nodes": [{"id": 2}, {"id": 3}]}]}})");
        ASSERT_TRUE(Load(book).completed);
    }
    BookPlayer::MaterialPool& Pool() { return *Player().materialPool; }
    BookPlayer::Node& NodeAt(int id) { return *Player().project->ReferencedNode(id); }
    // The load reports through a callback, so the frames run until it has set the flag.
    void LoadPage() {
        bool done = false;
        Player().assetsManager->Load(Player().project->scenes[0].Get(), [&done] { done = true; });
        ASSERT_TRUE(RunUntil([&done] { return done; }));
    }
    int calls = 0;
};

TEST_F(MaterialPooling, NodesShareAMaterialPerShaderAndKeysAndEachBindsItsTexture) {
    // The action copies a pointer to the fixture's counter, which outlives the test body, rather
    // than referring to a local.
    int* count = &calls;
    const auto action = [count](const auto&) { ++*count; };
    // No shader name means the same as "Default", so the first two requests meet in one material
    // although their nodes differ. The second texture of the last request gives it a material of
    // its own.
    auto one = Pool().Register(NodeAt(2), std::nullopt, "a", std::nullopt, action);
    auto two = Pool().Register(NodeAt(3), "Default", "a", std::nullopt, action);
    auto again = Pool().Register(NodeAt(2), std::nullopt, "a", std::nullopt, action);
    auto paired = Pool().Register(NodeAt(2), std::nullopt, "a", "b", action);
    ASSERT_TRUE(one);
    EXPECT_EQ(one, two);
    EXPECT_EQ(one, again);
    EXPECT_NE(one, paired);
    EXPECT_FALSE(one->MainTexture()) << "nothing is loaded by registering";
    LoadPage();
    ASSERT_TRUE(one->MainTexture());
    EXPECT_EQ(paired->GetTexture("_SecondTex")->Width(), 2);
    // Each node's registration delivers once (the repeated request registered nothing); the pair twice.
    EXPECT_EQ(calls, 4);
}

TEST_F(MaterialPooling, AMissingShaderIsReportedAtEveryRequestAndPoolsNothing) {
    // Announced twice because a failed lookup is not remembered: both requests report it.
    log.Expect("Shader not found: Glitter");
    log.Expect("Shader not found: Glitter");
    EXPECT_FALSE(Pool().Register(NodeAt(2), "Glitter", "a", std::nullopt, nullptr));
    EXPECT_FALSE(Pool().Register(NodeAt(2), "Glitter", "a", std::nullopt, nullptr));
    EXPECT_TRUE(Pool().materials.empty());
}

} // namespace
