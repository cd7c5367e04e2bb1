/*
 * Builds the meshes of a 3D book: two cover boards and a spine, two stacks of pages, and one page
 * curling over from one side to the other. Update runs the steps in a fixed order, since each
 * reads what the one before left behind: the boards give the hinge points, the stacks grow from
 * those points, and the curl starts from the stacks' top pages. Progress values held from the last
 * build decide whether anything is rebuilt at all. Triangles are made on the first build, and
 * later ones move the points. The two page cross-sections are the shared state that links the
 * stacks, the turning page, the colliders and the book centre.
 */
#include "player/book3d/Cover.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace FlipBook {
namespace {

using Engine::Math::Clamp;
using Engine::Math::Clamp01;
using Engine::Math::Lerp;

constexpr float PI = std::numbers::pi_v<float>;
constexpr int SIDE = Cover::SIDE_POINTS;
constexpr float HALF_PAGE_HEIGHT = Cover::PAGE_HEIGHT * 0.5f;
// Distance in x from the middle of the spine to the inner edge of either board while the book lies
// open.
constexpr float HINGE = Cover::THICKNESS * 0.5f;
constexpr float BOARD_WIDTH = Cover::PAGE_WIDTH * Cover::COVER_SCALE;
constexpr float BOARD_HALF_HEIGHT = Cover::PAGE_HEIGHT * Cover::COVER_SCALE * 0.5f;
// The faces are smaller than the rim by this much on every side, which gives the boards a bevelled
// edge.
constexpr float BOARD_INSET = Cover::COVER_THICKNESS * Cover::COVER_SCALE;
// The left board is the right one moved by this much.
constexpr float LEFT_BOARD_SHIFT = -(BOARD_WIDTH + 2.0f * HINGE);
// The rim runs at mid thickness, so the two faces of a board share one outline and meet without a
// gap.
constexpr float RIM_Z = -Cover::COVER_THICKNESS * 0.5f;
// The page steps across and along.
constexpr float STEP_ACROSS = Cover::PAGE_WIDTH / Cover::COLUMNS;
constexpr float STEP_ALONG = Cover::PAGE_HEIGHT / Cover::ROWS;
constexpr int WALK_STEPS = Cover::COLUMNS;
// Two points for each step and four at the end: 20 columns give 2 * 20 + 4 = 44.
constexpr int WALK_POINTS = 2 * WALK_STEPS + 4;
// Layout of the stacks' points: four walks, one after another, then the two page grids. With 44
// points to a walk they start at 0, 44, 88 and 132, and the grids follow from 176.
// SetPagesTriangles depends on this order, so a change here has to be carried over there.
constexpr int LEFT_BOTTOM = 0;
constexpr int LEFT_TOP = WALK_POINTS;
constexpr int RIGHT_BOTTOM = 2 * WALK_POINTS;
constexpr int RIGHT_TOP = 3 * WALK_POINTS;
constexpr int LEFT_GRID = 4 * WALK_POINTS;
constexpr int RIGHT_GRID = LEFT_GRID + Cover::ALL_ROWS;
// A walk turns toward its target by this share of the difference at every step.
constexpr float WALK_STEER = 0.4f;
constexpr float SPINE_RIM = 0.015f;
constexpr int SPINE_RINGS = 6;
// The four board blocks of 8 points come first, so the spine's rings start at 32.
constexpr int SPINE_BASE = 32;
// The page shadow: its widest scale, its height, and the colliders' refresh while the cover opens.
constexpr float SHADOW_WIDTH = 0.4305f;
constexpr float SHADOW_HEIGHT = 0.57f;
// Closer to shut than this, the colliders keep the last shape they were given.
constexpr float COLLIDER_COVER_LIMIT = 0.6f;

using Corners = std::array<int, 3>;
// A board's block: the face, then the rim round it.
constexpr std::array<Corners, 10> BOARD_TRIANGLES{
    {{4, 7, 5}, {7, 6, 5}, {0, 4, 1}, {1, 4, 5}, {5, 2, 1}, {5, 6, 2}, {7, 2, 6}, {7, 3, 2}, {0, 3, 4}, {4, 3, 7}}};
// Between one spine ring and the next: the inner face, then the outer one.
constexpr std::array<Corners, 12> SPINE_TRIANGLES{{{0, 8, 2},
                                                   {2, 8, 10},
                                                   {2, 10, 3},
                                                   {3, 10, 11},
                                                   {3, 11, 4},
                                                   {4, 11, 12},
                                                   {1, 7, 9},
                                                   {9, 7, 15},
                                                   {7, 6, 15},
                                                   {6, 14, 15},
                                                   {6, 5, 14},
                                                   {5, 13, 14}}};

// The value must not be negative: the cast would wrap it to a huge index.
std::size_t Slot(int value) {
    return static_cast<std::size_t>(value);
}

// A point of a page grid: across the page from the spine, then along it.
std::size_t At(int i, int j) {
    // Points that follow each other along the page are neighbours in memory, and the next column
    // across is SIDE further on. The triangle loops use the same stride.
    return (Slot(SIDE) * Slot(i)) + Slot(j);
}

// Turns a point about a pivot in the x-z plane; y is kept.
glm::vec3 Turn(glm::vec3 point, glm::vec2 pivot, float angle) {
    // A positive angle turns x toward z: about the origin, (1, 0) turned by 90 degrees becomes (0,
    // 1). The pivot's second component holds a z, not a y.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float dx = point.x - pivot.x;
    const float dz = point.z - pivot.y;
    return {pivot.x + (c * dx) - (s * dz), point.y, pivot.y + (c * dz) + (s * dx)};
}

// Exact at both ends, so that a turning page at rest lies exactly on the page it covers and never fights it.
glm::vec3 Lerp3(glm::vec3 a, glm::vec3 b, float t) {
    // Written as a weighted sum, not as a + (b - a) * t, because that form can miss b by a
    // rounding error at t = 1.
    const float share = Clamp01(t);
    return (a * (1.0f - share)) + (b * share);
}

void Triangle(std::vector<std::uint32_t>& list, int a, int b, int c) {
    list.push_back(static_cast<std::uint32_t>(a));
    list.push_back(static_cast<std::uint32_t>(b));
    list.push_back(static_cast<std::uint32_t>(c));
}

// A copy lets this book change its materials without touching the ones it was set up with. An
// empty slot stays empty, so the positions in the list are kept.
std::shared_ptr<Engine::Material> Duplicate(const std::shared_ptr<Engine::Material>& material) {
    return material ? std::make_shared<Engine::Material>(*material) : nullptr;
}

template <std::size_t N>
std::vector<std::shared_ptr<Engine::Material>> AsList(const std::array<std::shared_ptr<Engine::Material>, N>& slots) {
    return {slots.begin(), slots.end()};
}

void SetRendererMaterials(Engine::MeshRenderer* renderer, std::vector<std::shared_ptr<Engine::Material>> materials) {
    if (renderer) renderer->SetMaterials(std::move(materials));
}

} // namespace

