#pragma once

#include "engine/core/Object.h"
#include "engine/input/PointerHandlers.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
class AudioSource;
} // namespace Engine

namespace BookPlayer::Popups::Jigsaw {

class Jigsaw;

// One jigsaw piece: a quad of the picture, cut out by its mask in the atlas, that the child drags. On the panel it
// sits in a 160 x 160 slot; a drag upward takes it out onto the board at its own size, a drag sideways scrolls the
// panel. Dropped within 92 board units of its place on both axes it snaps there and takes no more drags.
class Piece : public Engine::UI::Graphic,
              public Engine::BeginDragHandler,
              public Engine::DragHandler,
              public Engine::EndDragHandler {
public:
    static constexpr float SLOT = 160.0f;
    // Board units within which a dropped piece snaps to its place.
    static constexpr float SNAP = 92.0f;
    // A drag that has gone this far sideways, and more sideways than up, scrolls the panel instead.
    static constexpr float SCROLL_DISTANCE = 50.0f;
    // A drag that has gone this far up takes the piece off the panel.
    static constexpr float PICK_DISTANCE = 10.0f;
    // Below this, in board units, a dropped piece goes back into the panel.
    static constexpr float PANEL_LINE = -390.0f;
    static constexpr float ROW_Y = -110.0f;
    static constexpr float GROW_SECONDS = 0.2f;
    static constexpr float MOVE_SECONDS = 0.25f;
    static constexpr float BACK_TO_ROW_SECONDS = 0.5f;
    static constexpr const char* MOVE_BACK = "move-back";

    Engine::Handle<Jigsaw> jigsaw;
    // Around the pivot, a hundredth of board units at the natural size.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv0;
    std::vector<glm::vec2> uv1;
    // Its place, in board units from the board's centre, and its natural size.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> opaqueData;
    bool placed = false;
    bool picked = false;
    Engine::Handle<Engine::AudioSource> matchAudioSource;
    Engine::Handle<Engine::AudioSource> pickAudioSource;
    Engine::Handle<Engine::AudioSource> rotationAudioSource;
    // Its size before it was picked.
    glm::vec3 sizeOnPanel{0.0f};
    bool dragPick = true;
    bool dragging = false;
    // Anchored position where the current drag began.
    glm::vec2 initialPosition{0.0f};

    [[nodiscard]] bool OnPanel() const { return onPanel_; }
    void SetOnPanel(bool onPanel) { onPanel_ = onPanel; }

    // Calls the action on every component of type T of each ancestor, from the parent up.
    template <typename T, typename Action>
    void DoForParents(Action action) {
        for (Engine::Object* object = GetObject().Parent(); object; object = object->Parent()) {
            for (const auto& behaviour : object->Behaviours()) {
                if (auto* target = dynamic_cast<T*>(behaviour.get()); target && !behaviour->IsDestroying())
                    action(*target);
            }
        }
    }

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vertexHelper) override;

private:
    [[nodiscard]] glm::vec2 Size() const;
    void SetSize(glm::vec2 size);
    void GrowTo(glm::vec2 size);
    // The pixel in the piece's parent rectangle; none when it cannot be placed there.
    [[nodiscard]] glm::vec2 InParent(glm::vec2 pixel, const Engine::PointerEventData& data) const;
    void Pick();
    void Settle();
    void BackIntoPanel();
    void MoveBack(glm::vec2 to);
    Engine::AudioSource* Play(Engine::Handle<Engine::AudioSource>& kept,
                              const std::shared_ptr<Engine::AudioClip>& clip);

    bool onPanel_ = true;
};

} // namespace BookPlayer::Popups::Jigsaw
