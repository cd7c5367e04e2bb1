/*
 * Builds the 3D book scene in code and hands back its Book. Instantiate creates an inactive root
 * object, and the Build helpers hang the room, the book's parts, the sparkle and the camera rig
 * under it. Geometry starts in AddFace, which appends rectangles to shared vertex lists that
 * MakeMesh turns into a mesh. Materials and pictures come through Parts. Each helper wires what it
 * makes into Book, Cover or CameraControl, so the root is switched on only at the end, when those
 * links are in place.
 */
#include "player/book3d/BookTemplate.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "player/book3d/Book.h"
#include "player/book3d/CameraControl.h"
#include "player/book3d/Cover.h"
#include "player/input/PhysicsRaycaster2D.h"

#include <array>
#include <vector>

namespace FlipBook {
namespace {

constexpr std::string_view SURFACE_SHADER = "FlipBook/Surface";
constexpr std::string_view PAGE_SHADER = "FlipBook/Page";
constexpr std::string_view SHADOW_SHADER = "FlipBook/Shadow";
constexpr std::string_view SPARKLE_SHADER = "BookPlayer/ParticlesAdditive";
constexpr std::string_view PAGE_SOUND = "sounds/player/page-flip";

// The page shaders' variants, by the ends of their names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PAGE_SUFFIXES{{
    {"Flipping", "PAGE_FLIPPING"},
    {"Karaoke", "PAGE_KARAOKE"},
    {"Active", "PAGE_ACTIVE"},
    {"Text", "PAGE_TEXT"},
}};

// The room, in world units: a table under the book, the floor, and a wall behind.
constexpr float TABLE_HALF_WIDTH = 80.0f;
// The table is 110 deep with its middle at z = -3, close to BOOK_POSITION's z of -2.9, so the book
// lies near its centre.
constexpr float TABLE_NEAR = -58.0f;
constexpr float TABLE_FAR = 52.0f;
constexpr float TABLE_THICKNESS = 3.0f;
constexpr float LEG_SIZE = 5.0f;
constexpr float LEG_INSET = 6.0f;
constexpr float ROOM_HALF_WIDTH = 500.0f;
// The front view's camera stands at z = -69.2, so the floor has to run on well behind it, not just
// up to the table.
constexpr float FLOOR_NEAR = -400.0f;
constexpr float WALL_TOP = 420.0f;
// Each picture repeats every so many world units.
constexpr float WOOD_TILE = 40.0f;
constexpr float FLOOR_TILE = 60.0f;
constexpr float WALL_TILE = 90.0f;

// In the book's own units: the area that starts drags, a little larger than the open book; the shadows' quads.
constexpr glm::vec3 DRAG_AREA{7.4f, 5.4f, 0.7f};
constexpr glm::vec2 COVER_SHADOW_SIZE{8.6f, 8.2f};
constexpr glm::vec2 PAGE_SHADOW_SIZE{7.0f, 7.9f};
// Above the highest top page, so that the turning page's shadow lies over the stacks.
constexpr float PAGE_SHADOW_HEIGHT = -0.29f;

// The world's faces are given by a centre, two half-extents and the side they face.
struct Face {
    // The rectangle reaches from centre - across - along to centre + across + along, so its sides
    // are twice the length of the two vectors. Swapping across and along keeps the same rectangle
    // but turns it to face the other way.
    glm::vec3 centre;
    glm::vec3 across;
    glm::vec3 along;
};

