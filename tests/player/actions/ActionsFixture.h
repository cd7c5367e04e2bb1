#pragma once

#include "player/PlayerFixture.h"
#include "player/actions/BaseAction.h"
#include "player/model/Node.h"
#include "player/model/Project.h"
#include "player/model/Scene.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

using Journal = std::vector<std::string>;

// Writes "NAME POINT" into a journal for every in point delivered to it. Registered under an id that a book's
// relations name, it shows which exits fired and in which order.
class Spy : public BookPlayer::Actions::BaseAction {
public:
    Spy(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void InvokeMethod(std::string_view point) override {
        journal_.push_back(name_ + " " + std::string(point));
        BaseAction::InvokeMethod(point);
    }

private:
    Journal& journal_;
    std::string name_;
};

// A loaded book with an orthographic page camera, spies on ids, and input through the real pointer path.
class ActionsFixture : public PlayerFixture {
protected:
    // 160 x 120 pixels: the page's 29 units of height are 4.14 pixels each.
    explicit ActionsFixture(glm::ivec2 screen = {160, 120}, int surfaceDivisor = 1)
        : PlayerFixture(screen, surfaceDivisor) {}

    // A description with a red and a blue picture and the given scenes.
    static std::string Description(const std::string& scenes);
    // A 2D page (or another scene type) with the camera node 10 at z -10 and the given actions and further nodes.
    static std::string Page(int id, const std::string& actions, const std::string& nodes = "",
                            std::string_view type = "scene2d");
    // A picture node of the given size around its position.
    static std::string Picture(int id, std::string_view name, glm::vec3 position, float size = 4.0f,
                               std::string_view extra = "");
    // A frame animation of ten frames, frame i (counted from 1) a quad i units wide and 2 high from the node's
    // position rightwards and up, red on even frames and blue on odd ones.
    static std::string FlipBook(int id, std::string_view name, glm::vec3 position = {0, 0, 0});

    // WarmUp, and the glyph atlases of every font of the player, which the hint bubbles and world texts of a book
    // reach: made once before live counts are taken, they live with the fonts for the whole run.
    void WarmUpEveryFont();

    // Builds, loads and settles the book; fails the test when it does not open.
    void Open(const std::string& scenes);

    // Registers a spy under the id, replacing what the book has there.
    std::shared_ptr<Spy> Watch(int id, std::string name);
    template <typename T>
    std::shared_ptr<T> Action(int id) {
        return std::dynamic_pointer_cast<T>(Player().project->ReferencedAction(id));
    }
    BookPlayer::Node& NodeOf(int id);
    BookPlayer::Scene& SceneOf(int id);
    // The journal's lines since the last call, which empties it.
    Journal Take();

    // Screen pixels of a world point, seen by the current scene's camera.
    glm::vec2 ScreenOf(glm::vec3 world);
    void Press(glm::vec2 pixel, int pointer = 0);
    void MoveTo(glm::vec2 pixel, int pointer = 0);
    void Release(glm::vec2 pixel, int pointer = 0);
    // Press and release at one point, a frame each.
    void Tap(glm::vec2 pixel);
    // Press, move in `steps` frames of even steps, release.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8);

    Journal journal;
};

} // namespace Testing
