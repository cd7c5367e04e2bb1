#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace Engine {
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class Object;
} // namespace Engine

namespace FlipBook {

// The meshes of the 3D book, rebuilt in every frame in which one of the few values that drive them changed: the two
// boards with their bevelled rims and the curved spine, the two page stacks with their bulging top pages, the page
// that turns, the page colliders that take taps, and the placement of the two soft shadows. The book controller
// writes the inputs and the material slots and reads back the turning corner, the book centre and the colliders.
//
// Book space: x across the open spread (negative left, 0 the spine), y along the page height (-2.25 to 2.25), z
// the height above the table with negative z pointing up, toward the reader. Angles are radians unless named
// degrees. Every point array is made with the object, so that rebuilding allocates nothing; triangles and texture
// points are set once, in the first build.
class Cover : public Engine::Behaviour {
public:
    enum class FlipSide { left2right = 0, right2left = 1 };

    static constexpr float PAGE_WIDTH = 3.0f;
    static constexpr float PAGE_HEIGHT = 4.5f;
    // The width of the spine: the boards' hinges lie at x = -0.25 and 0.25.
    static constexpr float THICKNESS = 0.5f;
    static constexpr float COVER_THICKNESS = 0.03f;
    // A board is this many times the page size.
    static constexpr float COVER_SCALE = 1.05f;
    // The inset of the boards' face texture.
    static constexpr float COVER_ROUNDNESS = 0.01f;
    // The spine's radius of curvature when closed and when lying flat.
    static constexpr float COVER_MIN_RAD = 0.3f;
    static constexpr float COVER_MAX_RAD = 5.0f;
    static constexpr int COLUMNS = 20;
    static constexpr int ROWS = 20;
    static constexpr int ALL_ROWS = (COLUMNS + 1) * (ROWS + 1);
    static constexpr int SIDE_POINTS = COLUMNS + 1;
    static constexpr int COVER_POINTS = 80;
    static constexpr int PAGE_BLOCK_POINTS = 4 * 44 + 2 * ALL_ROWS;
    static constexpr int FLIPPING_PAGE_POINTS = 2 * ALL_ROWS;
    static constexpr int COLLIDER_POINTS = 2 * SIDE_POINTS;
    // Drawn after opaque geometry and before the turning page (which the controller puts at 2900).
    static constexpr int SHADOW_RENDER_QUEUE = 2800;

    using Grid = std::array<std::array<glm::vec3, SIDE_POINTS>, SIDE_POINTS>;
    using Section = std::array<glm::vec3, SIDE_POINTS>;

    // Inputs. The cover state: 0 open flat, 1 closed on the front board (left over right), -1 closed on the back
    // board; clamped to -1..1 when used.
    float progress = 0.0f;
    // How far through the book the open spread lies, 0..1: the left stack holds that share of the pages.
    float bookProgress = 0.0f;
    // How far the turning page has turned, 0..1; 0 and 1 mean that none turns.
    float pagesProgress = 0.0f;
    FlipSide flipSide = FlipSide::right2left;
    // Degrees: where a turning page's fold leans at the start of its turn.
    float flipAngle = 210.0f;
    // 0 outside of the left board, 1 outside of the right board, 2 and 3 their insides, 4 the spine.
    std::array<std::shared_ptr<Engine::Material>, 5> coverMaterialsInstance;
    // 0 the page edges, 1 the left page, 2 the right page.
    std::array<std::shared_ptr<Engine::Material>, 3> pagesMaterialsInstance;
    // 0 the back of the turning page, 1 its front.
    std::array<std::shared_ptr<Engine::Material>, 2> flippingPageMaterialsInstance;
    // The page and turning-page materials must be put on their renderers again.
    bool materialsChanged = false;
    // Rebuild everything once.
    bool changed = true;
    // Show the turning page and its shadow.
    bool activateFlippingPages = false;

    // Set up with the template: the materials copied at wake, and the objects of the book.
    std::array<std::shared_ptr<Engine::Material>, 5> coverMaterials;
    std::array<std::shared_ptr<Engine::Material>, 3> pagesMaterials;
    std::array<std::shared_ptr<Engine::Material>, 2> flippingPageMaterials;
    Engine::Handle<Engine::Object> coverShadow;
    Engine::Handle<Engine::Object> shadow;
    Engine::Handle<Engine::Object> leftPageGo;
    Engine::Handle<Engine::Object> rightPageGo;
    Engine::Handle<Engine::Object> pagesGo;
    Engine::Handle<Engine::Object> flippingPageGo;