// Adds a rectangle facing along across x along (clockwise seen from that side), its texture repeating per tile.
void AddFace(const Face& face, float tile, std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals,
             std::vector<glm::vec2>& uvs, std::vector<std::uint32_t>& indices) {
    // The number of vertices already in the lists, read before this face adds its own. It shifts
    // the local corner numbers 0 to 3, which lets many faces share one set of lists: the second
    // box of a mesh starts at vertex 24.
    const auto base = static_cast<std::uint32_t>(positions.size());
    // For a box's top, along is +z and across is +x, and their product in this order points to +y.
    // Both vectors must be non-zero and not parallel, or there is no direction to normalise.
    const glm::vec3 normal = glm::normalize(glm::cross(face.along, face.across));
    // Full side length divided by the tile gives the number of repeats. The table top, 160 by 110
    // with a tile of 40, gets 4 by 2.75. Values above 1 need a texture that wraps with Repeat.
    const float width = 2.0f * glm::length(face.across) / tile;
    const float height = 2.0f * glm::length(face.along) / tile;
    // The corners go round the rectangle in order, and the texture coordinates below use the same
    // order, so entry k of one belongs to entry k of the other.
    const std::array<glm::vec3, 4> corners{
        face.centre - face.across - face.along, face.centre - face.across + face.along,
        face.centre + face.across + face.along, face.centre + face.across - face.along};
    const std::array<glm::vec2, 4> texture{glm::vec2{0.0f, 0.0f}, {0.0f, height}, {width, height}, {width, 0.0f}};
    for (int k = 0; k < 4; ++k) {
        // Position, normal and coordinate are added together so that the three lists stay equal in
        // length. Each face has four vertices of its own, even where boxes' faces meet, because a
        // shared corner could hold only one normal and the edges would shade as if rounded.
        positions.push_back(corners[static_cast<std::size_t>(k)]);
        normals.push_back(normal);
        uvs.push_back(texture[static_cast<std::size_t>(k)]);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2. Their winding decides the
    // visible side, so it must change together with the normal.
    for (const std::uint32_t k : {0U, 1U, 2U, 0U, 2U, 3U})
        indices.push_back(base + k);
}

// Appends a box given by two opposite corners: 24 vertices and 36 indices. Each coordinate of low
// must be below that of high; with one axis swapped, the faces would point inward.
void AddBox(glm::vec3 low, glm::vec3 high, float tile, std::vector<glm::vec3>& positions,
            std::vector<glm::vec3>& normals, std::vector<glm::vec2>& uvs, std::vector<std::uint32_t>& indices) {
    const glm::vec3 c = (low + high) * 0.5f;
    const glm::vec3 h = (high - low) * 0.5f;
    const glm::vec3 x{h.x, 0.0f, 0.0f};
    const glm::vec3 y{0.0f, h.y, 0.0f};
    const glm::vec3 z{0.0f, 0.0f, h.z};
    // The order of the two half-extents in each entry is what makes its normal point away from the
    // centre. The top has x then z and the bottom z then x, which gives +y and -y.
    const std::array<Face, 6> faces{Face{c + y, x, z}, {c - y, z, x}, {c + x, z, y},
                                    {c - x, y, z},     {c + z, y, x}, {c - z, x, y}};
    for (const Face& face : faces)
        AddFace(face, tile, positions, normals, uvs, indices);
}

// Expects positions, normals and coordinates of equal length, and indices that stay below that
// length. The bounds come last because they are worked out from the positions.
std::shared_ptr<Engine::Mesh> MakeMesh(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                                       const std::vector<glm::vec2>& uvs, const std::vector<std::uint32_t>& indices) {
    auto mesh = Engine::Mesh::Create();
    mesh->SetVertices(positions);
    mesh->SetNormals(normals);
    mesh->SetUV(0, uvs);
    mesh->SetIndices(indices);
    mesh->RecalculateBounds();
    return mesh;
}

// One mesh of five boxes, the top and four legs, so the whole table is drawn with a single
// material.
std::shared_ptr<Engine::Mesh> TableMesh() {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    const float top = BookTemplate::TABLE_TOP;
    AddBox({-TABLE_HALF_WIDTH, top - TABLE_THICKNESS, TABLE_NEAR}, {TABLE_HALF_WIDTH, top, TABLE_FAR}, WOOD_TILE,
           positions, normals, uvs, indices);
    // A leg grows from its low corner toward +x and +z, so the far positions subtract the leg's
    // size as well as the inset. In x the legs span -74 to -69 and 69 to 74, an equal 6 from
    // either edge.
    for (const float x : {-TABLE_HALF_WIDTH + LEG_INSET, TABLE_HALF_WIDTH - LEG_INSET - LEG_SIZE}) {
        for (const float z : {TABLE_NEAR + LEG_INSET, TABLE_FAR - LEG_INSET - LEG_SIZE}) {
            // Legs stand on the floor at -75 and end at -3.25, the underside of the table top.
            AddBox({x, BookTemplate::FLOOR, z}, {x + LEG_SIZE, top - TABLE_THICKNESS, z + LEG_SIZE}, WOOD_TILE,
                   positions, normals, uvs, indices);
        }
    }
    return MakeMesh(positions, normals, uvs, indices);
}

std::shared_ptr<Engine::Mesh> PlaneMesh(const Face& face, float tile) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    AddFace(face, tile, positions, normals, uvs, indices);
    return MakeMesh(positions, normals, uvs, indices);
}

