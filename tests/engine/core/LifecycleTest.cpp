/*
 * Checks the order of behaviour callbacks and the life of objects and scenes by driving whole
 * frames and comparing a shared journal of calls. Most requests, such as destroying an object or
 * loading a scene, are made first and take effect when a frame runs, so the tests look at the
 * state on both sides of a call to Frames. Small behaviours defined beside the tests destroy their
 * surroundings from inside callbacks, to show that the engine survives it.
 */
#include "engine/core/Object.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::Behaviour;
using Engine::Handle;
using Engine::Object;

namespace {

// Shared by the recorders in this file, so that one list shows the order of calls across objects.
std::vector<std::string> journal;

// Writes one journal line per callback, prefixed with its tag so that several recorders can be
// told apart. A clone keeps the tag, which makes a copied object's lines look like the original's.
struct Recorder : Behaviour {
    explicit Recorder(std::string tag = "r") : tag(std::move(tag)) {}
    std::string tag;
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    void OnPause(bool paused) override { journal.push_back(tag + (paused ? ".Pause" : ".Resume")); }
    void OnQuit() override { journal.push_back(tag + ".Quit"); }
    std::unique_ptr<Behaviour> Clone() const override { return CopyOf(*this); }
};

class Lifecycle : public Testing::EngineFixture {
protected:
    // GoogleTest builds a new fixture for each test, so clearing here keeps one test's lines out
    // of the next.
    Lifecycle() { journal.clear(); }
};

using Journal = std::vector<std::string>;

TEST_F(Lifecycle, AddedToActiveObjectWakesInsideTheCallAndStartsBeforeFirstUpdate) {
    Object& object = Object::Create("a");
    object.AddBehaviour<Recorder>();
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    Frames(2);
    // The first frame reports the unpaused state before Start, hence the Resume line without an
    // earlier Pause. Start appears once, while Update appears once for each of the two frames.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Resume", "r.Start", "r.Update", "r.Update"}));
}

TEST_F(Lifecycle, UnderInactiveAncestorBehavioursWaitForActivation) {
    Object& parent = Object::Create("parent");
    parent.SetActive(false);
    Object& child = Object::Create("child", &parent);
    child.AddBehaviour<Recorder>("c");
    auto& disabled = child.AddBehaviour<Recorder>("d");
    // Disabled before its first activation: it will still get Awake when the parent becomes
    // active, but no OnEnable.
    disabled.SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(journal.empty());

    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "d.Awake"}));
    parent.SetActive(false);
    // The disabled behaviour was not enabled, so it has no OnDisable to add after this line.
    EXPECT_EQ(journal.back(), "c.OnDisable");
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object& object = Object::Create("a");
    object.AddBehaviour<Recorder>();
    Object::Create("child", &object);
    Handle<Object> handle(&object);
    // Taken after both the object and its child exist, so the count must drop by two once they are
    // gone.
    const int live = Object::LiveCount();
    Frames(1);
    journal.clear();
    object.Destroy();
    EXPECT_TRUE(handle);
    Frames(1);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Object::LiveCount(), live - 2) << "gone with its child";
    // Marked for destruction, it no longer updates, and is disabled before it is destroyed.
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
}

// Destroys the chosen target in its first update, then itself, and asks for its parent's
// destruction when it goes. Requests therefore overlap: with Parent as target, the same parent is
// asked for again from OnDestroy.
struct SelfDestroyer : Behaviour {
    enum class Target { Self, Object, Parent, Scene };
    explicit SelfDestroyer(Target target) : target(target) {}
    Target target;
    void Update() override {
        switch (target) {
        case Target::Self:
            Destroy();
            break;
        case Target::Object:
            GetObject().Destroy();
            break;
        case Target::Parent:
            GetObject().Parent()->Destroy();
            break;
        case Target::Scene:
            Engine::Runtime::Current().Scenes().Unload(GetObject().GetScene().Name());
            break;
        }
        Destroy(); // twice is harmless
    }
    // With Self or Object as target this is what removes the parent, so the test can expect the
    // parent gone in all four cases. The request comes during destruction, so the test runs
    // several frames rather than one.
    void OnDestroy() override { GetObject().Parent()->Destroy(); }
};