// Copies the materials, creates the meshes and adds the renderers and colliders. The meshes get no
// points here; the first Update fills them. Holders that are not set are skipped, and the later
// steps test the matching renderer or collider before using it.
void Cover::Awake() {
    for (std::size_t i = 0; i < coverMaterials.size(); ++i)
        coverMaterialsInstance[i] = Duplicate(coverMaterials[i]);
    for (std::size_t i = 0; i < pagesMaterials.size(); ++i)
        pagesMaterialsInstance[i] = Duplicate(pagesMaterials[i]);
    for (std::size_t i = 0; i < flippingPageMaterials.size(); ++i)
        flippingPageMaterialsInstance[i] = Duplicate(flippingPageMaterials[i]);

    mesh_ = Engine::Mesh::Create();
    pagesMesh_ = Engine::Mesh::Create();
    flippingPageMesh_ = Engine::Mesh::Create();
    leftPageMesh_ = Engine::Mesh::Create();
    rightPageMesh_ = Engine::Mesh::Create();

    auto& covers = GetObject().AddBehaviour<Engine::MeshRenderer>();
    covers.SetMesh(mesh_);
    covers.SetMaterials(AsList(coverMaterialsInstance));
    coverRenderer_ = &covers;
    if (Engine::Object* holder = coverShadow.Get()) {
        if (auto* renderer = holder->GetBehaviour<Engine::MeshRenderer>()) renderer->SetEnabled(true);
    }
    if (Engine::Object* holder = pagesGo.Get()) {
        auto& pages = holder->AddBehaviour<Engine::MeshRenderer>();
        pages.SetMesh(pagesMesh_);
        pages.SetMaterials(AsList(pagesMaterialsInstance));
        pagesRenderer_ = &pages;
    }
    if (Engine::Object* holder = shadow.Get()) {
        shadowRenderer_ = holder->GetBehaviour<Engine::MeshRenderer>();
        // This acts on the material the shadow's renderer already holds, not on a copy made above.
        if (shadowRenderer_ && !shadowRenderer_->Materials().empty() && shadowRenderer_->Materials().front())
            shadowRenderer_->Materials().front()->SetRenderQueue(SHADOW_RENDER_QUEUE);
    }
    if (Engine::Object* holder = flippingPageGo.Get()) {
        auto& flipping = holder->AddBehaviour<Engine::MeshRenderer>();
        flipping.SetMesh(flippingPageMesh_);
        flipping.SetMaterials(AsList(flippingPageMaterialsInstance));
        flippingPageRenderer_ = &flipping;
    }
    // Triggers: they take taps and start drags, they stop nothing.
    const auto addCollider = [](Engine::Object* holder) -> Engine::MeshCollider* {
        if (!holder) return nullptr;
        auto& collider = holder->AddBehaviour<Engine::MeshCollider>();
        collider.SetTrigger(true);
        return &collider;
    };
    leftPageCollider_ = addCollider(leftPageGo.Get());
    rightPageCollider_ = addCollider(rightPageGo.Get());
}

// Gives up this object's share of the copied materials and of the collider meshes. Update must not
// run afterwards, since BuildPageColliders dereferences those two meshes without a test.
void Cover::OnDestroy() {
    coverMaterialsInstance = {};
    pagesMaterialsInstance = {};
    flippingPageMaterialsInstance = {};
    leftPageMesh_.reset();
    rightPageMesh_.reset();
}

void Cover::Update() {
    // The covers have a test of their own because turning a page does not move them. They must
    // come before the pages, which start from the hinge points left there.
    if (progress != prevProgress_ || changed) BuildCovers();
    // No change in the pages ends the update here, and Finish is skipped with the rest. That is
    // why BuildPages also tests the flags that Finish has to clear.
    if (!BuildPages()) return;
    BuildFlippingPage();
    BuildPageColliders();
    Finish();
}

