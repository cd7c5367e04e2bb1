#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "foundation/data/Map.h"

#include <functional>
#include <memory>
#include <vector>

class AnimatedHorizontalLayoutGroup;
class CustomScrollRect;

namespace Engine {
class AudioClip;
class AudioSource;
class Material;
class Object;
class Shader;
class Texture;
namespace UI {
class Canvas;
class RawImage;
class RectTransform;
} // namespace UI
} // namespace Engine

namespace BookPlayer {
class Player;
class PopupCanvas;
class Scene;
} // namespace BookPlayer

namespace BookPlayer::Popups::Jigsaw {

class Piece;

// The jigsaw board of the player's popup canvas: the board rectangle (-512 to 512 across, -384 to 384 up) with the
// picture faintly behind it, and a horizontal panel under it from which the pieces are dragged, or the pieces laid
// in lines around the board. The win reaches the popup once, when the last piece has settled in its place.
// Deactivating the board destroys its pieces.
class Jigsaw : public Engine::Behaviour {
public:
    static constexpr float BOARD_WIDTH = 1024.0f;
    static constexpr float BOARD_HEIGHT = 768.0f;
    // The board and picture sit this high above the window's centre while the panel shows.
    static constexpr float RAISED = 93.0f;
    static constexpr float PANEL_WIDTH = 1694.0f;
    static constexpr float PANEL_HEIGHT = 220.0f;
    // The panel lies right under the board, where a piece let go below the board goes back into it, and so well
    // inside the frame of a popup window: the board, picture and panel together take 988 units of height.
    static constexpr float PANEL_Y = RAISED - (BOARD_HEIGHT / 2.0f) - (PANEL_HEIGHT / 2.0f);
    static constexpr float SIZE_SETTLE_SECONDS = 0.25f;
    // A panel whose pieces leave more room than this narrows to them.
    static constexpr float SLACK = 100.0f;
    static constexpr float PERIMETER = 3584.0f;
    static constexpr float MAX_SPACING = 1000.0f;
    static constexpr float MAX_AROUND_SIZE = 183.33333f;
    // "padding" counts in world units of a board this many world units per board unit.
    static constexpr float PADDING_SCALE = 0.1f / 0.0305f;

    Engine::Handle<Player> player;
    std::shared_ptr<Engine::Shader> shader;
    Engine::Handle<Engine::UI::RectTransform> board;
    Engine::Handle<Engine::UI::RawImage> image;
    Engine::Handle<Engine::UI::RectTransform> panelContent;
    Engine::Handle<CustomScrollRect> panelScrollRect;
    Engine::Handle<AnimatedHorizontalLayoutGroup> panelHorizontalLayout;
    Engine::Handle<Engine::UI::Canvas> jigsawCanvas;
    std::shared_ptr<Engine::Shader> defaultImageShader;
    std::shared_ptr<Engine::Shader> whiteImageShader;
    std::vector<Engine::Handle<Piece>> pieces;
    std::shared_ptr<Engine::AudioClip> pickAudio;
    std::shared_ptr<Engine::AudioClip> matchAudio;
    std::shared_ptr<Engine::AudioClip> rotationAudio;
    bool placeAround = false;
    // Called once, on the win, and cleared.
    std::function<void()> onComplete;
    bool sizeUpdated = false;

    // Makes the board object under the popup canvas, inactive.
    static Jigsaw& Build(Engine::Object& canvasObject, Player& player, const BookPlayer::PopupCanvas& canvas);

    // Builds the pieces of the data file and lays them out. The data must have been checked by the popup.
    void Create(Scene& popupScene, const std::shared_ptr<Engine::Texture>& picture, const DataTree::Map& data,
                const std::vector<std::shared_ptr<Engine::Material>>& atlasMaterials, std::function<void()> onWin);
    // Wins when every piece is placed.
    void CheckCompletion();
    void SetSortingOrder(int sortingOrder);
    // Centres one line of pieces on the board's middle along its side, and empties it.
    void AlignLine(std::vector<Piece*>& line, bool horizontal);
    // The canvases of the picture, the panel and the board, which render orders sort.
    [[nodiscard]] Engine::UI::Canvas* ImageCanvas() const;
    [[nodiscard]] Engine::UI::Canvas* PanelCanvas() const;
    [[nodiscard]] Engine::UI::Canvas* BoardCanvas() const;
    // When the panel's pieces end short of its right edge, scrolls them back over the gap.
    void ClosePanelGap();
    // Plays a one-shot sound of the board; none without a clip.
    Engine::AudioSource* PlayShot(const std::shared_ptr<Engine::AudioClip>& clip);

    // Empties the board and lets go of the book's pictures and sounds: when it is disabled, and when its scene stops
    // playing, for a board that its scene prepared but never showed is never disabled.
    void Release();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Piece& MakePiece(const DataTree::Map& entry, const DataTree::Map& shape,
                     const std::shared_ptr<Engine::Material>& material);
    void ShuffleSiblings();
    void PlaceAround(float padding);
};

} // namespace BookPlayer::Popups::Jigsaw
