#include "player/components/KaraokeComponent.h"

#include "engine/render/Material.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/components/AudioComponent.h"
#include "player/components/MeshComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <array>
#include <utility>

namespace BookPlayer::Components {
namespace {

using DataTree::Map;
using DataTree::MapPtr;
using DataTree::Value;

// The 3D book's two page materials of a read page, made on first use. They come with the 3D book; a read page
// shown without one has none, and its highlight is drawn nowhere.
std::array<Engine::Material*, 2> PageMaterials(Scene& page) {
    return {page.LeftPage().get(), page.RightPage().get()};
}

// A read page draws its words on the book's pages. So does a pop-up page, whose figures stand on a page that
// carries the words picture too: its narrated text is a node without a mesh of its own.
bool WritesPages(const Scene& page, const Node& owner) {
    return page.type == Scene::Type::ReadPage || (page.type == Scene::Type::Scene3D && !owner.meshComponent);
}

// Whether the node's data asks for a component of that key; read pages number karaoke texts and buttons together.
bool Asks(const Node& node, std::string_view key) {
    if (!node.data) return false;
    const auto table = HashtableExtensions::Get<MapPtr>(*node.data, "components", nullptr);
    const Value* entry = table ? table->Find(key) : nullptr;
    return entry && !entry->IsNull();
}

void Write(Engine::Material& material, Engine::Color highlight, float from, float to) {
    material.EnableKeyword(KaraokeComponent::KEYWORD);
    material.SetColor(KaraokeComponent::HIGHLIGHT_COLOR, highlight);
    material.SetFloat(KaraokeComponent::FROM, from);
    material.SetFloat(KaraokeComponent::TO, to);
}

} // namespace

void KaraokeComponent::Initialize(const MapPtr& data) {
    items_.reset();
    if (!data) return;
    const auto color =
        HashtableExtensions::Get<DataTree::Color32>(*data, "highlight_color", DataTree::Color32{255, 255, 255, 255});
    highlightColor_ = {color.r, color.g, color.b, 255};
    // The word times stay in the data: a copy of the node reads them again.
    ReadTimings(data->Find("timings"));
}

void KaraokeComponent::ReadTimings(const Value* timings) {
    if (!timings) return;
    DataTree::ListPtr list;
    if (const auto* direct = timings->If<DataTree::ListPtr>()) {
        list = *direct;
    } else if (const auto* byLocale = timings->If<MapPtr>(); byLocale && *byLocale) {
        const Node* owner = node.Get();
        const Player* host = owner ? owner->player.Get() : nullptr;
        if (host) list = HashtableExtensions::Get<DataTree::ListPtr>(**byLocale, host->locale, nullptr);
        if (!list) list = HashtableExtensions::Get<DataTree::ListPtr>(**byLocale, "default", nullptr);
    }
    if (!list) return;
    items_.emplace();
    items_->reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        // An entry that is not a map keeps its place in the numbering and is never current.
        const auto* entry = (*list)[i].If<MapPtr>();
        const Map empty;
        const Map& timing = entry && *entry ? **entry : empty;
        items_->push_back({static_cast<int>(i), HashtableExtensions::GetFloat(timing, "from", 0.0f),
                           HashtableExtensions::GetFloat(timing, "to", 0.0f)});
    }
}

void KaraokeComponent::Reset() {
    BaseComponent::Reset();
    isPlaying_ = false;
    currentItem_.reset();
    onComplete = nullptr;
    UpdateMaterial(0.0f, 0.0f);
}

void KaraokeComponent::OnDisable() {
    isPlaying_ = false;
}

void KaraokeComponent::LateUpdate() {
    const Node* owner = node.Get();
    const AudioComponent* audio = owner ? owner->audioComponent.Get() : nullptr;
    const Scene* ownScene = owner ? owner->scene.Get() : nullptr;
    if (!items_ || !audio || (ownScene && ownScene->IsPaused())) return;

    const bool playing = audio->IsPlaying();
    if (playing != isPlaying_) {
        isPlaying_ = playing;
        if (!playing) {
            // A read word is no longer marked once the voice has stopped; a filled text stays filled as read.
            if (highlightType == HighlightType::Word) ClearHighlight();
            if (const auto done = std::exchange(onComplete, nullptr)) done();
        }
        return;
    }
    if (!playing) return;
    // A voice switched off pauses its narration: the words it no longer reads are not marked, and the highlight
    // comes back with the voice.
    if (audio->IsPaused()) {
        ClearHighlight();
        return;
    }

    const float t = audio->GetTime();
    const std::vector<Item>& words = *items_;
    if (currentItem_) {
        const Item& current = words[*currentItem_];
        if (current.from <= t && t < current.to) return;
    }
    currentItem_.reset();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].from <= t && t < words[i].to) {
            currentItem_ = i;
            break;
        }
    }
    if (currentItem_) {
        const auto index = static_cast<float>(words[*currentItem_].index);
        if (highlightType == HighlightType::Fill) {
            UpdateMaterial(0.0f, index + 1.0f);
        } else {
            UpdateMaterial(index, index + 1.0f);
        }
    } else if (highlightType == HighlightType::Word && (from_ != -1.0f || to_ != 0.0f)) {
        // Between words no word shows; the filled range stays as it was.
        UpdateMaterial(-1.0f, 0.0f);
    }
}

void KaraokeComponent::ClearHighlight() {
    currentItem_.reset();
    if (from_ != 0.0f || to_ != 0.0f) UpdateMaterial(0.0f, 0.0f);
}

void KaraokeComponent::NumberRegion(const Scene& page) {
    if (karaokeIndex_ >= 0) return;
    int region = 1;
    for (const auto& child : page.children) {
        const Node* top = child ? child->AsNode() : nullptr;
        if (!top) continue;
        if (top == node.Get()) break;
        region += (Asks(*top, "karaoke") ? 1 : 0) + (Asks(*top, "button") ? 1 : 0);
    }
    karaokeIndex_ = region;
}

void KaraokeComponent::UpdateMaterial(float from, float to) {
    from_ = from;
    to_ = to;
    Node* owner = node.Get();
    if (!owner) return;
    const Engine::Color highlight{static_cast<float>(highlightColor_.r) / 255.0f,
                                  static_cast<float>(highlightColor_.g) / 255.0f,
                                  static_cast<float>(highlightColor_.b) / 255.0f, 1.0f};
    if (Scene* ownScene = owner->scene.Get(); ownScene && WritesPages(*ownScene, *owner)) {
        NumberRegion(*ownScene);
        for (Engine::Material* page : PageMaterials(*ownScene)) {
            if (!page) continue;
            Write(*page, highlight, from, to);
            page->SetFloat(INDEX, static_cast<float>(karaokeIndex_));
        }
        return;
    }
    MeshComponent* mesh = owner->meshComponent.Get();
    if (!mesh) return;
    const auto& clones = mesh->MaterialsClone();
    if (!clones) return;
    for (const auto& material : *clones) {
        if (material) Write(*material, highlight, from, to);
    }
}

} // namespace BookPlayer::Components