// Step 1: the boards and the spine. Each board turns twice by t, first about the far hinge and then about its own,
// so that it lies turned by 180 degrees on the other board when closed while the spine stands upright.
void Cover::BuildCovers() {
    ++builds_.covers;
    const float p = Clamp(progress, -1.0f, 1.0f);
    progress = p;
    prevProgress_ = p;
    // Half of the full swing, as a board makes two turns of this size: progress 1 gives 90
    // degrees, and so 180 in all.
    const float t = p * PI * 0.5f;
    const float c = std::cos(t);
    const float s = std::sin(t);

    if (Engine::Object* holder = coverShadow.Get()) {
        // The factor 1.09 makes the shadow reach its end state early: the clamp takes hold once
        // the sine passes about 0.917, near progress 0.74. From there on the shadow has half its
        // width and sits 1.75 to the side.
        const float k = Clamp(1.09f * s, -1.0f, 1.0f);
        Engine::Transform& transform = holder->GetTransform();
        transform.SetLocalScale({Lerp(1.0f, 0.5f, std::fabs(k)), 0.73f, 1.0f});
        transform.SetLocalPosition({1.75f * k, 0.0f, 0.02f});
    }

    // The hinge points are set back to the open book on every build, because BuildBoard turns them
    // in place from that pose. Without this the turns would add up from one build to the next. For
    // each side, 0 is the outer edge, 1 the inner edge on the page side and 2 the inner edge on
    // the rim.
    left0_ = {-HINGE - PAGE_WIDTH, 0.0f, -COVER_THICKNESS};
    left1_ = {-HINGE, 0.0f, -COVER_THICKNESS};
    left2_ = {-HINGE, 0.0f, RIM_Z};
    right0_ = {HINGE + PAGE_WIDTH, 0.0f, -COVER_THICKNESS};
    right1_ = {HINGE, 0.0f, -COVER_THICKNESS};
    right2_ = {HINGE, 0.0f, RIM_Z};

    // Stays zero when neither board turns, which is the case at progress 0.
    glm::vec2 hingeMiddle{0.0f};
    for (const int faceSide : {-1, 1}) {
        for (const int boardSide : {-1, 1}) {
            // Gives block starts 0, 8, 16 and 24: outer left, outer right, inner left, inner
            // right. The sub-meshes below follow the same order.
            const int base = ((faceSide + 1) / 2 * 16) + ((boardSide + 1) / 2 * 8);
            BuildBoard(base, faceSide, boardSide, c, s, hingeMiddle);
        }
    }
    // Must follow the boards, as the arc is hung between the rim points they have just turned.
    BuildSpine(hingeMiddle, p, t);

    // Texture coordinates and triangles do not depend on the progress, so they are set on the
    // first build and kept; later builds replace the points alone.
    if (firstTime_) {
        mesh_->Clear();
        mesh_->SetVertices(verticesCover_);
        mesh_->SetUV(0, uvsCover_);
        mesh_->SetSubMeshCount(5);
        std::vector<std::uint32_t> triangles;
        for (int block = 0; block < 4; ++block) {
            triangles.clear();
            const int b = block * 8;
            for (const auto& [x, y, z] : BOARD_TRIANGLES)
                Triangle(triangles, b + x, b + y, b + z);
            mesh_->SetIndices(triangles, block);
        }
        triangles.clear();
        for (int k = 0; k < SPINE_RINGS - 1; ++k) {
            const int b = SPINE_BASE + (8 * k);
            for (const auto& [x, y, z] : SPINE_TRIANGLES)
                Triangle(triangles, b + x, b + y, b + z);
        }
        mesh_->SetIndices(triangles, 4);
    } else {
        mesh_->SetVertices(verticesCover_);
    }
    mesh_->RecalculateNormals();
    mesh_->RecalculateBounds();
    firstTime_ = false;
}

// One block of 8 points: the rim at mid thickness (0 to 3) and a face (4 to 7) of one board.
void Cover::BuildBoard(int base, int faceSide, int boardSide, float c, float s, glm::vec2& hingeMiddle) {
    // The face's sign also mirrors the points in y. That reverses the winding, so one triangle
    // table serves both faces and each still looks outward.
    const auto f = static_cast<float>(faceSide);
    const auto g = static_cast<float>(boardSide);
    // The left board is moved, not mirrored, so the names swap their meaning there: x0 + outer is
    // its edge at the spine, and x0 + HINGE is its far edge.
    const float x0 = boardSide < 0 ? LEFT_BOARD_SHIFT : 0.0f;
    // Together with the mirrored y this keeps v rising up the board on both faces, while u runs
    // the opposite way on the outer one.
    const float u1 = faceSide < 0 ? 0.0f : 1.0f;
    const float u0 = 1.0f - u1;
    const float a = faceSide < 0 ? COVER_ROUNDNESS : 1.0f - COVER_ROUNDNESS;
    const float b = 1.0f - a;
    const float z = faceSide < 0 ? 0.0f : -COVER_THICKNESS;
    const float outer = HINGE + BOARD_WIDTH;
    const float faceHalfHeight = BOARD_HALF_HEIGHT - BOARD_INSET;
    const std::array<glm::vec3, 8> points{
        glm::vec3{x0 + outer, BOARD_HALF_HEIGHT * f, RIM_Z}, {x0 + HINGE, BOARD_HALF_HEIGHT * f, RIM_Z},
        {x0 + HINGE, -BOARD_HALF_HEIGHT * f, RIM_Z},         {x0 + outer, -BOARD_HALF_HEIGHT * f, RIM_Z},
        {x0 + outer - BOARD_INSET, faceHalfHeight * f, z},   {x0 + HINGE + BOARD_INSET, faceHalfHeight * f, z},
        {x0 + HINGE + BOARD_INSET, -faceHalfHeight * f, z},  {x0 + outer - BOARD_INSET, -faceHalfHeight * f, z},
    };
    const std::array<glm::vec2, 8> texture{
        glm::vec2{u1, u1}, {u0, u1}, {u0, u0}, {u1, u0}, {a, a}, {b, a}, {b, b}, {a, b}};
    std::ranges::copy(points, verticesCover_.begin() + base);
    std::ranges::copy(texture, uvsCover_.begin() + base);

    const float p = progress;
    // One board at most turns: the left one for positive progress, the right one for negative. The
    // other stays flat.
    const bool turns = (p > 0.0f && boardSide < 0) || (p < 0.0f && boardSide > 0);
    if (!turns) return;
    const float t = p * PI * 0.5f;
    const glm::vec2 farHinge{-g / 4.0f, -COVER_THICKNESS};
    // This is where the first turn carries the board's own hinge, half a unit from the far one.
    // With progress 1 the left board has its far hinge at x = 0.25 and its own ends up 0.5 above
    // it; a point that lay at x = -1.25 on the page side finishes at x = 1.25, also 0.5 above the
    // other board.
    const glm::vec2 ownHinge{farHinge.x + (c * g / 2.0f), -COVER_THICKNESS + (s * g / 2.0f)};
    const auto turn = [&](glm::vec3 point) { return Turn(Turn(point, farHinge, t), ownHinge, t); };
    for (int k = base; k < base + 8; ++k)
        verticesCover_[static_cast<std::size_t>(k)] = turn(verticesCover_[static_cast<std::size_t>(k)]);
    // Each board is built twice, once for each face, but its hinge points may be turned once, so
    // just the outer pass does it.
    if (faceSide < 0) {
        auto& r0 = boardSide < 0 ? left0_ : right0_;
        auto& r1 = boardSide < 0 ? left1_ : right1_;
        auto& r2 = boardSide < 0 ? left2_ : right2_;
        r0 = turn(r0);
        r1 = turn(r1);
        r2 = turn(r2);
    }
    hingeMiddle = (farHinge + ownHinge) * 0.5f;
}