TEST_F(Lifecycle, BehaviourMayDestroyItselfItsObjectItsParentOrItsScene) {
    Runtime().Scenes().Register("level", [](Engine::Scene&) {});
    for (auto target : {SelfDestroyer::Target::Self, SelfDestroyer::Target::Object, SelfDestroyer::Target::Parent,
                        SelfDestroyer::Target::Scene}) {
        Runtime().Scenes().Load("level");
        Frames(1);
        Engine::Scene* scene = Runtime().Scenes().Find("level");
        ASSERT_NE(scene, nullptr);
        // Made active so that the objects created next belong to this scene; the Scene case
        // unloads whichever scene the child is in.
        Runtime().Scenes().SetActive(*scene);
        Object& parent = Object::Create("parent");
        Object& child = Object::Create("child", &parent);
        child.AddBehaviour<SelfDestroyer>(target);
        child.AddBehaviour<Recorder>();
        Handle<Object> parentHandle(&parent);
        Frames(3);
        EXPECT_FALSE(parentHandle);
        // In the Scene case the behaviour has already unloaded the level, so the unload here must
        // accept a scene that is gone.
        Runtime().Scenes().UnloadIfLoaded("level");
        Frames(1);
        EXPECT_FALSE(Runtime().Scenes().IsLoaded("level"));
    }
}

// Holds its connection as a member, so that destroying the behaviour also disconnects the lambda,
// which captures this. The event is held by pointer and has to exist when Awake runs.
struct ListenerDestroyer : Behaviour {
    explicit ListenerDestroyer(Engine::Event<>& event) : event(&event) {}
    Engine::Event<>* event;
    Engine::Connection connection;
    void Awake() override {
        connection = Engine::Connection(*event, [this] { GetObject().Parent()->Destroy(); });
    }
};

TEST_F(Lifecycle, ListenerThatDestroysItsOwnersParentIsDisconnectedWithIt) {
    Engine::Event<> event;
    Object& parent = Object::Create("parent");
    Object& child = Object::Create("child", &parent);
    child.AddBehaviour<ListenerDestroyer>(event);
    event.Invoke();
    event.Invoke(); // twice in the frame: the second destroy request is ignored
    Frames(1);
    // The event outlives the listener. A count of zero shows that the connection went with its
    // behaviour, so the invoke that follows cannot call into a destroyed object.
    EXPECT_EQ(event.Count(), 0U);
    event.Invoke();
}

TEST_F(Lifecycle, PauseQuitAndMessagesReachLiveBehaviours) {
    Object& object = Object::Create("a");
    auto& recorder = object.AddBehaviour<Recorder>();
    std::string received;
    recorder.ReceiveMessage("Say", [&](std::string_view text) { received += text; });
    Frames(1);
    journal.clear();

    Platform().Inject(Engine::SystemEvent{Engine::SystemEvent::Kind::Pause});
    Frames(1);
    object.SendMessage("Say", "hi");
    object.SendMessage("Other", "no");
    // Created after the direct message, so the child hears the broadcast alone. The text grows
    // from \"hi\" to \"hiall\" at the parent and then to \"hiall/all\" at the child; \"Other\" has
    // no receiver and adds nothing.
    Object::Create("child", &object).AddBehaviour<Recorder>("c").ReceiveMessage("Say", [&](std::string_view t) {
        received += "/" + std::string(t);
    });
    object.BroadcastMessage("Say", "all");
    Runtime().Quit();
    EXPECT_FALSE(Runtime().Running());
    EXPECT_EQ(received, "hiall/all");
    // The frame that delivers the pause still runs Update. The child was added after the last
    // frame, so it goes from OnEnable to Quit without Start or Update.
    EXPECT_EQ(journal, (Journal{"r.Pause", "r.Update", "c.Awake", "c.OnEnable", "r.Quit", "c.Quit"}));
}

TEST_F(Lifecycle, InstantiateCopiesTheTreeAndWakesItWhole) {
    Object& original = Object::Create("template");
    original.SetLayer(9);
    original.GetTransform().SetLocalPosition({1, 2, 3});
    original.AddBehaviour<Recorder>("t");
    Object::Create("child", &original).AddBehaviour<Recorder>("tc");
    journal.clear();

    Object& copy = Object::Instantiate(original);
    // The parent's behaviours wake before the child's, and each gets Awake and OnEnable together
    // before the next one wakes.
    EXPECT_EQ(journal, (Journal{"t.Awake", "t.OnEnable", "tc.Awake", "tc.OnEnable"}));
    EXPECT_EQ(copy.Layer(), 9);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    ASSERT_NE(copy.FindChild("child"), nullptr);
    // Equal pointers would mean that the copy shares a behaviour with its template instead of
    // owning a clone.
    EXPECT_NE(copy.FindChild("child")->GetBehaviour<Recorder>(), original.FindChild("child")->GetBehaviour<Recorder>());
}

