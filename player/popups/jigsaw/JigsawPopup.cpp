/*
 * Loads a jigsaw scene's assets and plays them on the board that belongs to the player's popup
 * canvas. Initialize registers the sounds, picture, data file and atlases, whose arrival fills the
 * members. PreparePlaying then has Playable check the data, since Jigsaw::Create reads it
 * unchecked, makes a material per atlas, and fills the board before showing it. StopPlaying hides
 * and empties it. Between OnEnable and OnDisable two render orders keep the picture behind and the
 * panel and board in front.
 */
#include "player/popups/jigsaw/JigsawPopup.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"
#include "player/Player.h"
#include "player/PopupCanvas.h"
#include "player/model/BookData.h"
#include "player/model/Scene.h"
#include "player/popups/PopupAssets.h"
#include "player/popups/jigsaw/Jigsaw.h"
#include "player/render/RenderOrder.h"
#include "player/render/RenderOrderManager.h"

#include <string>

namespace BookPlayer::Popups {
namespace {

using DataTree::Map;

// The mesh of a piece is a quad: four vertices, each with coordinates into the atlas and the picture.
constexpr std::size_t QUAD = 4;
constexpr std::string_view PICTURE_PROPERTY = "_ImageTex";

// Null as soon as a link from scene to player to canvas to board is missing; callers treat that as
// having no board.
Jigsaw::Jigsaw* BoardOf(const Scene* owner) {
    const Player* host = owner ? owner->player.Get() : nullptr;
    const PopupCanvas* canvas = host ? host->popupCanvas.Get() : nullptr;
    return canvas ? canvas->jigsaw.Get() : nullptr;
}

RenderOrderManager* OrdersOf(const Scene* owner) {
    Player* host = owner ? owner->player.Get() : nullptr;
    return host ? host->renderOrderManager.Get() : nullptr;
}

// An integer key that holds something else is a fault of the data; a missing one reads as its default.
bool IntegerOrMissing(const Map& entry, const char* key) {
    const DataTree::Value* value = entry.Find(key);
    return !value || value->IsNull() || value->Is<std::int32_t>();
}

std::size_t CountOf(const Map& entry, const char* key, auto element) {
    using Element = decltype(element);
    const auto array = HashtableExtensions::Get<DataTree::ArrayPtr<Element>>(entry, key, nullptr);
    return array ? array->size() : 0;
}

// Why the piece cannot be built, or none.
std::optional<std::string> PieceFault(const DataTree::List& pieces, std::size_t index, std::int32_t atlasCount) {
    const auto* table = pieces[index].If<DataTree::MapPtr>();
    if (!table || !*table) return "is not a table";
    const Map& entry = **table;
    for (const char* key : {"duplicate_index", "atlas", "x", "y"}) {
        if (!IntegerOrMissing(entry, key)) return std::string("has a \"") + key + "\" that is not a whole number";
    }
    const std::int32_t atlas = BookData::Integer(entry, "atlas", 0);
    // The number indexes the material list, which PreparePlaying makes atlasCount long.
    if (atlas < 0 || atlas >= atlasCount)
        return "draws with atlas " + std::to_string(atlas) + " of " + std::to_string(atlasCount);
    const std::int32_t duplicate = BookData::Integer(entry, "duplicate_index", 0);
    // A negative index passes, as it means the entry's own shape; of 12 entries, 11 is the last
    // that may be named.
    if (duplicate >= static_cast<std::int32_t>(pieces.size()))
        return "takes its shape from entry " + std::to_string(duplicate) + " of " + std::to_string(pieces.size());
    // The same single step to the shape as in Jigsaw::Create, so that what is checked is what gets
    // built.
    const auto* source = duplicate < 0 ? table : pieces[static_cast<std::size_t>(duplicate)].If<DataTree::MapPtr>();
    if (!source || !*source) return "takes its shape from an entry that is not a table";
    const Map& shape = **source;
    if (!IntegerOrMissing(shape, "w") || !IntegerOrMissing(shape, "h")) return "has a size that is not whole numbers";
    if (BookData::Integer(shape, "w", 0) <= 0 || BookData::Integer(shape, "h", 0) <= 0) return "has no size";
    const std::size_t vertices = CountOf(shape, "vertices", glm::vec3());
    if (vertices < QUAD) return "has " + std::to_string(vertices) + " vertices";
    // uv0 belongs to the piece itself and uv1 to its shape: a shape of 4 vertices needs at least 4
    // of each.
    if (CountOf(entry, "uv0", glm::vec2()) < vertices || CountOf(shape, "uv1", glm::vec2()) < vertices)
        return "has fewer texture coordinates than vertices";
    return std::nullopt;
}

} // namespace

JigsawPopup::JigsawPopup() = default;
JigsawPopup::~JigsawPopup() = default;

void JigsawPopup::Initialize() {
    BasePopup::Initialize();
    const Scene* owner = scene.Get();
    if (!owner || !owner->data) return;
    // Hides the member of the same name: below, scene is the data table.
    const Map& scene = *owner->data;
    jigsawType = HashtableExtensions::Get<std::string>(scene, "jigsaw_type", std::string());
    RegisterAsset(*this, GetAudioKey(scene.Find("pick_audio")), &JigsawPopup::pickAudio);
    RegisterAsset(*this, GetAudioKey(scene.Find("match_audio")), &JigsawPopup::matchAudio);
    RegisterAsset(*this, GetAudioKey(scene.Find("rotation_audio")), &JigsawPopup::rotationAudio);
    // A jigsaw_type of animals with 2 atlases loads jigsaw/animals/data, jigsaw/animals/0 and
    // jigsaw/animals/1.
    const std::string folder = "jigsaw/" + jigsawType + "/";
    // The callback holds a handle, not a bare pointer, so a load that ends after the popup is gone
    // does nothing.
    RegisterAsset<std::vector<std::uint8_t>>(*this, folder + "data",
                                             [self = Engine::Handle<JigsawPopup>(this)](const auto& bytes) {
                                                 if (JigsawPopup* popup = self.Get()) popup->ReadData(bytes);
                                             });
    const auto picture = HashtableExtensions::Get<std::string>(scene, "image", std::string());
    RegisterAsset(*this, picture.empty() ? std::nullopt : std::optional(picture), &JigsawPopup::image);
    const std::int32_t count = BookData::Integer(scene, "jigsaw_atlas_count", 0);
    // The count sizes a list, so it is checked before the cast to an unsigned type; when it is
    // refused, no atlas is requested.
    if (count < 0 || count > MAX_ATLASES) {
        Engine::Log::Warning("jigsaw {}: {} atlases cannot be loaded (0 to {})", jigsawType, count, MAX_ATLASES);
        return;
    }
    // Sized before the requests, so that each callback finds its slot whatever order the textures
    // arrive in.
    atlases.assign(static_cast<std::size_t>(count), nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
        RegisterAsset<Engine::Texture>(
            *this, folder + std::to_string(i),
            [self = Engine::Handle<JigsawPopup>(this), i](const std::shared_ptr<Engine::Texture>& texture) {
                if (JigsawPopup* popup = self.Get()) popup->atlases[static_cast<std::size_t>(i)] = texture;
            });
    }
}

void JigsawPopup::ReadData(const std::shared_ptr<std::vector<std::uint8_t>>& bytes) {
    // Cleared first, so that missing bytes, a failed decode or a root that is no table all leave
    // data null, which Playable reports.
    data = nullptr;
    if (!bytes) return;
    const DataTree::Decoded decoded = BOR::Decode(*bytes);
    const auto* table = decoded.Ok() ? decoded.value.If<DataTree::MapPtr>() : nullptr;
    if (table) data = *table;
}

bool JigsawPopup::Playable() const {
    if (!data) {
        Engine::Log::Warning("jigsaw {}: its data file is missing or holds no table; no board is shown", jigsawType);
        return false;
    }
    if (!IntegerOrMissing(*data, "atlas_count")) {
        Engine::Log::Warning("jigsaw {}: \"atlas_count\" is not a whole number; no board is shown", jigsawType);
        return false;
    }
    const std::int32_t atlasCount = BookData::Integer(*data, "atlas_count", 0);
    // The scene says how many atlases to load and the data how many it draws with: with 3 loaded,
    // data asking for 2 passes and data asking for 4 is refused, as PreparePlaying would read past
    // the list.
    if (atlasCount < 0 || atlasCount > static_cast<std::int32_t>(atlases.size())) {
        Engine::Log::Warning("jigsaw {}: the data asks for {} atlases and the scene loads {}; no board is shown",
                             jigsawType, atlasCount, atlases.size());
        return false;
    }
    const auto pieces = HashtableExtensions::Get<DataTree::ListPtr>(*data, "pieces", nullptr);
    // A missing list is no fault: the board then shows the picture without pieces.
    if (!pieces) return true;
    for (std::size_t i = 0; i < pieces->size(); ++i) {
        if (const auto fault = PieceFault(*pieces, i, atlasCount)) {
            Engine::Log::Warning("jigsaw {}: piece {} {}; no board is shown", jigsawType, i, *fault);
            return false;
        }
    }
    return true;
}

void JigsawPopup::PreparePlaying() {
    BasePopup::PreparePlaying();
    Scene* owner = scene.Get();
    Jigsaw::Jigsaw* board = BoardOf(owner);
    if (!board || !Playable()) return;
    // Materials stand in atlas order, because a piece's atlas number is its index here.
    atlasMaterials.clear();
    const auto count = static_cast<std::size_t>(BookData::Integer(*data, "atlas_count", 0));
    for (std::size_t i = 0; i < count; ++i) {
        auto& material = atlasMaterials.emplace_back(Engine::Material::Create(board->shader));
        material->SetMainTexture(atlases[i]);
        material->SetTexture(PICTURE_PROPERTY, image);
    }
    board->pickAudio = pickAudio;
    board->matchAudio = matchAudio;
    board->rotationAudio = rotationAudio;
    // The board may outlive this popup, so the win goes through a handle and is dropped when the
    // popup is gone.
    board->Create(*owner, image, *data, atlasMaterials, [self = Engine::Handle<JigsawPopup>(this)] {
        if (JigsawPopup* popup = self.Get()) popup->PopupComplete();
    });
    board->SetSortingOrder(owner->RendererSortingOrder());
    // Shown last, so that the short time in which the panel may narrow starts with the pieces
    // already in the row.
    board->GetObject().SetActive(true);
}

void JigsawPopup::StopPlaying() {
    BasePopup::StopPlaying();
    if (Jigsaw::Jigsaw* board = BoardOf(scene.Get())) {
        // Hiding an active board already runs Release through OnDisable, so Release has to bear
        // being called twice.
        board->GetObject().SetActive(false);
        board->Release();
    }
}

void JigsawPopup::UpdateRenderOrder(int sortingOrder) {
    BasePopup::UpdateRenderOrder(sortingOrder);
    // This orders the board's root canvas alone; picture, panel and board area follow the two
    // render orders of OnEnable.
    if (Jigsaw::Jigsaw* board = BoardOf(scene.Get())) board->SetSortingOrder(sortingOrder);
}

void JigsawPopup::OnEnable() {
    RenderOrderManager* orders = OrdersOf(scene.Get());
    if (!orders) return;
    const Engine::Handle<JigsawPopup> self(this);
    // The board is looked up on each call rather than captured, as the popup or the board may be
    // gone by then.
    renderOrder5 = std::make_unique<RenderOrder>(BACK_RENDER_ORDER, [self](int order) {
        const JigsawPopup* popup = self.Get();
        const Jigsaw::Jigsaw* board = popup ? BoardOf(popup->scene.Get()) : nullptr;
        if (Engine::UI::Canvas* canvas = board ? board->ImageCanvas() : nullptr) canvas->SetSortingOrder(order);
    });
    renderOrder10 = std::make_unique<RenderOrder>(FRONT_RENDER_ORDER, [self](int order) {
        const JigsawPopup* popup = self.Get();
        const Jigsaw::Jigsaw* board = popup ? BoardOf(popup->scene.Get()) : nullptr;
        if (!board) return;
        if (Engine::UI::Canvas* canvas = board->PanelCanvas()) canvas->SetSortingOrder(order);
        if (Engine::UI::Canvas* canvas = board->BoardCanvas()) canvas->SetSortingOrder(order);
    });
    orders->Register(*renderOrder5);
    orders->Register(*renderOrder10);
}

void JigsawPopup::OnDisable() {
    if (RenderOrderManager* orders = OrdersOf(scene.Get())) {
        // Unregistered before they are destroyed, since the manager was given references to these
        // objects.
        orders->UnRegister(renderOrder5.get());
        orders->UnRegister(renderOrder10.get());
    }
    renderOrder5.reset();
    renderOrder10.reset();
}

} // namespace BookPlayer::Popups
