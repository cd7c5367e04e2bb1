#include "engine/ui/CanvasBatcher.h"

#include "engine/render/CameraRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace {

// Items as the batcher sees them: unit quads placed and sized by their model matrices, in a few ways of drawing.
class Items {
public:
    Items() {
        const std::array<glm::vec3, 4> corners{
            {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}}};
        quad_->SetVertices(corners);
        const std::array<std::uint32_t, 6> triangles{0, 1, 2, 0, 2, 3};
        quad_->SetIndices(triangles);
        quad_->RecalculateBounds();
        for (std::size_t i = 0; i < states_.size(); ++i) {
            states_[i] = Engine::Material::Create(nullptr);
            states_[i]->SetFloat("_Kind", static_cast<float>(i));
        }
    }

    void Add(glm::vec2 centre, glm::vec2 size, int state, float tilt = 0) {
        glm::mat4 model = glm::translate(glm::mat4(1.0F), glm::vec3(centre, 0.0F));
        if (tilt != 0) model = glm::rotate(model, tilt, glm::vec3(1, 0, 0));
        model = glm::scale(model, glm::vec3(size, 1.0F));
        items_.push_back(Engine::DrawItem{quad_.get(), 0, states_.at(static_cast<std::size_t>(state)).get(), model});
    }

    std::vector<Engine::DrawItem>& List() { return items_; }

    // The position of each of the given items in the ordered list.
    [[nodiscard]] std::vector<std::size_t> PlacesOf(const std::vector<Engine::DrawItem>& given) const {
        std::vector<std::size_t> places(given.size());
        for (std::size_t i = 0; i < given.size(); ++i) {
            const auto at = std::ranges::find_if(items_, [&](const Engine::DrawItem& item) {
                return item.model == given[i].model && item.material == given[i].material;
            });
            places[i] = static_cast<std::size_t>(at - items_.begin());
        }
        return places;
    }

    [[nodiscard]] int Runs() const {
        int runs = 0;
        for (std::size_t i = 0; i < items_.size(); ++i)
            runs += i == 0 || items_[i].material != items_[i - 1].material ? 1 : 0;
        return runs;
    }

private:
    std::shared_ptr<Engine::Mesh> quad_ = Engine::Mesh::Create();
    std::array<std::shared_ptr<Engine::Material>, 3> states_;
    std::vector<Engine::DrawItem> items_;
};

// What the picture needs: whatever overlaps stays in the order it was given.
void ExpectOverlapsKeepTheirOrder(const std::vector<Engine::DrawItem>& given, const std::vector<std::size_t>& places,
                                  const std::vector<std::pair<glm::vec2, glm::vec2>>& rects) {
    for (std::size_t i = 0; i < given.size(); ++i)
        for (std::size_t j = i + 1; j < given.size(); ++j) {
            const auto& [minA, maxA] = rects[i];
            const auto& [minB, maxB] = rects[j];
            const bool overlap = !(maxA.x < minB.x || minA.x > maxB.x || maxA.y < minB.y || minA.y > maxB.y);
            if (overlap && given[i].material != given[j].material)
                ASSERT_LT(places[i], places[j]) << "items " << i << " and " << j << " overlap";
        }
}

TEST(CanvasBatcher, AShelfOfManyBooksDrawsInOneRunForEachKindOfPart) {
    Items items;
    // Two hundred books in rows of ten: each a glow, a cover over it and a badge over the cover's corner.
    for (int book = 0; book < 200; ++book) {
        const int row = book / 10;
        const glm::vec2 at(static_cast<float>(book % 10) * 30.0F, static_cast<float>(row) * 40.0F);
        items.Add(at, {24, 34}, 0);
        items.Add(at, {20, 30}, 1);
        items.Add(at + glm::vec2(8, 12), {6, 6}, 2);
    }
    Engine::UI::CanvasBatcher batcher;
    batcher.Order(items.List(), glm::mat4(1.0F));
    EXPECT_EQ(items.Runs(), 3);
    // The same again, once the shelf has moved: the batcher keeps nothing of the last frame that would matter.
    for (auto& item : items.List())
        item.model = glm::translate(glm::mat4(1.0F), glm::vec3(0, -75, 0)) * item.model;
    batcher.Order(items.List(), glm::mat4(1.0F));
    EXPECT_EQ(items.Runs(), 3);
}

TEST(CanvasBatcher, ItemsThatOverlapKeepTheirOrderWhereverAndHoweverLargeTheyAre) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-400.0F, 400.0F);
    std::uniform_real_distribution<float> small(1.0F, 60.0F);
    std::uniform_int_distribution<int> state(0, 2);
    for (int round = 0; round < 5; ++round) {
        Items items;
        std::vector<std::pair<glm::vec2, glm::vec2>> rects;
        const auto add = [&](glm::vec2 centre, glm::vec2 size, int kind, float tilt = 0) {
            items.Add(centre, size, kind, tilt);
            const glm::vec2 half = size * 0.5F + Engine::UI::CanvasBatcher::OVERLAP_MARGIN;
            rects.emplace_back(centre - half, centre + half);
        };
        for (int i = 0; i < 300; ++i) {
            const glm::vec2 centre(place(random), place(random));
            switch (i % 50) {
            case 7: // a backdrop over everything before it
                add(centre, {900, 900}, state(random));
                break;
            case 23: // tipped out of the canvas's plane: it may cover anything on screen
                add(centre, {10, 10}, state(random), 0.7F);
                rects.back() = {glm::vec2(-1e9F), glm::vec2(1e9F)};
                break;
            case 31: // a sliver that only touches its neighbour's edge
                add(centre, {0, small(random)}, state(random));
                break;
            default:
                add(centre, {small(random), small(random)}, state(random));
            }
        }
        const std::vector<Engine::DrawItem> given = items.List();
        Engine::UI::CanvasBatcher batcher;
        batcher.Order(items.List(), glm::mat4(1.0F));
        const std::vector<std::size_t> places = items.PlacesOf(given);
        ExpectOverlapsKeepTheirOrder(given, places, rects);
        std::vector<std::size_t> sorted = places;
        std::ranges::sort(sorted);
        EXPECT_TRUE(std::ranges::adjacent_find(sorted) == sorted.end()) << "every item drawn once";
    }
}

} // namespace