struct Plain : Behaviour {};
struct Shape : Behaviour {};
struct Circle : Shape {};
struct Listens {
    virtual ~Listens() = default;
};
struct Speaker : Behaviour, Listens {};

// A look-up by type that failed for one behaviour's type does not fail for another's: a base before its derived
// type, an unrelated type, and an interface that no behaviour derives from but one of them has.
TEST_F(Lifecycle, BehavioursAreFoundByTheirTypeWhateverWasAskedBefore) {
    Object& object = Object::Create("shapes");
    object.AddBehaviour<Plain>();
    Shape& shape = object.AddBehaviour<Shape>();
    Circle& circle = object.AddBehaviour<Circle>();
    Speaker& speaker = object.AddBehaviour<Speaker>();
    // Asking for Circle first passes over the Plain and the Shape, neither of which is a Circle.
    // The look-up for Shape must still find that same Shape, and the second round must give the
    // same answers.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(object.GetBehaviour<Circle>(), &circle);
        // The circle is a Shape too, but the single look-up returns the first match in the order
        // of adding; GetBehaviours returns both.
        EXPECT_EQ(object.GetBehaviour<Shape>(), &shape);
        // Listens is the second base of Speaker, so its address may differ from that of the
        // Behaviour part. The cast gives the pointer that a correct look-up returns.
        EXPECT_EQ(object.GetBehaviour<Listens>(), static_cast<Listens*>(&speaker));
        std::vector<Shape*> shapes;
        object.GetBehaviours(shapes);
        EXPECT_EQ(shapes, (std::vector<Shape*>{&shape, &circle}));
    }
    Object& other = Object::Create("plain");
    other.AddBehaviour<Plain>();
    EXPECT_EQ(other.GetBehaviour<Circle>(), nullptr);
    EXPECT_EQ(other.GetBehaviour<Listens>(), nullptr);
}

TEST_F(Lifecycle, FindPassesOverInactiveNamesakesAndCountsLiveObjects) {
    const int before = Object::LiveCount();
    Object& hidden = Object::Create("door");
    hidden.SetActive(false);
    Object& parent = Object::Create("hall");
    Object& shown = Object::Create("door", &parent);
    // The hidden door was created first, so a search that stopped at the first name would return
    // the wrong object.
    EXPECT_EQ(Object::Find("door"), &shown);
    EXPECT_EQ(Object::LiveCount(), before + 3);
    parent.SetActive(false);
    // Still active in itself, the second door is passed over because its parent is inactive.
    EXPECT_EQ(Object::Find("door"), nullptr);
    hidden.Destroy();
    Frames(1);
    // Three objects less the destroyed one: the hall and its door still count although they are
    // inactive.
    EXPECT_EQ(Object::LiveCount(), before + 2);
}

TEST_F(Lifecycle, ScenesLoadAdditivelyByNameAndUnloadWithTheirObjects) {
    Runtime().Scenes().Register("store", [](Engine::Scene&) { Object::Create("shelf").AddBehaviour<Recorder>("s"); });
    Runtime().Scenes().Register("player", [](Engine::Scene&) { Object::Create("page"); });
    auto store = Runtime().Scenes().Load("store");
    auto player = Runtime().Scenes().Load("player");
    // Load hands back an operation at once; the scene is built when the next frame runs.
    EXPECT_FALSE(store->IsDone());
    Frames(1);
    ASSERT_TRUE(store->Succeeded() && player->Succeeded());
    // The first scene loaded stays active when the second arrives. The page still lands in
    // \"player\", so objects created by a scene's builder belong to that scene and not to the
    // active one.
    EXPECT_EQ(&Runtime().Scenes().Active(), Runtime().Scenes().Find("store"));
    EXPECT_NE(Runtime().Scenes().Find("player")->Find("page"), nullptr);
    EXPECT_NE(Object::Find("shelf"), nullptr);

    Runtime().Scenes().Unload("store");
    Frames(1);
    EXPECT_EQ(Object::Find("shelf"), nullptr);
    // With the active scene unloaded, the remaining one takes its place.
    EXPECT_EQ(&Runtime().Scenes().Active(), Runtime().Scenes().Find("player"));
    EXPECT_EQ(journal.back(), "s.OnDestroy");

    log.Expect("no scene named 'missing'");
    auto missing = Runtime().Scenes().Load("missing");
    Frames(1);
    // A failed load is finished as well, so code waiting for it must check Succeeded and not just
    // IsDone.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->Succeeded());
}

} // namespace
