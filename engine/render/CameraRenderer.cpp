/*
 * Draws a list of items for one camera view through OpenGL, merging neighbours of equal state into
 * single draws. Render binds and clears the target, stores the view-projection matrix, and has
 * Sort fill order_ with indices into the caller's items; DrawInOrder then cuts that order into
 * runs. For each run Apply sets program, state and uniforms, after which DrawDirect or DrawMerged
 * issues the geometry, the latter by way of Flush. These steps share boundProgram_, order_ and the
 * stream buffers, so they work only in this sequence and on the thread that owns the GL context.
 */
#include "engine/render/CameraRenderer.h"

#include "engine/core/Math.h"
#include "engine/render/DepthTexture.h"
#include "engine/render/Gl.h"
#include "engine/render/GlContext.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/VertexLayout.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <optional>

namespace Engine {
namespace {

// Three indices for each vertex leaves room for ordinary meshes: a quad has 4 vertices and 6
// indices, half of that ratio.
constexpr std::size_t STREAM_INDEX_CAPACITY = std::size_t{CameraRenderer::STREAM_VERTEX_CAPACITY} * 3;
// Scale in x and y, offset in z and w: texture coordinates pass through unchanged.
constexpr glm::vec4 NO_SCALE_OFFSET{1.0F, 1.0F, 0.0F, 0.0F};
constexpr std::uint8_t WHITE_TEXELS[4] = {255, 255, 255, 255};

GLenum DepthFunction(DepthTest test) {
    static constexpr GLenum functions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // The table is indexed by the enumerator's value, so its order has to follow that of
    // DepthTest.
    return functions[static_cast<int>(test)];
}

// Sets each piece of state outright instead of relying on what the previous run left, so runs can
// follow one another in any combination.
void ApplyState(const RenderState& state, bool flipped) {
    switch (state.blend) {
    case BlendMode::Off:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Alpha:
        // Destination alpha accumulates coverage, so that a capture of the screen keeps a sane alpha.
        glEnable(GL_BLEND);
        // Alpha uses a source factor of one: coverage 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 =
        // 0.75. With GL_SRC_ALPHA there it would come to only 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Premultiplied:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // Adds light to the colour and leaves the destination alpha as it was.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    // Stays on even for a test that always passes, because GL writes no depth while the depth test
    // is disabled.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(DepthFunction(state.depthTest));
    glDepthMask(state.depthWrite ? GL_TRUE : GL_FALSE);
    if (state.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(state.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // A mirroring model matrix turns the winding round.
    glFrontFace(flipped ? GL_CCW : GL_CW);
}

// GL takes offsets into the bound index buffer as pointers.
const void* IndexOffset(std::size_t indices) {
    // The stream and mesh indices are 32 bits wide, so index 6 lies at byte 24.
    return reinterpret_cast<const void*>(indices * sizeof(std::uint32_t)); // NOLINT(performance-no-int-to-ptr)
}

bool Mirrors(const glm::mat4& model) {
    // The sign of the determinant tells: a scale of (-1, 1, 1) gives -1 and mirrors, while (-1,
    // -1, 1) gives 1 and is just a half turn. A scale of zero on an axis gives 0 and counts as not
    // mirrored.
    return glm::determinant(glm::mat3(model)) < 0.0F;
}

} // namespace

CameraRenderer::CameraRenderer() = default;

CameraRenderer::~CameraRenderer() {
    // The names belong to the context generation that made them. Once that is gone they mean
    // nothing, and deleting them could hit objects of a newer context that reuse the same numbers.
    if (Gl::Alive(generation_)) {
        glDeleteVertexArrays(1, &streamArray_);
        glDeleteBuffers(1, &streamVertexBuffer_);
        glDeleteBuffers(1, &streamIndexBuffer_);
    }
}

glm::mat4 CameraRenderer::Projection(const CameraView& view, float aspect) {
    if (view.orthographic) {
        const float halfHeight = view.orthographicSize;
        // The width follows from the height: a size of 5 at an aspect of 2 shows 20 units across
        // and 10 up.
        const float halfWidth = halfHeight * aspect;
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, view.nearClip, view.farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(view.fieldOfView), aspect, view.nearClip, view.farClip);
}

float CameraRenderer::ViewDepth(const CameraView& view, const glm::vec3& worldPoint) {
    // The view looks along +z, so this is the distance along the view direction, positive in front
    // of the camera, and not the straight-line distance to the point.
    return (view.worldToCamera * glm::vec4(worldPoint, 1.0F)).z;
}

void CameraRenderer::EnsureObjects() {
    // Runs at the start of each Render but does its work once per context generation, so the
    // objects are made anew after a context is lost.
    if (Gl::Alive(generation_)) return;
    generation_ = Gl::Generation();
    glGenVertexArrays(1, &streamArray_);
    glGenBuffers(1, &streamVertexBuffer_);
    glGenBuffers(1, &streamIndexBuffer_);
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_VERTEX_CAPACITY * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    // The vertex array records this binding, which is why Flush binds the array and the vertex
    // buffer but never the index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIndexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_INDEX_CAPACITY * sizeof(std::uint32_t)),
                 nullptr, GL_STREAM_DRAW);
    // Attribute pointers capture the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex
    // buffer has to be bound before this call.
    SetVertexLayout();
    glBindVertexArray(0);
    streamVertexOffset_ = 0;
    streamIndexOffset_ = 0;
    streamVertices_.reserve(STREAM_VERTEX_CAPACITY);
    streamIndices_.reserve(STREAM_INDEX_CAPACITY);
    // Stands in for a texture that a material does not supply; multiplying by white leaves a
    // colour unchanged.
    white_ = Texture::Create(1, 1);
    white_->SetFilter(FilterMode::Point);
    white_->SetPixels(WHITE_TEXELS);
}

namespace {

// The camera's part of its target, in pixels.
struct PixelRect {
    // Counted from the bottom left, as glViewport and glScissor expect.
    GLint x;
    GLint y;
    GLsizei width;
    GLsizei height;
};

// Binds the camera's target and returns its viewport there; none when the target cannot be bound or the viewport
// has no area. A depth pass fills the whole of its depth texture.
std::optional<PixelRect> BindTarget(const CameraView& view) {
    // These stay zero when the screen is the target and no context is current; the area check at
    // the end then turns the pass away.
    int targetWidth = 0;
    int targetHeight = 0;
    glm::vec4 viewport = view.viewport;
    if (view.depthTarget != nullptr) {
        if (!view.depthTarget->Bind()) return std::nullopt;
        targetWidth = view.depthTarget->Width();
        targetHeight = view.depthTarget->Height();
        viewport = {0.0F, 0.0F, 1.0F, 1.0F};
    } else if (view.target != nullptr) {
        if (!view.target->Bind()) return std::nullopt;
        targetWidth = view.target->Width();
        targetHeight = view.target->Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (const auto* context = GlContext::Current()) {
            targetWidth = context->Width();
            targetHeight = context->Height();
        }
    }
    const PixelRect pixels{
        static_cast<GLint>(std::lround(viewport.x * static_cast<float>(targetWidth))),
        static_cast<GLint>(std::lround(viewport.y * static_cast<float>(targetHeight))),
        static_cast<GLsizei>(std::lround(viewport.z * static_cast<float>(targetWidth))),
        static_cast<GLsizei>(std::lround(viewport.w * static_cast<float>(targetHeight))),
    };
    // Also what keeps the aspect division in Render from dividing by zero.
    if (pixels.width <= 0 || pixels.height <= 0) return std::nullopt;
    return pixels;
}

// Clears inside the viewport only; a depth pass always starts from the far plane, and writes no colour.
void Clear(const CameraView& view, const PixelRect& pixels, bool depthOnly) {
    if (depthOnly) {
        // glClear obeys the write masks, and the last item drawn may have left depth writes off.
        // No scissor is needed here, since a depth pass covers its whole texture.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Stays off while the items draw; Render switches it back on at the end of the pass.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        return;
    }
    if (view.clearMode == ClearMode::Nothing) return;
    // glClear ignores the viewport, so without the scissor a camera with a small viewport would
    // wipe what other cameras drew in the same target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pixels.x, pixels.y, pixels.width, pixels.height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    GLbitfield mask = GL_DEPTH_BUFFER_BIT;
    if (view.clearMode == ClearMode::Color) {
        glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

// Returns false when there is no GL context, the target cannot be bound or the viewport has no
// area. True means that the pass ran, even if no item was drawable.
bool CameraRenderer::Render(const CameraView& view, std::span<const DrawItem> items) {
    if (Gl::Generation() == 0) return false;
    EnsureObjects();
    ++stats_.cameras;
    const std::optional<PixelRect> pixels = BindTarget(view);
    if (!pixels) return false;
    glViewport(pixels->x, pixels->y, pixels->width, pixels->height);
    const bool depthOnly = view.depthTarget != nullptr;
    Clear(view, *pixels, depthOnly);
    // Taken from the rounded pixels that are really drawn into, so the image is not stretched by
    // the rounding.
    const float aspect = static_cast<float>(pixels->width) / static_cast<float>(pixels->height);
    viewProjection_ = Projection(view, aspect) * view.worldToCamera;
    // Other code may have changed the program since the last pass, so the first run has to bind
    // its own.
    boundProgram_ = nullptr;
    Sort(items, depthOnly);
    DrawInOrder(items);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Colour writes would otherwise stay off for the next pass, and a view that clears nothing
    // does not turn them on itself.
    if (depthOnly) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
}

// Draws the sorted items in runs of equal state: a run of one directly, a longer one merged into one draw.
void CameraRenderer::DrawInOrder(std::span<const DrawItem> items) {
    std::size_t at = 0;
    while (at < order_.size()) {
        // Runs join neighbours only, so the sorted order holds: states A A B A A give a merged
        // draw of two, a single one and another merged draw of two, never one draw of four.
        const auto& first = items[order_[at].index];
        std::size_t end = at + 1;
        while (end < order_.size() &&
               CanMerge(items[order_[end - 1].index], order_[end - 1], items[order_[end].index], order_[end])) {
            ++end;
        }
        // Counts the whole run before Apply, so items whose program is unusable are included.
        stats_.items += static_cast<int>(end - at);
        if (Apply(first, order_[at].flipped)) {
            if (end - at == 1) {
                DrawDirect(first);
            } else {
                DrawMerged(items, at, end);
            }
        }
        at = end;
    }
}

// Fills order_ with the drawable items and sorts that instead of the caller's list. Items without
// a mesh, material, shader or drawable sub-mesh drop out here, so the later steps use those
// pointers unchecked.
void CameraRenderer::Sort(std::span<const DrawItem> items, bool opaqueOnly) {
    order_.clear();
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (item.mesh == nullptr || item.material == nullptr || !item.material->GetShader()) continue;
        if (!item.mesh->SubMeshDrawable(item.subMesh)) continue;
        const int queue = item.material->RenderQueue();
        // Transparent items do not belong in the depth texture.
        if (opaqueOnly && queue > RenderQueue::OPAQUE_LAST) continue;
        order_.push_back(SortEntry{i, queue, queue > RenderQueue::OPAQUE_LAST, Mirrors(item.model)});
    }
    // Ties fall back to the given order, so std::sort gives a stable result without the buffer that
    // std::stable_sort would allocate.
    std::ranges::sort(order_, [&](const SortEntry& a, const SortEntry& b) {
        // Opaque items go first, so that transparent ones blend over a finished background and are
        // hidden by its depth.
        if (a.transparent != b.transparent) return !a.transparent;
        const auto& itemA = items[a.index];
        const auto& itemB = items[b.index];
        if (!a.transparent) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (itemA.sortingOrder != itemB.sortingOrder) return itemA.sortingOrder < itemB.sortingOrder;
            // Nearest first, so that depth testing can reject hidden pixels behind what is already
            // drawn.
            if (itemA.distance != itemB.distance) return itemA.distance < itemB.distance;
        } else {
            // Here the sorting order outranks the queue, the reverse of the opaque case. Of two
            // transparent items with sorting orders 1 and 0 and queues OPAQUE_LAST + 1 and
            // OPAQUE_LAST + 2, the second draws first.
            if (itemA.sortingOrder != itemB.sortingOrder) return itemA.sortingOrder < itemB.sortingOrder;
            if (a.queue != b.queue) return a.queue < b.queue;
            // Farthest first, since blending needs what lies behind to be there already.
            if (itemA.distance != itemB.distance) return itemA.distance > itemB.distance;
        }
        return a.index < b.index;
    });
}

bool CameraRenderer::CanMerge(const DrawItem& a, const SortEntry& ea, const DrawItem& b, const SortEntry& eb) const {
    // One draw has one front-face setting, so mirrored and unmirrored items cannot share it.
    if (ea.flipped != eb.flipped) return false;
    // Merging transforms each vertex on the CPU, so larger meshes draw directly. DrawMerged also
    // relies on this limit to fit any one mesh into the stream, so it must not exceed
    // STREAM_VERTEX_CAPACITY.
    if (a.mesh->VertexCount() > BATCH_VERTEX_LIMIT || b.mesh->VertexCount() > BATCH_VERTEX_LIMIT) return false;
    if (a.material == b.material) return true;
    // The keys are kept with the materials: most materials that differ are told apart without comparing them.
    return a.material->StateKey() == b.material->StateKey() && a.material->SameState(*b.material);
}

// Makes a run's program, state and uniforms current. It returns false when the material has no
// usable program, and the run must then be skipped, because boundProgram_ may still be null or
// belong to an earlier run.
bool CameraRenderer::Apply(const DrawItem& item, bool flipped) {
    const Material& material = *item.material;
    ShaderProgram* program = material.Program();
    if (program == nullptr || program->failed || program->program == 0) return false;
    const Shader& shader = *program->shader;
    if (program != boundProgram_) {
        glUseProgram(program->program);
        boundProgram_ = program;
    }
    ApplyState(shader.State(), flipped);
    if (program->viewProjectionLocation >= 0)
        glUniformMatrix4fv(program->viewProjectionLocation, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    // Sent again for each run even when the program stays the same, because the program still
    // holds the values of the previous material. A property that is absent or of another kind
    // falls back to a default.
    for (const auto& uniform : program->uniforms) {
        const MaterialProperty* property = material.FindProperty(uniform.propertyId);
        switch (uniform.slot) {
        case ShaderProgram::Slot::Float:
            glUniform1f(uniform.location, property != nullptr && property->kind == PropertyKind::Float
                                              ? property->value[0][0]
                                              : shader.DefaultValue(uniform.propertyId).x);
            break;
        case ShaderProgram::Slot::Vector: {
            const glm::vec4 value = property != nullptr && property->kind == PropertyKind::Vector
                                        ? property->value[0]
                                        : shader.DefaultValue(uniform.propertyId);
            // A vector fills the first column of the property's matrix, and the shorter calls read
            // just its leading components.
            if (uniform.components == 2) {
                glUniform2fv(uniform.location, 1, glm::value_ptr(value));
            } else if (uniform.components == 3) {
                glUniform3fv(uniform.location, 1, glm::value_ptr(value));
            } else {
                glUniform4fv(uniform.location, 1, glm::value_ptr(value));
            }
            break;
        }
        case ShaderProgram::Slot::Matrix: {
            const glm::mat4 value =
                property != nullptr && property->kind == PropertyKind::Matrix ? property->value : glm::mat4(1.0F);
            glUniformMatrix4fv(uniform.location, 1, GL_FALSE, glm::value_ptr(value));
            break;
        }
        case ShaderProgram::Slot::Texture: {
            unsigned texture = 0;
            if (property != nullptr && property->kind == PropertyKind::Texture && property->texture)
                texture = property->texture->GlTexture();
            // Covers both a missing texture and one without a GL object.
            if (texture == 0) texture = white_->GlTexture();
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(uniform.unit));
            glBindTexture(GL_TEXTURE_2D, texture);
            break;
        }
        case ShaderProgram::Slot::ScaleOffset: {
            const glm::vec4 value = property != nullptr && property->kind == PropertyKind::Texture
                                        ? property->scaleOffset
                                        : NO_SCALE_OFFSET;
            glUniform4fv(uniform.location, 1, glm::value_ptr(value));
            break;
        }
        // Neither comes from the material: the view-projection matrix was set above, and the draw
        // methods set the model matrix for each draw.
        case ShaderProgram::Slot::ModelMatrix:
        case ShaderProgram::Slot::ViewProjection:
            break;
        }
    }
    return true;
}

// Needs a successful Apply before it, since it reads boundProgram_ without a check.
void CameraRenderer::DrawDirect(const DrawItem& item) {
    if (!item.mesh->Bind()) return;
    const auto [first, count] = item.mesh->SubMeshRange(item.subMesh);
    if (count == 0) return;
    if (boundProgram_->modelLocation >= 0)
        glUniformMatrix4fv(boundProgram_->modelLocation, 1, GL_FALSE, glm::value_ptr(item.model));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, IndexOffset(first));
    ++stats_.drawCalls;
}

// Copies the run's geometry into the stream arrays in world space and draws it together, flushing
// early whenever the next mesh would not fit. Needs a successful Apply before it, as DrawDirect
// does.
void CameraRenderer::DrawMerged(std::span<const DrawItem> items, std::size_t from, std::size_t to) {
    if (boundProgram_->modelLocation >= 0) {
        const glm::mat4 identity(1.0F);
        glUniformMatrix4fv(boundProgram_->modelLocation, 1, GL_FALSE, glm::value_ptr(identity));
    }
    streamVertices_.clear();
    streamIndices_.clear();
    int merged = 0;
    for (std::size_t i = from; i < to; ++i) {
        const auto& item = items[order_[i].index];
        const Mesh& mesh = *item.mesh;
        const auto indices = mesh.Indices(item.subMesh);
        // Drops an incomplete last triangle, 8 indices becoming 6; left in, it would shift the
        // triangles of each mesh that follows in the same draw.
        const std::size_t indexCount = indices.size() - (indices.size() % 3);
        if (indexCount == 0) continue;
        if (indexCount > STREAM_INDEX_CAPACITY) {
            // Too many indices to stream: this one goes on its own, with its own matrix.
            Flush();
            // What was gathered so far has just been sent, so this item keeps its place in the
            // order.
            DrawDirect(item);
            // DrawDirect left this item's matrix in the uniform. The streamed vertices are already
            // in world space, so without the reset the next Flush would transform them twice.
            if (boundProgram_->modelLocation >= 0) {
                const glm::mat4 identity(1.0F);
                glUniformMatrix4fv(boundProgram_->modelLocation, 1, GL_FALSE, glm::value_ptr(identity));
            }
            continue;
        }
        if (streamVertices_.size() + mesh.Vertices().size() > STREAM_VERTEX_CAPACITY ||
            streamIndices_.size() + indexCount > STREAM_INDEX_CAPACITY) {
            Flush();
        }
        // Positions and normals into world space; the rest as it is.
        const auto base = static_cast<std::uint32_t>(streamVertices_.size());
        // An attribute list shorter than the positions, or empty, leaves the remaining vertices
        // with the defaults of Vertex. Normals take the inverse transpose so that they stay
        // perpendicular under uneven scale: doubling x turns (1, 1, 0) into (0.5, 1, 0) before it
        // is normalized.
        const auto& positions = mesh.Vertices();
        const auto& normals = mesh.Normals();
        const glm::mat3 normalMatrix =
            normals.empty() ? glm::mat3(1.0F) : glm::transpose(Math::InverseLinear(glm::mat3(item.model)));
        const auto& uv0 = mesh.UV(0);
        const auto& uv1 = mesh.UV(1);
        const auto& colors = mesh.Colors();
        for (std::size_t v = 0; v < positions.size(); ++v) {
            Vertex& vertex = streamVertices_.emplace_back();
            vertex.position = glm::vec3(item.model * glm::vec4(positions[v], 1.0F));
            if (v < normals.size()) vertex.normal = glm::normalize(normalMatrix * normals[v]);
            if (v < uv0.size()) vertex.uv0 = uv0[v];
            if (v < uv1.size()) vertex.uv1 = uv1[v];
            if (v < colors.size()) vertex.color = colors[v];
        }
        for (std::size_t k = 0; k < indexCount; ++k)
            streamIndices_.push_back(base + indices[k]);
        ++merged;
    }
    // Items without a whole triangle and those drawn on their own are not counted.
    stats_.batchedItems += merged;
    Flush();
}

// Sends the streamed vertices as one draw. The buffers are used as rings; when one is full it is orphaned so that
// the driver need not wait for draws still reading it.
void CameraRenderer::Flush() {
    // Vertices without indices draw nothing, but they must go, or the next mesh would start behind
    // them.
    if (streamIndices_.empty()) {
        streamVertices_.clear();
        return;
    }
    glBindVertexArray(streamArray_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVertexBuffer_);
    // Both rings restart together even if just one is full. New storage leaves the old to the
    // draws that still use it, and writing past the offsets otherwise touches no range that an
    // earlier draw reads.
    if (streamVertexOffset_ + streamVertices_.size() > STREAM_VERTEX_CAPACITY ||
        streamIndexOffset_ + streamIndices_.size() > STREAM_INDEX_CAPACITY) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_VERTEX_CAPACITY * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(STREAM_INDEX_CAPACITY * sizeof(std::uint32_t)),
                     nullptr, GL_STREAM_DRAW);
        streamVertexOffset_ = 0;
        streamIndexOffset_ = 0;
    }
    // Indices were made from zero; the vertices land further into the ring.
    const auto base = static_cast<std::uint32_t>(streamVertexOffset_);
    // With 100 vertices already in the ring, local index 2 becomes 102.
    if (base != 0) {
        for (auto& index : streamIndices_)
            index += base;
    }
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamVertexOffset_ * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(streamVertices_.size() * sizeof(Vertex)), streamVertices_.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(streamIndexOffset_ * sizeof(std::uint32_t)),
                    static_cast<GLsizeiptr>(streamIndices_.size() * sizeof(std::uint32_t)), streamIndices_.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices_.size()), GL_UNSIGNED_INT,
                   IndexOffset(streamIndexOffset_));
    ++stats_.drawCalls;
    // Moves past what this draw reads, so that the next Flush writes behind it.
    streamVertexOffset_ += streamVertices_.size();
    streamIndexOffset_ += streamIndices_.size();
    streamVertices_.clear();
    streamIndices_.clear();
}

} // namespace Engine
