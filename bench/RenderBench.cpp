/*
 * Compares the cost of drawing one fixed grid of textured quads through CameraRenderer and through
 * plain GL calls. Scene creates the context and the shared data: mesh, texture, materials,
 * matrices and view. DrawPath turns these into draw items once, renders an untimed frame, then
 * times repeated renders. The bare loop takes the matrices, texture and view from the same Scene
 * but brings its own program and buffers, so its setup must run while that Scene is alive.
 */
#include "AllocationCounter.h"
#include "UnitQuad.h"
#include "engine/render/CameraRenderer.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <new>
#include <vector>

// 1,000 textured quads on a 256 x 256 offscreen target: through the engine's draw path (one material, so merged;
// and one material each, so 1,000 draws) against a bare GL loop that draws the same quads with one uniform
// update and one draw call each. Every iteration ends with glFinish, so GPU time is counted.

namespace {

constexpr int SIDE = 256;
constexpr int COLUMNS = 40;
constexpr int ROWS = 25;
constexpr int QUADS = COLUMNS * ROWS;
constexpr int TEXTURE_SIDE = 8;

// The context is declared first and so destroyed last, after the members that hold GL resources
// have let go of them. If it could not be created, the constructor returns with everything else
// empty, and callers must check it.
struct Scene {
    std::unique_ptr<Engine::GlContext> context;
    std::unique_ptr<Engine::CameraRenderer> renderer;
    std::shared_ptr<Engine::Mesh> quad;
    std::shared_ptr<Engine::Texture> texture;
    std::shared_ptr<Engine::Material> shared;
    std::vector<std::shared_ptr<Engine::Material>> own;
    std::vector<glm::mat4> models;
    Engine::CameraView view;

    Scene() {
        // The final 0 keeps a driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Without the variable, the assets folder is found from this source file: up from bench to
        // its parent, then into assets.
        if (std::getenv("STORYSHELF_ASSETS") == nullptr)
            Engine::Shader::SetAssetsFolder(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
        context = Engine::GlContext::Create({.width = SIDE, .height = SIDE});
        if (!context) return;
        renderer = std::make_unique<Engine::CameraRenderer>();
        quad = Bench::UnitQuad();
        texture = Engine::Texture::Create(TEXTURE_SIDE, TEXTURE_SIDE);
        std::vector<std::uint8_t> texels(std::size_t{TEXTURE_SIDE} * TEXTURE_SIDE * 4);
        // 37 is odd, so the 256 bytes of the 8 x 8 RGBA image all get different values; byte 7,
        // for example, is 259 & 0xff = 3.
        for (std::size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<std::uint8_t>((i * 37) & 0xff);
        texture->SetPixels(texels);
        shared = Engine::Material::Create(Engine::Shader::Find("Engine/Unlit"));
        shared->SetMainTexture(texture);
        for (int i = 0; i < QUADS; ++i) {
            // Copied only after shared has its texture. Each quad gets a material object of its
            // own, even though the colours below repeat every seven quads.
            auto material = std::make_shared<Engine::Material>(*shared);
            material->SetColor("_Color", {1.0F, static_cast<float>(i % 7) / 7.0F, 1.0F, 1.0F});
            own.push_back(material);
            // Columns start 2/40 = 0.05 apart, from -1 to 0.95. The scale below makes a quad
            // 1.8/40 = 0.045 wide, which leaves a gap of 0.005 between neighbours.
            const float x = -1.0F + (2.0F * static_cast<float>(i % COLUMNS) / COLUMNS);
            // Integer division: quad 41 lands in row 1, column 1.
            const int row = i / COLUMNS;
            const float y = -1.0F + (2.0F * static_cast<float>(row) / ROWS);
            models.push_back(
                glm::scale(glm::translate(glm::mat4(1.0F), {x, y, 1.0F}), {1.8F / COLUMNS, 1.8F / ROWS, 1.0F}));
        }
        view.orthographic = true;
        view.orthographicSize = 1.0F;
    }

    // The items borrow raw pointers to the mesh and materials, so the Scene must outlive them.
    [[nodiscard]] std::vector<Engine::DrawItem> Items(bool ownMaterials) const {
        std::vector<Engine::DrawItem> items(QUADS);
        for (int i = 0; i < QUADS; ++i) {
            auto& item = items[static_cast<std::size_t>(i)];
            item.mesh = quad.get();
            item.material = ownMaterials ? own[static_cast<std::size_t>(i)].get() : shared.get();
            item.model = models[static_cast<std::size_t>(i)];
        }
        return items;
    }
};

void DrawPath(benchmark::State& state, bool ownMaterials) {
    Scene scene;
    if (!scene.context) {
        state.SkipWithError("no GL context");
        return;
    }
    const auto items = scene.Items(ownMaterials);
    // One frame outside the timing takes the work of first use. Resetting the statistics after it
    // keeps its draws out of the drawCalls counter.
    scene.renderer->Render(scene.view, items);
    glFinish();
    scene.renderer->ResetStats();
    const auto allocationsBefore = Bench::AllocationCount();
    while (state.KeepRunning()) {
        scene.renderer->Render(scene.view, items);
        glFinish();
    }
    const auto frames = static_cast<double>(state.iterations());
    // The statistics add up over the whole loop, so dividing by the iterations gives draws per
    // frame.
    state.counters["drawCalls"] = static_cast<double>(scene.renderer->Stats().drawCalls) / frames;
    state.counters["allocations"] = static_cast<double>(Bench::AllocationCount() - allocationsBefore) / frames;
    state.SetItemsProcessed(state.iterations() * QUADS);
}

void BM_DrawPathOneMaterial(benchmark::State& state) {
    DrawPath(state, false);
}
void BM_DrawPathMaterialEach(benchmark::State& state) {
    DrawPath(state, true);
}

constexpr const char* BARE_VERTEX = R"(#version 300 es
uniform mat4 model;
uniform mat4 viewProjection;
in vec3 position;
in vec2 uv0;
out vec2 uv;
void main() { uv = uv0; gl_Position = viewProjection * (model * vec4(position, 1.0)); }
)";
constexpr const char* BARE_FRAGMENT = R"(#version 300 es
precision highp float;
uniform sampler2D tex;
uniform vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(tex, uv) * color; }
)";

