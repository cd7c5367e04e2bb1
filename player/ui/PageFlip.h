#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Object;
class Texture;
} // namespace Engine

namespace BookPlayer::UI {

// A texture drawn as a page of paper over the graphic's rectangle: a grid of 20 x 20 points, both faces, curled
// round a fold line that sweeps over the page as Time goes from 0 (flat) to 1 (turned away to the left). The front
// faces carry the colour (1, 1, 0, 1) and the back faces (1, 1, 0.8, 0.2), which the page material tells apart; uv0
// maps the texture over the whole page and uv1 carries each point's flat position. A shadow object, when set,
// follows the fold.
class PageFlip : public Engine::UI::Graphic {
public:
    static constexpr int COLUMNS = 20;
    static constexpr int ROWS = 20;
    static constexpr int POINTS = COLUMNS * ROWS;

    // The curled grid of the last build, row-major (index = row x COLUMNS + column); row 0 is the bottom edge.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    // Placed in the page's own space, so it should share the page's parent rectangle and pivot.
    Engine::Handle<Engine::Object> shadowTransform;

    [[nodiscard]] float Time() const { return time_; }
    // Clamped to 0..1; an unchanged value rebuilds nothing.
    void SetTime(float time);
    [[nodiscard]] const std::shared_ptr<Engine::Texture>& GetTexture() const { return texture_; }
    void SetTexture(std::shared_ptr<Engine::Texture> texture);
    [[nodiscard]] const Engine::UI::Rect& UvRect() const { return uvRect_; }
    void SetUvRect(const Engine::UI::Rect& rect);

    [[nodiscard]] std::shared_ptr<Engine::Texture> MainTexture() const override;
    void SetNativeSize() override;

    // How many mesh builds have run; lets callers see that an unchanged state costs none.
    [[nodiscard]] int Builds() const { return builds_; }

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& helper) override;

private:
    void PlaceShadow(glm::vec3 position, float degrees) const;
    // The flat grid over the rectangle, in its space: row 0 at the bottom edge, column 0 at the left.
    struct FlatGrid {
        glm::vec2 origin;
        glm::vec2 step;
        [[nodiscard]] glm::vec3 At(int row, int column) const {
            return {origin + step * glm::vec2(static_cast<float>(column), static_cast<float>(row)), 0.0f};
        }
    };
    [[nodiscard]] FlatGrid MakeFlatGrid() const;
    // Curls the grid round the fold line that runs along the direction; the mean of the curled points' feet on
    // the line, where the shadow goes (the origin when nothing curls).
    glm::vec2 CurlGrid(const FlatGrid& grid, glm::vec3 direction);
    // Both faces of every cell, the front in the colour the material draws as the page, the back as the paper.
    void AddFaces(Engine::UI::VertexHelper& helper, const FlatGrid& grid) const;

    std::shared_ptr<Engine::Texture> texture_;
    Engine::UI::Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
    float time_ = 0.0f;
    int builds_ = 0;
};

} // namespace BookPlayer::UI