// A quad in the book's x-y plane facing up (toward -z), its texture over it once.
std::shared_ptr<Engine::Mesh> ShadowMesh(glm::vec2 size) {
    // Taking the longer side as the tile gives both axes one scale, so the picture is not
    // stretched. The cover shadow, 8.6 by 8.2, runs from 0 to 1 across and from 0 to about 0.95
    // along.
    return PlaneMesh(Face{glm::vec3(0.0f), {size.x * 0.5f, 0.0f, 0.0f}, {0.0f, size.y * 0.5f, 0.0f}},
                     std::max(size.x, size.y));
}

// A star seen from above and from the front: one quad lying flat and one standing, crossed.
std::shared_ptr<Engine::Mesh> SparkleMesh() {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Both quads have sides of 1 and a tile of 1, so each shows the picture exactly once. This one
    // faces up and the next faces -z, the side of the front view.
    AddFace(Face{glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}}, 1.0f, positions, normals, uvs, indices);
    AddFace(Face{glm::vec3(0.0f), {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}}, 1.0f, positions, normals, uvs, indices);
    return MakeMesh(positions, normals, uvs, indices);
}

// Looks up shaders and pictures for the builders and makes materials from them. It holds only a
// reference to the runtime, so it must not outlive it; Instantiate keeps it as a local.
class Parts {
public:
    explicit Parts(Engine::Runtime& runtime) : runtime_(runtime) {}

    std::shared_ptr<Engine::Shader> Shader(std::string_view name) const {
        auto shader = Engine::Shader::Find(name);
        // A missing shader is logged here by name, but the null still goes back to the caller and
        // on into Material::Create.
        if (!shader) Engine::Log::Error("Shader not found: {}", name);
        return shader;
    }

    std::shared_ptr<Engine::Texture> Picture(std::string_view name, Engine::WrapMode wrap) const {
        auto texture = runtime_.Assets().Load<Engine::Texture>(std::string("book3d/") + std::string(name));
        // Wrapping belongs to the texture, not to the material that shows it. A picture that
        // failed to load is returned as null.
        if (texture) texture->SetWrap(wrap);
        return texture;
    }

    std::shared_ptr<Engine::Material> Material(std::string_view shader, std::string_view picture) const {
        auto material = Engine::Material::Create(Shader(shader));
        // An empty name leaves the material without a main texture, as BuildRoom does for its
        // three surfaces.
        if (!picture.empty()) material->SetMainTexture(Picture(picture, Engine::WrapMode::Clamp));
        return material;
    }

private:
    Engine::Runtime& runtime_;
};

Engine::Object& Child(std::string name, Engine::Object& parent) {
    return Engine::Object::Create(std::move(name), &parent);
}

Engine::MeshRenderer& Draw(Engine::Object& holder, std::shared_ptr<Engine::Mesh> mesh,
                           std::shared_ptr<Engine::Material> material) {
    auto& renderer = holder.AddBehaviour<Engine::MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetMaterial(std::move(material));
    return renderer;
}

void BuildRoom(Book& book, Engine::Object& root, const Parts& parts) {
    Engine::Object& room = Child("Room", root);
    // Book and the renderer are given the same material pointer. The default pictures are kept
    // beside the materials in Book and not set on them here.
    book.tableMaterial = parts.Material(SURFACE_SHADER, "");
    book.floorMaterial = parts.Material(SURFACE_SHADER, "");
    book.backgroundMaterial = parts.Material(SURFACE_SHADER, "");
    book.defaultTable = parts.Picture("table", Engine::WrapMode::Repeat);
    book.defaultFloor = parts.Picture("floor", Engine::WrapMode::Repeat);
    book.defaultBackground = parts.Picture("background", Engine::WrapMode::Repeat);
    Draw(Child("Table", room), TableMesh(), book.tableMaterial);
    // Half the floor's depth: (170 + 400) / 2 = 285, which puts its centre at z = -115. The floor
    // then ends exactly at the wall.
    const float depth = (BookTemplate::WALL - FLOOR_NEAR) * 0.5f;
    Draw(Child("Floor", room),
         PlaneMesh(
             Face{{0.0f, BookTemplate::FLOOR, FLOOR_NEAR + depth}, {ROOM_HALF_WIDTH, 0.0f, 0.0f}, {0.0f, 0.0f, depth}},
             FLOOR_TILE),
         book.floorMaterial);
    // Half the wall's height: (420 + 75) / 2 = 247.5, so the wall starts at floor level and leaves
    // no gap below it.
    const float height = (WALL_TOP - BookTemplate::FLOOR) * 0.5f;
    Draw(Child("Background", room),
         PlaneMesh(Face{{0.0f, BookTemplate::FLOOR + height, BookTemplate::WALL},
                        {ROOM_HALF_WIDTH, 0.0f, 0.0f},
                        {0.0f, height, 0.0f}},
                   WALL_TILE),
         book.backgroundMaterial);
}