// Six rings of 8 points on an arc between the two boards' rims: the tighter, the more closed the book.
void Cover::BuildSpine(glm::vec2 hingeMiddle, float p, float t) {
    // The squared term makes the radius fall quickly as soon as the book starts to close: half
    // closed, a quarter of the way from the smallest to the largest is left.
    const float r = Lerp(COVER_MIN_RAD, COVER_MAX_RAD, (1.0f - std::fabs(p)) * (1.0f - std::fabs(p)));
    const glm::vec2 centre{hingeMiddle.x + (std::cos(t - (PI * 0.5f)) * r),
                           hingeMiddle.y + (std::sin(t - (PI * 0.5f)) * r)};
    // Measured from the left rim point and not taken from r, so that the arc starts exactly on the
    // board.
    const float radius = glm::length(glm::vec2(left2_.x, left2_.z) - centre);
    float aL = std::atan2(left2_.z - centre.y, left2_.x - centre.x);
    float aR = std::atan2(right2_.z - centre.y, right2_.x - centre.x);
    // A gap above 90 degrees is taken as the jump of atan2 at 180. Angles of 170 and -170 become
    // 170 and 190, and the arc spans 20 degrees instead of 340.
    if (std::fabs(aL - aR) > PI * 0.5f) {
        if (aL < 0.0f) aL += 2.0f * PI;
        if (aR < 0.0f) aR += 2.0f * PI;
    }
    const float a0 = std::min(aL, aR);
    const float span = std::max(aL, aR) - a0;
    const float faceHalfHeight = BOARD_HALF_HEIGHT - BOARD_INSET;
    for (int k = 0; k < SPINE_RINGS; ++k) {
        const float a = a0 + (static_cast<float>(k) * span / (SPINE_RINGS - 1));
        // The first and last rings have no swell, so the inner and the outer face close together
        // on the boards' rims; the rings between are pushed apart by this amount.
        const float d = (k == 0 || k == SPINE_RINGS - 1) ? 0.0f : SPINE_RIM;
        const auto at = [&](float rho, float y) {
            return glm::vec3{centre.x + (rho * std::cos(a)), y, centre.y + (rho * std::sin(a))};
        };
        const float u = static_cast<float>(k) / 10.0f;
        const std::size_t base = Slot(SPINE_BASE) + (8 * Slot(k));
        // Points 0 and 1, and also 4 and 5, share a place but differ in texture: the inner face
        // uses the left half of the image, with u from 0 to 0.5, and the outer face the right
        // half.
        const std::array<glm::vec3, 8> ring{at(radius, -BOARD_HALF_HEIGHT),  at(radius, -BOARD_HALF_HEIGHT),
                                            at(radius - d, -faceHalfHeight), at(radius - d, faceHalfHeight),
                                            at(radius, BOARD_HALF_HEIGHT),   at(radius, BOARD_HALF_HEIGHT),
                                            at(radius + d, faceHalfHeight),  at(radius + d, -faceHalfHeight)};
        const std::array<glm::vec2, 8> texture{glm::vec2{u, 0.0f},
                                               {u + 0.5f, 0.0f},
                                               {u, COVER_ROUNDNESS},
                                               {u, 1.0f - COVER_ROUNDNESS},
                                               {u, 1.0f},
                                               {u + 0.5f, 1.0f},
                                               {u + 0.5f, 1.0f - COVER_ROUNDNESS},
                                               {u + 0.5f, COVER_ROUNDNESS}};
        std::ranges::copy(ring, verticesCover_.begin() + static_cast<std::ptrdiff_t>(base));
        std::ranges::copy(texture, uvsCover_.begin() + static_cast<std::ptrdiff_t>(base));
    }
}

