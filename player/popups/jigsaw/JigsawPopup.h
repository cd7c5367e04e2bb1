#pragma once

#include "foundation/data/Map.h"
#include "player/popups/BasePopup.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class Material;
class Texture;
} // namespace Engine

namespace BookPlayer {
class RenderOrder;
}

namespace BookPlayer::Popups {

// The jigsaw puzzle of a popup scene (data "popup" = "jigsaw"): pieces cut from a picture lie in a scrolling panel
// under it, or around it, and the child drags each onto its place; a piece dropped near enough snaps there and stays.
// It loads the puzzle's data file and piece atlases, the picture and three sounds, and drives the player's one
// jigsaw board.
//
// Scene data: "jigsaw_type" (the puzzle's asset folder: "jigsaw/TYPE/data" and the atlases "jigsaw/TYPE/0", ...),
// "jigsaw_atlas_count", "image", "pick_audio", "match_audio", "rotation_audio", "background_mode" ("white" shows the
// picture as a white silhouette), "background_opacity" (0.25), "place_around" and "padding".
class JigsawPopup : public BasePopup {
public:
    // Behind the popup scene's objects: the picture. In front of them: the panel and the pieces.
    static constexpr int BACK_RENDER_ORDER = 5;
    static constexpr int FRONT_RENDER_ORDER = 10;
    // More atlases than a puzzle needs; a larger count is refused rather than allocated.
    static constexpr int MAX_ATLASES = 64;

    std::string jigsawType;
    // The decoded data file; none while it is not loaded or does not decode to a map.
    DataTree::MapPtr data;
    std::shared_ptr<Engine::Texture> image;
    // By index, as they arrive.
    std::vector<std::shared_ptr<Engine::Texture>> atlases;
    // One per atlas of the data file, made for each showing; the popup owns them.
    std::vector<std::shared_ptr<Engine::Material>> atlasMaterials;
    std::shared_ptr<Engine::AudioClip> pickAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    std::unique_ptr<RenderOrder> renderOrder5;
    std::unique_ptr<RenderOrder> renderOrder10;

    JigsawPopup();
    JigsawPopup(const JigsawPopup&) = delete;
    JigsawPopup& operator=(const JigsawPopup&) = delete;
    ~JigsawPopup() override;

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;
    void UpdateRenderOrder(int sortingOrder) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadData(const std::shared_ptr<std::vector<std::uint8_t>>& bytes);
    // Whether the data file describes a puzzle that can be built; every fault is logged.
    [[nodiscard]] bool Playable() const;
};

} // namespace BookPlayer::Popups