Cover& BuildCover(Book& book, Engine::Object& bookRoot, const Parts& parts) {
    Engine::Object& holder = Child("Cover", bookRoot);
    // The book's own space has its pages along x and y and its height along -z: stood on the table, -z is up.
    holder.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& area = holder.AddBehaviour<Engine::BoxCollider>();
    area.SetTrigger(true);
    area.SetSize(DRAG_AREA);
    // Up is -z here, so moving the centre by half the height makes the area reach from the book's
    // base plane at 0 up to -0.7, instead of sinking half of it into the table.
    area.SetCenter({0.0f, 0.0f, -DRAG_AREA.z * 0.5f});

    Engine::Object& pages = Child("Pages", holder);
    Engine::Object& flipping = Child("FlippingPage", holder);
    Engine::Object& left = Child("LeftPage", holder);
    Engine::Object& right = Child("RightPage", holder);
    Engine::Object& coverShadow = Child("CoverShadow", holder);
    Engine::Object& pageShadow = Child("PageShadow", holder);
    // The cover's shadow starts hidden, while the page's shadow below is left enabled.
    Draw(coverShadow, ShadowMesh(COVER_SHADOW_SIZE), parts.Material(SHADOW_SHADER, "shadow-cover")).SetEnabled(false);
    Draw(pageShadow, ShadowMesh(PAGE_SHADOW_SIZE), parts.Material(SHADOW_SHADER, "shadow-page"));
    pageShadow.GetTransform().SetLocalPosition({0.0f, 0.0f, PAGE_SHADOW_HEIGHT});

    // These two materials are shared: Book, the page stacks and the turning page all point to
    // them, so a change to one shows wherever it is used.
    book.defaultLeftPage = parts.Material(PAGE_SHADER, "page-left");
    book.defaultRightPage = parts.Material(PAGE_SHADER, "page-right");
    auto& cover = holder.AddBehaviour<Cover>();
    // The inside picture is used for two entries, each with its own material, so one can change
    // without the other.
    cover.coverMaterials = {parts.Material(SURFACE_SHADER, "cover-front"), parts.Material(SURFACE_SHADER, "cover-back"),
                            parts.Material(SURFACE_SHADER, "cover-inside"),
                            parts.Material(SURFACE_SHADER, "cover-inside"),
                            parts.Material(SURFACE_SHADER, "cover-binding")};
    cover.pagesMaterials = {parts.Material(SURFACE_SHADER, "page-side"), book.defaultLeftPage, book.defaultRightPage};
    cover.flippingPageMaterials = {book.defaultLeftPage, book.defaultRightPage};
    cover.coverShadow = &coverShadow;
    cover.shadow = &pageShadow;
    cover.leftPageGo = &left;
    cover.rightPageGo = &right;
    cover.pagesGo = &pages;
    cover.flippingPageGo = &flipping;
    cover.progress = BookTemplate::START_PROGRESS;
    return cover;
}

// The emitter hangs under bookRoot and not under the turned Cover, so here +y is up and z runs
// along the page's height. That is why the box is long in z and the force acts in y.
Engine::ParticleSystem& BuildSparkle(Engine::Object& bookRoot, const Parts& parts) {
    auto& particles = Child("FlipParticles", bookRoot).AddBehaviour<Engine::ParticleSystem>();
    Engine::ParticleSettings& settings = particles.Settings();
    settings.maxParticles = 120;
    settings.duration = 1.0f;
    settings.playOnAwake = false;
    // In world space, sparkles already in flight stay on their own paths when the emitter moves on
    // with the page.
    settings.simulationSpace = Engine::ParticleSpace::World;
    settings.startLifetime = {0.3f, 0.65f};
    settings.startSpeed = {0.02f, 0.15f};
    settings.startSize = {0.06f, 0.16f};
    settings.startColor = {1.0f, 0.92f, 0.62f, 1.0f};
    // Along the turning page's outer edge, which runs along the book's height.
    settings.shape.type = Engine::ParticleShapeType::Box;
    settings.shape.scale = {0.08f, 0.08f, Cover::PAGE_HEIGHT};
    settings.shape.randomDirection = 1.0f;
    // Emission is off and nothing plays on waking, so the system stays quiet until it is switched
    // on through Book::flipParticles. At 70 a second and at most 0.65 seconds of life, about 46
    // sparkles live at once, well below the limit of 120.
    settings.emission.enabled = false;
    settings.emission.rateOverTime = 70.0f;
    settings.colorOverLife.enabled = true;
    settings.colorOverLife.gradient =
        Engine::ParticleGradient::Fade({1.0f, 0.95f, 0.7f, 1.0f}, {1.0f, 0.75f, 0.35f, 1.0f}, 0.15f, 0.5f);
    settings.sizeOverLife.enabled = true;
    settings.sizeOverLife.curve = Engine::ParticleCurve::Linear(1.0f, 0.3f);
    settings.forceOverLife.enabled = true;
    settings.forceOverLife.force = {0.0f, 0.6f, 0.0f};
    particles.SetParticleMesh(SparkleMesh());
    auto material = parts.Material(SPARKLE_SHADER, "sparkle");
    particles.SetMaterial(material);
    return particles;
}