// Step 2: the two stacks. Each stack is a bottom page lying on its board and a top page that starts at the spine
// and curves toward a point raised by the stack's share of the book; the page grids follow the top pages.
bool Cover::BuildPages() {
    // A change of materials alone also has to pass, since Finish is what hands them to the
    // renderers.
    if (progress == prevCoverProgress_ && bookProgress == prevBookProgress_ && pagesProgress == prevPagesProgress_ &&
        !changed && !materialsChanged)
        return false;
    ++builds_.pages;
    prevCoverProgress_ = progress;
    prevBookProgress_ = bookProgress;
    prevPagesProgress_ = pagesProgress;
    const float p = Clamp(progress, -1.0f, 1.0f);
    progress = p;
    const float b = Clamp01(bookProgress);

    // The directions in which the left and the right board lie, as angles in the x-z plane. Open
    // they are -180 and 0 degrees; at progress 0.5 the left one is at -90, and at 1 both are 0.
    const float a0 = p > 0.0f ? (p * PI) - PI : -PI;
    const float a1 = p < 0.0f ? p * PI : 0.0f;
    const float span = a1 - a0;
    // Starting headings lean away from the boards by a share of the angle between them, the top
    // pages more so for a thicker stack. Open, with the book at its middle, the left pages start
    // at -162 and -144 degrees and the right ones at -18 and -36. The min and max keep a heading
    // from passing the other board.
    const float leftBottom = std::min(a0 + (0.1f * span), a1);
    const float leftTop = Lerp(a0 + (0.1f * span), std::min(a0 + (0.3f * span), a1), b);
    const float rightBottom = std::max(a1 - (0.1f * span), a0);
    const float rightTop = Lerp(std::max(a0, a1 - (0.3f * span)), a1 - (0.1f * span), b);
    // The stacks' outer edges share a height of 0.25 when open and 0.5 when shut. Shut at progress
    // 1 with b = 0.25, the left stack takes 0.125 and the right one 0.375, which fills the gap of
    // 0.5 between the boards, so both top pages aim at the same point.
    const float lift = Lerp(0.5f, 1.0f, std::fabs(p));
    const float normalLeft = p > 0.0f ? (p * PI) - (PI * 0.5f) : -PI * 0.5f;
    const float normalRight = p < 0.0f ? (p * PI) - (PI * 0.5f) : -PI * 0.5f;
    const glm::vec3 upLeft{std::cos(normalLeft), 0.0f, std::sin(normalLeft)};
    const glm::vec3 upRight{std::cos(normalRight), 0.0f, std::sin(normalRight)};
    // Both top pages start from this one point, which moves from the left hinge to the right one
    // as the book is read.
    const glm::vec3 middle = Lerp3(left1_, right1_, b);

    // The last number but one is the texture row. The left stack covers 1 - b to 1 and the right
    // one 0 to 1 - b, so the two split one image of page edges in proportion to their thickness.
    WalkPage(LEFT_BOTTOM, left1_, leftBottom, left0_, 1.0f, nullptr);
    WalkPage(LEFT_TOP, middle, leftTop, left0_ + (upLeft * (lift * b * 0.5f)), 1.0f - b, &leftPagePoints);
    WalkPage(RIGHT_BOTTOM, right1_, rightBottom, right0_, 0.0f, nullptr);
    WalkPage(RIGHT_TOP, middle, rightTop, right0_ + (upRight * (lift * (1.0f - b) * 0.5f)), 1.0f - b, &rightPagePoints);

    FillPageGrids();

    if (pagesFirstTime_) {
        pagesMesh_->Clear();
        pagesMesh_->SetVertices(vertices_);
        pagesMesh_->SetUV(0, uvs_);
        pagesMesh_->SetSubMeshCount(3);
        SetPagesTriangles();
    } else {
        pagesMesh_->SetVertices(vertices_);
        pagesMesh_->SetUV(0, uvs_);
    }
    pagesMesh_->RecalculateNormals();
    pagesMesh_->RecalculateBounds();
    return true;
}

// Copies the two page grids into the mesh's points, the left one's texture mirrored.
void Cover::FillPageGrids() {
    // The last turn left one of the grids curled, so both are laid flat again before they are
    // copied.
    ResetGrids();
    for (int i = 0; i < SIDE; ++i) {
        for (int j = 0; j < SIDE; ++j) {
            const auto u = static_cast<float>(i) / COLUMNS;
            const auto v = static_cast<float>(j) / ROWS;
            const std::size_t left = Slot(LEFT_GRID) + At(i, j);
            const std::size_t right = Slot(RIGHT_GRID) + At(i, j);
            vertices_[left] = leftXY_[i][j];
            uvs_[left] = {1.0f - u, v};
            vertices_[right] = rightXY_[i][j];
            uvs_[right] = {u, v};
        }
    }
}

// Made once: the stacks' sides and ends in sub-mesh 0, then the left and the right page grids.
void Cover::SetPagesTriangles() const {
    std::vector<std::uint32_t> triangles;
    // Strips close the stacks at the two ends of the page height: even points lie at the upper
    // end, odd ones at the lower, hence the opposite windings. The left and right stacks differ as
    // well, because their walks run in opposite directions.
    for (int k = 0; k < WALK_STEPS; ++k) {
        const int e = 2 * k;
        Triangle(triangles, e, LEFT_TOP + e, e + 2);
        Triangle(triangles, e + 2, LEFT_TOP + e, LEFT_TOP + e + 2);
        Triangle(triangles, e + 1, e + 3, LEFT_TOP + e + 1);
        Triangle(triangles, e + 3, LEFT_TOP + e + 3, LEFT_TOP + e + 1);
        Triangle(triangles, RIGHT_BOTTOM + e, RIGHT_BOTTOM + e + 2, RIGHT_TOP + e);
        Triangle(triangles, RIGHT_BOTTOM + e + 2, RIGHT_TOP + e + 2, RIGHT_TOP + e);
        Triangle(triangles, RIGHT_BOTTOM + e + 1, RIGHT_TOP + e + 1, RIGHT_BOTTOM + e + 3);
        Triangle(triangles, RIGHT_BOTTOM + e + 3, RIGHT_TOP + e + 1, RIGHT_TOP + e + 3);
    }
    // The outer ends of the two stacks.
    Triangle(triangles, 42, 86, 43);
    Triangle(triangles, 86, 87, 43);
    Triangle(triangles, 130, 131, 174);
    Triangle(triangles, 174, 131, 175);
    pagesMesh_->SetIndices(triangles, 0);
    for (const int side : {1, 2}) {
        triangles.clear();
        for (int m = 0; m < COLUMNS; ++m) {
            for (int a = 0; a < ROWS; ++a) {
                const int v = (side == 1 ? LEFT_GRID : RIGHT_GRID) + At(m, a);
                if (side == 1) {
                    Triangle(triangles, v, v + SIDE + 1, v + 1);
                    Triangle(triangles, v, v + SIDE, v + SIDE + 1);
                } else {
                    Triangle(triangles, v, v + 1, v + SIDE + 1);
                    Triangle(triangles, v, v + SIDE + 1, v + SIDE);
                }
            }
        }
        pagesMesh_->SetIndices(triangles, side);
    }
}