// Does not query the compile status: a stage that fails to compile makes the link fail, which the
// caller checks.
GLuint Stage(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

void BM_BareGlLoop(benchmark::State& state) {
    Scene scene;
    if (!scene.context) {
        state.SkipWithError("no GL context");
        return;
    }
    const GLuint program = glCreateProgram();
    const GLuint vertex = Stage(GL_VERTEX_SHADER, BARE_VERTEX);
    const GLuint fragment = Stage(GL_FRAGMENT_SHADER, BARE_FRAGMENT);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at the next link, so both are bound before glLinkProgram.
    // They match the indices 0 and 1 given to glVertexAttribPointer.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "uv0");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        state.SkipWithError("bare shader does not link");
        return;
    }
    // Four corners of five floats each: position x, y, z, then u, v. The stride is therefore 20
    // bytes.
    const float vertices[] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0};
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    GLuint array = 0;
    GLuint buffers[2] = {0, 0};
    glGenVertexArrays(1, &array);
    glGenBuffers(2, buffers);
    // Bound before the buffers, because the vertex array records the element buffer binding and
    // the attribute layout.
    glBindVertexArray(array);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    // With a buffer bound, GL reads this pointer as a byte offset: 12, just past the three
    // position floats.
    const auto uvOffset = reinterpret_cast<const void*>(3 * sizeof(float)); // NOLINT(performance-no-int-to-ptr)
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), uvOffset);
    // The glUniform calls below write to the current program, so it has to be in use first.
    glUseProgram(program);
    // The engine's own projection, with aspect 1 for the square target, puts the quads where the
    // draw path would.
    const glm::mat4 viewProjection = Engine::CameraRenderer::Projection(scene.view, 1.0F);
    glUniformMatrix4fv(glGetUniformLocation(program, "viewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform4f(glGetUniformLocation(program, "color"), 1, 1, 1, 1);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    const GLint model = glGetUniformLocation(program, "model");
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.texture->GlTexture());
    // Scene's setup has already used this context, so the state this loop relies on is set
    // explicitly.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glViewport(0, 0, SIDE, SIDE);
    while (state.KeepRunning()) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const auto& matrix : scene.models) {
            // The matrix is the only thing that changes between draws; program, texture and vertex
            // array stay bound throughout.
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(matrix));
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    // Known without counting: the loop issues one draw per quad.
    state.counters["drawCalls"] = QUADS;
    state.SetItemsProcessed(state.iterations() * QUADS);
    // Runs while the context still exists, since scene is destroyed only when the function
    // returns.
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &array);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glDeleteProgram(program);
}

} // namespace

BENCHMARK(BM_DrawPathOneMaterial)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPathMaterialEach)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGlLoop)->Unit(benchmark::kMicrosecond);