    // Outputs: the cross-sections of the two top pages at y = 0, from the spine (0) to the outer edge (20).
    Section leftPagePoints{};
    Section rightPagePoints{};
    // The middle of the turning page's outer edge, and that edge's direction in degrees.
    glm::vec3 flipPageCornerCenter{0.0f};
    float flipPageAngle = 0.0f;
    // The mean of the ends of both top-page sections.
    glm::vec3 bookCenter{0.0f};

    // The page meshes' bounds are recomputed; the controller calls these after it put a new page material on.
    void UpdateLeftPageCollider();
    void UpdateRightPageCollider();

    [[nodiscard]] const std::shared_ptr<Engine::Mesh>& CoverMesh() const { return mesh_; }
    [[nodiscard]] const std::shared_ptr<Engine::Mesh>& PagesMesh() const { return pagesMesh_; }
    [[nodiscard]] const std::shared_ptr<Engine::Mesh>& FlippingPageMesh() const { return flippingPageMesh_; }
    [[nodiscard]] Engine::MeshCollider* LeftPageCollider() const;
    [[nodiscard]] Engine::MeshCollider* RightPageCollider() const;
    // How many times each part was built, for the bench and the tests: a book at rest builds nothing.
    struct Builds {
        int covers = 0;
        int pages = 0;
        int flippingPage = 0;
        int colliders = 0;
    };
    [[nodiscard]] const Builds& BuildCounts() const { return builds_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The steps of the update, in order.
    void BuildCovers();
    bool BuildPages();
    void BuildFlippingPage();
    void BuildPageColliders();
    void Finish();

    void BuildBoard(int base, int faceSide, int boardSide, float c, float s, glm::vec2& hingeMiddle);
    void BuildSpine(glm::vec2 hingeMiddle, float p, float t);
    void WalkPage(int base, glm::vec3 from, float angle, glm::vec3 toward, float uvRow, Section* section);
    void ResetGrids();
    void FillPageGrids();
    void SetPagesTriangles() const;
    void CurlPage();
    void PlaceShadow(float xmin, float xmax);
    static void ColliderShape(const Section& section, std::array<glm::vec3, COLLIDER_POINTS>& points);

    // The boards' hinge reference points, turned with the boards.
    glm::vec3 left0_{0.0f};
    glm::vec3 left1_{0.0f};
    glm::vec3 left2_{0.0f};
    glm::vec3 right0_{0.0f};
    glm::vec3 right1_{0.0f};
    glm::vec3 right2_{0.0f};

    float prevProgress_ = -999.0f;
    float prevCoverProgress_ = -999.0f;
    float prevPagesProgress_ = -999.0f;
    float prevBookProgress_ = -1.0f;
    bool firstTime_ = true;
    bool pagesFirstTime_ = true;
    // Set by a page-block build while the pages lie at rest: the colliders take their shape from it.
    bool pagesRebuilt_ = false;

    std::array<glm::vec3, COVER_POINTS> verticesCover_{};
    std::array<glm::vec2, COVER_POINTS> uvsCover_{};
    std::array<glm::vec3, PAGE_BLOCK_POINTS> vertices_{};
    std::array<glm::vec2, PAGE_BLOCK_POINTS> uvs_{};
    std::array<glm::vec3, FLIPPING_PAGE_POINTS> verts_{};
    std::array<glm::vec3, COLLIDER_POINTS> verticesPagesProgress_{};
    Grid leftXY_{};
    Grid rightXY_{};

    Engine::Handle<Engine::MeshRenderer> coverRenderer_;
    Engine::Handle<Engine::MeshRenderer> pagesRenderer_;
    Engine::Handle<Engine::MeshRenderer> flippingPageRenderer_;
    Engine::Handle<Engine::MeshRenderer> shadowRenderer_;
    Engine::Handle<Engine::MeshCollider> leftPageCollider_;
    Engine::Handle<Engine::MeshCollider> rightPageCollider_;
    std::shared_ptr<Engine::Mesh> mesh_;
    std::shared_ptr<Engine::Mesh> pagesMesh_;
    std::shared_ptr<Engine::Mesh> flippingPageMesh_;
    std::shared_ptr<Engine::Mesh> leftPageMesh_;
    std::shared_ptr<Engine::Mesh> rightPageMesh_;
    Builds builds_;
};

} // namespace FlipBook