// A page's cross-section: 20 steps of 0.15 from the start, each turning the heading 40 percent of the way toward
// the target. Every point gives a vertex at each end of the page; the end point gives four, two for the stack's
// outer face.
void Cover::WalkPage(int base, glm::vec3 from, float angle, glm::vec3 toward, float uvRow, Section* section) {
    glm::vec3 point = from;
    float heading = angle;
    const auto put = [&](int index, float y, glm::vec2 uv) {
        const std::size_t slot = Slot(base) + Slot(index);
        vertices_[slot] = {point.x, y, point.z};
        uvs_[slot] = uv;
    };
    for (int k = 0; k < WALK_STEPS; ++k) {
        // The section is recorded before the step, so entry 0 is the starting point, and the entry
        // after the loop completes the 21 points that the grids and colliders read.
        if (section) (*section)[static_cast<std::size_t>(k)] = {point.x, from.y, point.z};
        const float u = 1.0f - (static_cast<float>(k) / WALK_STEPS);
        put(2 * k, HALF_PAGE_HEIGHT, {u, uvRow});
        put((2 * k) + 1, -HALF_PAGE_HEIGHT, {u, uvRow});
        point.x += STEP_ACROSS * std::cos(heading);
        point.z += STEP_ACROSS * std::sin(heading);
        float wanted = std::atan2(toward.z - point.z, toward.x - point.x);
        // Keeps the angles on one branch, about -354 to 6 degrees, because the headings start
        // between -180 and 0. From -162 toward a target at 180, taken as -180, the next heading is
        // -169.2; without this line it would be -25.2, and the page would swing the wrong way. The
        // slack of 0.1 leaves right pages that aim slightly below level alone.
        if (wanted > 0.1f) wanted -= 2.0f * PI;
        heading -= WALK_STEER * (heading - wanted);
    }
    if (section) (*section)[WALK_STEPS] = {point.x, from.y, point.z};
    put(2 * WALK_STEPS, HALF_PAGE_HEIGHT, {0.0f, uvRow});
    put((2 * WALK_STEPS) + 1, -HALF_PAGE_HEIGHT, {0.0f, uvRow});
    put((2 * WALK_STEPS) + 2, HALF_PAGE_HEIGHT, {0.0f, uvRow});
    put((2 * WALK_STEPS) + 3, -HALF_PAGE_HEIGHT, {1.0f, uvRow});
}

// Spreads each cross-section along the page's height, with j = 0 at the lower end. CurlPage writes
// into the grids in place, so this has to run before each curl.
void Cover::ResetGrids() {
    for (int i = 0; i < SIDE; ++i) {
        for (int j = 0; j < SIDE; ++j) {
            const float y = -HALF_PAGE_HEIGHT + (STEP_ALONG * static_cast<float>(j));
            const glm::vec3& left = leftPagePoints[static_cast<std::size_t>(i)];
            const glm::vec3& right = rightPagePoints[static_cast<std::size_t>(i)];
            leftXY_[i][j] = {left.x, y, left.z};
            rightXY_[i][j] = {right.x, y, right.z};
        }
    }
}

// Step 3: the turning page, curled round a cylinder that lies on a fold line moving across the spread.
void Cover::BuildFlippingPage() {
    // Exactly 0 and 1 mean that no page is turning. The page and its shadow are hidden then, as
    // the stacks' own top pages show the same thing.
    const bool turning = pagesProgress != 0.0f && pagesProgress != 1.0f;
    if (Engine::MeshRenderer* renderer = shadowRenderer_.Get()) renderer->SetEnabled(turning);
    if (Engine::MeshRenderer* renderer = flippingPageRenderer_.Get()) renderer->SetEnabled(turning);
    // The first build goes on even at rest, so that the mesh has its triangles and texture before
    // a later build replaces just its points.
    if (!turning && !pagesFirstTime_) return;
    ++builds_.flippingPage;
    ResetGrids();
    CurlPage();

    const Grid& turned = flipSide == FlipSide::right2left ? rightXY_ : leftXY_;
    flipPageCornerCenter = turned[COLUMNS][ROWS / 2];
    // The tilt of the page's outer edge in degrees. An upright edge points straight down at -90,
    // and the added 90 makes that 0.
    flipPageAngle =
        (std::atan2(turned[COLUMNS][0].y - turned[COLUMNS][ROWS].y, turned[COLUMNS][0].x - turned[COLUMNS][ROWS].x) *
         Engine::Math::RAD_TO_DEG) +
        90.0f;
    // The extent of the page for its shadow, from the middle and the upper row. The two columns
    // next to the spine are left out.
    float xmin = turned[2][ROWS / 2].x;
    float xmax = turned[COLUMNS][ROWS / 2].x;
    for (int i = 2; i < SIDE; ++i) {
        xmin = std::min(xmin, turned[i][ROWS].x);
        xmax = std::max(xmax, turned[i][ROWS].x);
    }
    PlaceShadow(xmin, xmax);

    for (int i = 0; i < SIDE; ++i) {
        for (int j = 0; j < SIDE; ++j) {
            // Both sides of the paper get their own copy of the points, because they need
            // different normals and texture coordinates.
            verts_[At(i, j)] = turned[i][j];
            verts_[Slot(ALL_ROWS) + At(i, j)] = turned[i][j];
        }
    }
    if (pagesFirstTime_) {
        std::vector<glm::vec2> uvs(FLIPPING_PAGE_POINTS);
        std::vector<std::uint32_t> back;
        std::vector<std::uint32_t> front;
        for (int i = 0; i < SIDE; ++i) {
            for (int j = 0; j < SIDE; ++j) {
                const auto u = static_cast<float>(i) / COLUMNS;
                const auto v = static_cast<float>(j) / ROWS;
                uvs[At(i, j)] = {u, v};
                // The second copy has the winding and mirrored u of the left page grid, and the
                // first those of the right one. One set of triangles therefore serves both flip
                // directions.
                uvs[Slot(ALL_ROWS) + At(i, j)] = {1.0f - u, v};
            }
        }
        for (int m = 0; m < COLUMNS; ++m) {
            for (int a = 0; a < ROWS; ++a) {
                const int v = a + (SIDE * m);
                Triangle(front, v, v + 1, v + SIDE + 1);
                Triangle(front, v, v + SIDE + 1, v + SIDE);
                Triangle(back, v + ALL_ROWS, v + ALL_ROWS + SIDE + 1, v + ALL_ROWS + 1);
                Triangle(back, v + ALL_ROWS, v + ALL_ROWS + SIDE, v + ALL_ROWS + SIDE + 1);
            }
        }
        flippingPageMesh_->Clear();
        flippingPageMesh_->SetVertices(verts_);
        flippingPageMesh_->SetUV(0, uvs);
        flippingPageMesh_->SetSubMeshCount(2);
        flippingPageMesh_->SetIndices(back, 0);
        flippingPageMesh_->SetIndices(front, 1);
    } else {
        flippingPageMesh_->SetVertices(verts_);
    }
    flippingPageMesh_->RecalculateNormals();
    flippingPageMesh_->RecalculateBounds();
}

