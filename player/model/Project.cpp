/*
 * Builds the book from its data map and answers which scenes count as pages. Initialize creates
 * the scenes in data order, and each scene enters its actions in the shared reference map while it
 * is built; the page list follows, then the actions are prepared, and last the 3D book's pictures
 * are requested. UpdatePages can run again whenever the locale, reading mode or rating changes,
 * since it rebuilds the list from the scenes and passes it on to the 3D book, the HUD and the
 * reading state.
 */
#include "player/model/Project.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/BaseAction.h"
#include "player/assets/AssetsManager.h"
#include "player/book3d/Book.h"
#include "player/components/PagesPanelComponent.h"
#include "player/model/Node.h"
#include "player/model/Scene.h"

#include <array>
#include <utility>

namespace BookPlayer {

// Null also when the id belongs to a scene or an action, or when the node's handle no longer
// resolves.
Node* Project::ReferencedNode(std::int32_t referenceId) const {
    const auto found = references.find(referenceId);
    if (found == references.end()) return nullptr;
    BaseBehaviour* object = found->second.object.Get();
    return object ? object->AsNode() : nullptr;
}

std::shared_ptr<Actions::BaseAction> Project::ReferencedAction(std::int32_t referenceId) const {
    const auto found = references.find(referenceId);
    return found == references.end() ? nullptr : found->second.action;
}

void Project::Initialize() {
    project = this;
    if (!data) return;
    uuid = HashtableExtensions::Get<std::string>(*data, "uuid", std::string());
    const std::string kind = HashtableExtensions::Get<std::string>(*data, "type", std::string());
    // Anything but exactly "3d", a missing type included, makes a 2D book.
    type = kind == "3d" ? ProjectType::ThreeD : ProjectType::TwoD;
    augmented_ = HashtableExtensions::Get<bool>(*data, "augmented", false);

    if (auto entries = HashtableExtensions::Get<DataTree::ListPtr>(*data, "scenes", nullptr)) CreateScenes(*entries);
    UpdatePages();
    // Only now does every id of the book exist, so that targets in other scenes resolve.
    for (const auto& each : scenes) {
        if (!each) continue;
        // Only top-level actions are called from here; nested ones hang in their parent's own
        // list.
        for (const auto& action : each->actions)
            action->Prepare();
    }
    RegisterBookSettings();
}

// The 3D book's surroundings, named by the book's settings; each takes its default until its picture arrives.
void Project::RegisterBookSettings() {
    // The data is dereferenced unchecked because Initialize has already returned when there is
    // none. It has also read the type by now, which the next test needs.
    const auto settings = HashtableExtensions::Get<DataTree::MapPtr>(*data, "settings", nullptr);
    if (!settings || type != ProjectType::ThreeD) return;
    Player* owner = player.Get();
    AssetsManager* assets = owner ? owner->assetsManager.Get() : nullptr;
    if (!assets) return;
    using Setter = void (FlipBook::Book::*)(const std::shared_ptr<Engine::Texture>&);
    static constexpr std::array<std::pair<std::string_view, Setter>, 9> SETTINGS{{
        {"cover-front", &FlipBook::Book::SetCoverLeft},
        {"cover-back", &FlipBook::Book::SetCoverRight},
        {"cover-inside-left", &FlipBook::Book::SetCoverInsideLeft},
        {"cover-inside-right", &FlipBook::Book::SetCoverInsideRight},
        {"cover-binding", &FlipBook::Book::SetCoverBinding},
        {"cover-page-side", &FlipBook::Book::SetPageSide},
        {"background", &FlipBook::Book::SetBackground},
        {"table", &FlipBook::Book::SetTable},
        {"floor", &FlipBook::Book::SetFloor},
    }};
    // The callbacks keep a handle and look the player and its book up on arrival, since a picture
    // may come after either is gone.
    const Engine::Handle<Player> host(owner);
    for (const auto& [name, setter] : SETTINGS) {
        const auto key = SettingKey(settings->Find(name));
        if (!key) continue;
        assets->Register<Engine::Texture>(*this, *key, [host, setter](const std::shared_ptr<Engine::Texture>& texture) {
            const Player* shown = host.Get();
            FlipBook::Book* book = shown ? shown->flipBook.Get() : nullptr;
            // A freed picture goes with the book; it needs no default back.
            if (book && texture) (book->*setter)(texture);
        });
    }
}

// Tries a plain string, then the entry of the player's locale, then "default". An empty locale
// entry counts as missing: with locale "de", a map of "de" to an empty string and "default" to
// "cover" gives "cover". A plain string or a default is returned even when empty.
std::optional<std::string> Project::SettingKey(const DataTree::Value* value) const {
    if (!value) return std::nullopt;
    if (const auto* text = value->If<std::string>()) return *text;
    const auto* table = value->If<DataTree::MapPtr>();
    if (!table || !*table) return std::nullopt;
    const Player* owner = player.Get();
    if (owner) {
        if (const auto* local = (*table)->Find(owner->locale)) {
            if (const auto* text = local->If<std::string>(); text && !text->empty()) return *text;
        }
    }
    if (const auto* fallback = (*table)->Find("default")) {
        if (const auto* text = fallback->If<std::string>()) return *text;
    }
    return std::nullopt;
}

void Project::CreateScenes(const DataTree::List& entries) {
    scenes.reserve(entries.size());
    children.reserve(entries.size());
    const Player* owner = player.Get();
    for (const auto& entry : entries) {
        const DataTree::MapPtr* table = entry.If<DataTree::MapPtr>();
        if (!table || !*table) {
            Engine::Log::Warning("Skipping a scene entry of kind {}", DataTree::KindName(entry.GetKind()));
            continue;
        }
        Scene& made = CreateChild<Scene>(*table);
        scenes.emplace_back(&made);
        children.emplace_back(&made);
        // Scenes of other locales are still built and listed, but cannot become a special scene.
        // When several scenes of one kind fit the locale, the last in data order wins.
        if (!owner || made.ShownInLocale(owner->locale)) {
            if (made.type == Scene::Type::HUDPopup) hudPopupScene = &made;
            if (made.type == Scene::Type::HUD) hudScene = &made;
            if (made.type == Scene::Type::MainMenu) mainMenuScene = &made;
        }
        // Numbering needs the finished node tree, which CreateChild has built by now.
        made.UpdateHierarchyOrder();
    }
}

// Without a player only unfiltered scenes pass. Without a store binding neither rating filter
// does, so both the "before" and the "after" scene stay out.
bool Project::PassesFilter(const Scene& candidate) const {
    const Player* owner = player.Get();
    const PlayerStoreBinding* binding = owner ? owner->playerStoreBinding.Get() : nullptr;
    switch (candidate.filter) {
    case Scene::Filter::All:
        return true;
    case Scene::Filter::ReadToMe:
        return owner && !owner->readMyself;
    case Scene::Filter::ReadMySelf:
        return owner && owner->readMyself;
    case Scene::Filter::RateBefore:
        return binding && !binding->IsRated();
    case Scene::Filter::RateAfter:
        return binding && binding->IsRated();
    }
    return false;
}

void Project::UpdatePages() {
    Player* owner = player.Get();
    // The list is rebuilt from nothing, so calling this repeatedly adds no duplicates. Everything
    // told further down reads the new list, hence the notifications come after the loop.
    pages.clear();
    for (const auto& candidate : scenes) {
        if (!candidate || !candidate->isEnabled || !candidate->IsPage()) continue;
        if (owner && !candidate->ShownInLocale(owner->locale)) continue;
        if (!PassesFilter(*candidate)) continue;
        pages.push_back(candidate);
    }
    if (!owner) return;
    if (FlipBook::Book* book = owner->flipBook.Get()) book->UpdatePages();
    // A panel that is open now would keep showing the thumbnails of the old page list.
    std::vector<Components::PagesPanelComponent*> panels;
    owner->GetObject().GetBehavioursInChildren(panels, true);
    for (Components::PagesPanelComponent* panel : panels)
        panel->updateRequired = true;
    owner->UpdateHudState();
    if (owner->state) {
        // A new array each time, so one stored earlier is never altered in place.
        auto ids = std::make_shared<DataTree::Array<std::int32_t>>();
        ids->reserve(pages.size());
        for (const auto& page : pages)
            ids->push_back(page->id);
        owner->state->Set("pages", ids);
    }
}

} // namespace BookPlayer