// Nests wrapper, rotator and eye in the order CameraControl relies on: it moves the wrapper along
// the arc, tilts the rotator, and sets the eye back on the rotator's axis. The control itself sits
// on the rig, which it does not move. No position is set here, since CameraControl::Awake places
// the wrapper.
CameraControl& BuildCamera(Cover& cover, Engine::Object& root) {
    Engine::Object& rig = Child("Camera", root);
    Engine::Object& wrapper = Child("CameraWrapper", rig);
    Engine::Object& rotator = Child("Rotator", wrapper);
    Engine::Object& eye = Child("CameraTransform", rotator);
    auto& camera = eye.AddBehaviour<Engine::Camera>();
    camera.SetFieldOfView(BookTemplate::FIELD_OF_VIEW);
    camera.SetClipPlanes(BookTemplate::NEAR_CLIP, BookTemplate::FAR_CLIP);
    camera.SetDepth(0.0f);
    camera.SetClear(Engine::ClearMode::Color);
    camera.SetBackground({0.85f, 0.9f, 0.95f, 1.0f});
    // Only layer 0 is drawn, so an object moved to another layer vanishes from this camera.
    camera.SetCullingMask(1U << 0U);
    eye.AddBehaviour<BookPlayer::Misc::PhysicsRaycaster2D>();
    auto& control = rig.AddBehaviour<CameraControl>();
    control.cover = &cover;
    control.cameraWrapper = &wrapper;
    control.rotator = &rotator;
    control.cameraTransform = &eye;
    control.rayCamera = &camera;
    return control;
}

} // namespace

// The Book returned belongs to its object in the scene, so the reference is good only until that
// object is destroyed.
Book& BookTemplate::Instantiate(Engine::Scene& scene) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    // Registered before any part looks up a page shader.
    for (const auto& [suffix, define] : PAGE_SUFFIXES)
        Engine::Shader::RegisterSuffix(std::string(suffix), std::string(define));
    Engine::SceneManager& scenes = runtime.Scenes();
    Engine::Scene& active = scenes.Active();
    // The root is created without a parent, so the target scene is made active just for that call
    // and the former one is restored straight after. The other objects are created under a parent
    // and need no switch.
    scenes.SetActive(scene);
    Engine::Object& root = Engine::Object::Create(std::string(OBJECT_NAME));
    scenes.SetActive(active);
    // Every part wakes only once the whole book is wired.
    root.SetActive(false);
    const Parts parts(runtime);

    auto& book = root.AddBehaviour<Book>();
    BuildRoom(book, root, parts);
    Engine::Object& bookRoot = Child("Book", root);
    bookRoot.GetTransform().SetLocalPosition(BOOK_POSITION);
    // Everything below bookRoot is sized in book units: the drag area of 7.4 by 5.4 becomes 66.6
    // by 48.6 in the world. The room hangs under root instead and stays unscaled.
    bookRoot.GetTransform().SetLocalScale(glm::vec3(BOOK_SCALE));
    Cover& cover = BuildCover(book, bookRoot, parts);
    book.cover = &cover;
    book.flipParticles = &BuildSparkle(bookRoot, parts);
    book.cameraControl = &BuildCamera(cover, root);
    book.pageFlipSound = runtime.Assets().Load<Engine::AudioClip>(PAGE_SOUND);
    // CameraControl::Awake places the camera through cameraWrapper and then records the top view.
    // If it woke before that handle was set, the placement would be skipped but the view still
    // recorded, and a later request for the top view would do nothing.
    root.SetActive(true);
    return book;
}

} // namespace FlipBook