// Each point beyond the fold line wraps round a cylinder of radius R lying on the page along that line, and past
// half a turn lies flat on its top, mirrored. A row whose spine point curls is shifted back so that it stays bound
// at the spine. In the last quarter of the turn the page settles onto the shape of the page it lands on.
void Cover::CurlPage() {
    const float pp = Clamp01(pagesProgress);
    const float q = 1.0f - pp;
    const bool forward = flipSide == FlipSide::right2left;
    Grid& turned = forward ? rightXY_ : leftXY_;
    const Grid& other = forward ? leftXY_ : rightXY_;
    // Taken before the loop, which overwrites one of the grids. The value is 1 plus the height of
    // the stack's outer edge: an edge at z = -0.2 gives 1.2.
    const float leftEdge = 1.0f - leftXY_[COLUMNS][0].z;
    const float rightEdge = 1.0f - rightXY_[COLUMNS][0].z;
    // The fold is upright, at 180 degrees, when q is 0.3, and tilts toward the flip angle for
    // larger q, so the page starts off slanted and straightens on its way.
    const float fold = (forward ? Lerp(180.0f, flipAngle, q - 0.3f) : Lerp(180.0f, 360.0f - flipAngle, q - 0.3f)) *
                       Engine::Math::DEG_TO_RAD;
    // The fold line sweeps from the side the page leaves to the side it lands on. A forward turn
    // takes it from 3.5 to -3, a backward one from -3.5 to 3.
    const float foldX = forward ? Lerp(-3.0f, 3.5f, q) : Lerp(-3.5f, 3.0f, pp);
    // Blends from the edge height of the stack being left to that of the stack being reached.
    const float radius = forward ? Lerp(leftEdge, rightEdge, q) : Lerp(rightEdge, leftEdge, q);
    const float sf = std::sin(fold);
    const float cf = std::cos(fold);
    const float settle = Clamp01(4.0f * q);
    for (int j = 0; j < SIDE; ++j) {
        glm::vec3 shift{0.0f};
        for (int i = 0; i < SIDE; ++i) {
            const glm::vec3 point = turned[i][j];
            // Signed distance from the fold line, measured across it. With an upright fold this is
            // just x - foldX, positive to the right, so a forward turn curls the positive side and
            // a backward turn the negative one.
            const float d = (sf * (point.y + HALF_PAGE_HEIGHT)) - (cf * (point.x - foldX));
            glm::vec3 curled = point;
            if (forward ? d >= 0.0f : d <= 0.0f) {
                const float phi = d / radius;
                const glm::vec3 foot{point.x + (cf * d), point.y - (sf * d), point.z - radius};
                if (std::fabs(phi) < PI) {
                    curled = foot + (radius * glm::vec3{-cf * std::sin(phi), sf * std::sin(phi), std::cos(phi)});
                } else {
                    // The length of paper left over after half a turn. With an upright fold at x =
                    // -1 and radius 1, a point at x = 3 has d = 4 and e = 0.86, so it lands at x =
                    // -1.86, raised by 2.
                    const float e = forward ? d - (PI * radius) : d + (PI * radius);
                    curled = foot + glm::vec3{0.0f, 0.0f, -radius} + (e * glm::vec3{cf, -sf, 0.0f});
                }
            }
            curled += shift;
            // The spine point comes first in its row and fixes the shift for all the points after
            // it, so i has to run upward from 0.
            if (i == 0) {
                shift = point - curled;
                curled = point;
            }
            // The share of the curl falls from 1 at three quarters of the turn to 0 at its end:
            // with q = 0.1 the point is 40 percent curled and 60 percent on the other page. That
            // grid is still flat, as one grid is curled per build.
            turned[i][j] = Lerp3(other[i][j], curled, settle);
        }
    }
}

