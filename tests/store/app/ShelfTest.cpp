#include "ShelfFixture.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/Layout.h"
#include "foundation/layout/AnimatedGridLayoutGroup.h"
#include "store/app/orv/WindowBase.h"
#include "store/app/shelf/BookGlow.h"
#include "store/app/shelf/BookStore.h"
#include "store/app/shelf/BookZel.h"
#include "store/app/shelf/BooksZel.h"
#include "store/app/shelf/CoversData.h"
#include "store/services/AssetsManager.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Testing {
namespace {

using BookStore::BooksZel;

int LiveChildren(const Engine::Object& parent) {
    return static_cast<int>(std::ranges::count_if(
        parent.Children(), [](const auto& child) { return child->ActiveSelf() && !child->IsDestroying(); }));
}

// The cells of the grid: its live children that it lays out (the layer of glows is not one).
int LiveCells(const Engine::Object& grid) {
    return static_cast<int>(std::ranges::count_if(grid.Children(), [](const auto& child) {
        return child->ActiveSelf() && !child->IsDestroying() &&
               !Engine::UI::Layout::IgnoresLayout(Engine::UI::RectTransform::Of(*child));
    }));
}

bool Near(Engine::Color32 a, Engine::Color32 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class ShelfTest : public ShelfFixture {};

struct RowCase {
    int books;
    int rows;
    bool endCell;
};

// Rows of five: a full last row gets the end cell, and the last row holds the owl. A language without books has
// no book list at all, and its shelf stays empty; white space typed into the search changes none of it.
TEST_F(ShelfTest, RowsEndCellAndOwlFollowTheBookCount) {
    const std::vector<RowCase> cases{{0, 0, false}, {1, 1, false}, {4, 1, false}, {5, 2, true},
                                     {6, 2, false}, {10, 3, true}, {12, 3, false}};
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.books);
        Serve(Books(row.books));
        StartAndWaitForShelf();
        BooksZel* shelf = scene.shelf.Get();
        ASSERT_NE(shelf, nullptr);
        const auto check = [&] {
            EXPECT_EQ(static_cast<int>(shelf->listBooks.size()), row.books);
            EXPECT_EQ(LiveChildren(*shelf->shelvesContainer), row.rows);
            EXPECT_EQ(LiveChildren(*shelf->shelvesContainerTop), row.rows);
            EXPECT_EQ(LiveCells(shelf->booksGridLayout->GetObject()), row.books + (row.endCell ? 1 : 0));
            EXPECT_EQ(Active("shelf-end"), row.endCell);
            if (row.rows > 0) {
                ASSERT_TRUE(shelf->owl);
                EXPECT_EQ(shelf->owl->Parent(), shelf->shelvesContainerTop->Children().back().get());
            } else {
                EXPECT_FALSE(shelf->owl);
            }
        };
        check();
        Tap("search-field");
        Platform().Inject(Engine::TextEvent{" "});
        Frames(2);
        SCOPED_TRACE("after a search");
        check();
        EXPECT_EQ(stopLoadingCalls, 1);
        Stop();
    }
}

// The covers come from the server in their "@2x" form, fade in and show on the shelf; the glow of a book never
// tapped pulses round it.
TEST_F(ShelfTest, CoversArriveOnceAndShowOnTheShelf) {
    std::vector<ShelfBook> books = Books(3);
    books[1].cover = Engine::Color32{40, 160, 60, 255};
    Serve(books);
    StartAndWaitForShelf();
    Seconds(0.5F);
    const auto* covers = BookStore::BookStore::Instance()->coversData.Get();
    EXPECT_EQ(covers->CachedCount(), 3U);
    for (const auto& item : scene.shelf->listBooks)
        EXPECT_FALSE(item->Destroyed()) << item->bookData()->key;
    const Engine::Image shot = Shot();
    // Screen pixels from the bottom left, as the frame's rows run.
    const glm::vec2 cover = CentreOf("cover-image-b1");
    EXPECT_GT(cover.y, CentreOf("book-b1").y) << "the cover sits above its title";
    EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(cover.x), static_cast<int>(cover.y)), {40, 160, 60, 255}));
    const glm::vec2 red = CentreOf("cover-image-b0");
    EXPECT_TRUE(Near(shot.Pixel(static_cast<int>(red.x), static_cast<int>(red.y)), {200, 40, 40, 255}));
    for (const auto& item : scene.shelf->listBooks) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->bookGlow);
        EXPECT_TRUE(item->bookGlow->IsAnimating());
    }
    SaveShot("shelf-covers");
}

// The search keeps the books whose titles hold the text trimmed of white space, Unicode's included, in any letter
// case, Cyrillic included, and reads ё and е as one letter either way.
TEST_F(ShelfTest, SearchFiltersByTitleInAnyCase) {
    Serve({{.key = "hedgehog", .title = "Ёжик в тумане"},
           {.key = "tree", .title = "Елка"},
           {.key = "cloud", .title = "Little Cloud"}});
    StartAndWaitForShelf();
    const auto shown = [] {
        std::vector<std::string> keys;
        for (const std::string key : {"hedgehog", "tree", "cloud"})
            if (Active("book-" + key)) keys.push_back(key);
        return keys;
    };
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{{"  ЁЖИК ", {"hedgehog"}},
                                  {"ежик", {"hedgehog"}},
                                  {"ЁЛКА", {"tree"}},
                                  {"cLoUd", {"cloud"}},
                                  // No-break, em, narrow no-break and ideographic spaces, a line separator.
                                  {"\u00A0ежик\u2003", {"hedgehog"}},
                                  {"\t\u202Fелка\u3000\u2028", {"tree"}},
                                  {"\u00A0", {"hedgehog", "tree", "cloud"}},
                                  {"", {"hedgehog", "tree", "cloud"}}};
    auto* field = scene.shelf->searchField.Get();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.text);
        field->SetText(each.text);
        Frames(1);
        EXPECT_EQ(shown(), each.keys);
    }
}

// Two changes of language 0.1 s apart clear the shelf twice and build it once, 0.2 s after the second; the shelf
// stays empty in between.
TEST_F(ShelfTest, LanguageChangesRebuildOnceAfterTheLast) {
    Serve(Books(3));
    StartAndWaitForShelf();
    auto& changed = BookStore::UserPreferences::Instance()->onLanguageChange;
    changed.Invoke();
    EXPECT_TRUE(scene.shelf->listBooks.empty());
    // A search between the clearing and the rebuild finds no rows to show.
    Tap("search-field");
    Platform().Inject(Engine::TextEvent{"К"});
    Frames(1);
    EXPECT_EQ(LiveChildren(*scene.shelf->shelvesContainer), 0);
    EXPECT_EQ(LiveChildren(*scene.shelf->shelvesContainerTop), 0);
    EXPECT_FALSE(scene.shelf->owl);
    Seconds(0.1F);
    changed.Invoke();
    Seconds(0.15F);
    EXPECT_TRUE(scene.shelf->listBooks.empty());
    Seconds(0.1F);
    EXPECT_EQ(scene.shelf->listBooks.size(), 3U);
    EXPECT_EQ(LiveCells(scene.shelf->booksGridLayout->GetObject()), 3);
}

} // namespace
} // namespace Testing