void Cover::PlaceShadow(float xmin, float xmax) {
    Engine::Object* holder = shadow.Get();
    if (!holder) return;
    const float pp = Clamp01(pagesProgress);
    const float q = 1.0f - pp;
    // Shrinks the shadow to three quarters at both ends of the turn. Full size is reached at 0.05
    // and held until 0.95.
    const float k = Clamp((1.0f - (2.0f * std::fabs(pp - 0.5f))) / 0.1f, 0.75f, 1.0f);
    // Widens the shadow in the middle of the turn, by 1.25 at the most, at one half.
    const float w = ((1.0f - std::fabs((2.0f * pp) - 1.0f)) * Lerp(0.0f, 0.5f, pp)) + 1.0f;
    const float y = flipSide == FlipSide::right2left ? Lerp(0.0f, -0.03f, 2.0f * (pp - 0.3f))
                                                     : Lerp(0.0f, -0.03f, 2.0f * (q - 0.3f));
    Engine::Transform& transform = holder->GetTransform();
    transform.SetLocalScale({k * Clamp01((xmax - xmin) * w / PAGE_WIDTH) * SHADOW_WIDTH, SHADOW_HEIGHT, 1.0f});
    transform.SetLocalPosition({(xmax + xmin) * k * 0.99f * w * 0.5f, y, transform.LocalPosition().z});
}

// Gives pairs of points, upper then lower, in the order in which the collider's triangles count
// them.
void Cover::ColliderShape(const Section& section, std::array<glm::vec3, COLLIDER_POINTS>& points) {
    for (int k = 0; k < SIDE; ++k) {
        const glm::vec3& at = section[static_cast<std::size_t>(k)];
        points[2 * Slot(k)] = at + glm::vec3{0.0f, HALF_PAGE_HEIGHT, 0.0f};
        points[(2 * Slot(k)) + 1] = at - glm::vec3{0.0f, HALF_PAGE_HEIGHT, 0.0f};
    }
}

// Step 4: while no page turns, the colliders over the pages follow the top pages.
void Cover::BuildPageColliders() {
    // During a turn the colliders keep the shape they had when it began.
    if (pagesProgress != 0.0f && pagesProgress != 1.0f) return;
    ++builds_.colliders;
    const bool refresh = std::fabs(progress) < COLLIDER_COVER_LIMIT;
    const auto shape = [&](const Section& section, Engine::Mesh& target, bool left) {
        ColliderShape(section, verticesPagesProgress_);
        // Has to be read before the points are set, since an empty mesh is the sign that its
        // triangles are still to be made.
        const bool first = target.VertexCount() == 0;
        target.SetVertices(verticesPagesProgress_);
        if (first) {
            std::vector<std::uint32_t> triangles;
            for (int k = 0; k < WALK_STEPS; ++k) {
                const int e = 2 * k;
                // The left section runs toward negative x, so its winding is reversed to make both
                // colliders face the same way.
                if (left) {
                    Triangle(triangles, e, e + 1, e + 2);
                    Triangle(triangles, e + 2, e + 1, e + 3);
                } else {
                    Triangle(triangles, e, e + 2, e + 1);
                    Triangle(triangles, e + 2, e + 3, e + 1);
                }
            }
            target.SetIndices(triangles, 0);
        }
        target.RecalculateBounds();
    };
    shape(leftPagePoints, *leftPageMesh_, true);
    shape(rightPagePoints, *rightPageMesh_, false);
    // The meshes are brought up to date in any case; what is held back past the limit is handing
    // them to the colliders.
    if (!refresh) return;
    UpdateLeftPageCollider();
    UpdateRightPageCollider();
}

Engine::MeshCollider* Cover::LeftPageCollider() const {
    return leftPageCollider_.Get();
}

Engine::MeshCollider* Cover::RightPageCollider() const {
    return rightPageCollider_.Get();
}

void Cover::UpdateLeftPageCollider() {
    Engine::MeshCollider* collider = leftPageCollider_.Get();
    // Without a collider, or before the mesh has any points, the call does nothing.
    if (!collider || !leftPageMesh_ || leftPageMesh_->VertexCount() == 0) return;
    const auto indices = leftPageMesh_->Indices(0);
    collider->SetTriangles(leftPageMesh_->Vertices(), {{indices.begin(), indices.end()}});
}

void Cover::UpdateRightPageCollider() {
    Engine::MeshCollider* collider = rightPageCollider_.Get();
    if (!collider || !rightPageMesh_ || rightPageMesh_->VertexCount() == 0) return;
    const auto indices = rightPageMesh_->Indices(0);
    collider->SetTriangles(rightPageMesh_->Vertices(), {{indices.begin(), indices.end()}});
}

// Step 5: materials, the turning page's objects, and the book centre.
void Cover::Finish() {
    // The renderers were given lists built from the arrays, so a material swapped in an array
    // reaches them through new lists. The covers' own list is not renewed here.
    if (materialsChanged) {
        SetRendererMaterials(flippingPageRenderer_.Get(), AsList(flippingPageMaterialsInstance));
        SetRendererMaterials(pagesRenderer_.Get(), AsList(pagesMaterialsInstance));
        materialsChanged = false;
        // The objects are switched on after their materials are in place, so the page does not
        // appear with the previous ones. The request waits until a change of materials comes with
        // it.
        if (activateFlippingPages) {
            if (Engine::Object* holder = flippingPageGo.Get()) holder->SetActive(true);
            if (Engine::Object* holder = shadow.Get()) holder->SetActive(true);
            activateFlippingPages = false;
        }
    }
    // The mean of the ends of both top pages: the point they share at the spine, counted twice,
    // and the two outer edges.
    bookCenter =
        (leftPagePoints.front() + leftPagePoints.back() + rightPagePoints.front() + rightPagePoints.back()) * 0.25f;
    // Cleared last, because the stacks and the turning page both read this flag during the first
    // build. Clearing it in BuildPages would leave the turning page without triangles.
    pagesFirstTime_ = false;
    changed = false;
}

} // namespace FlipBook
