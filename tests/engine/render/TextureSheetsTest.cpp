#include "engine/render/TextureSheets.h"

#include "RenderFixture.h"
#include "engine/render/Texture.h"

#include <vector>

namespace {

using Testing::PixelNear;
using Testing::RenderTest;

// A picture whose every texel tells where it is and which picture it belongs to; uploaded, or with its pixels
// still waiting for their upload.
std::shared_ptr<Engine::Texture> Marked(int width, int height, std::uint8_t mark, bool uploaded = true) {
    Engine::Image image(width, height, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(40 * y), mark, 255});
    auto texture = Engine::Texture::FromImage(image);
    if (uploaded) texture->Apply(false);
    return texture;
}

std::shared_ptr<Engine::Texture> Solid(glm::ivec2 size, Engine::Color32 color) {
    Engine::Image image(size.x, size.y, 4);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            image.SetPixel(x, y, color);
    auto texture = Engine::Texture::FromImage(image);
    texture->Apply(false);
    return texture;
}

struct CopyCase {
    glm::ivec2 size;
    glm::ivec2 at;
    int rim;
};

// Copied at any offset, with a rim of any width, a picture lands clipped to the texture: each texel within the rim's
// reach repeats the picture's nearest one, and every other texel keeps what it held, whether the picture lies inside,
// across an edge or a corner, wholly outside, or is smaller than its rim; from the GPU, or from pixels that wait for
// their upload.
TEST_F(RenderTest, ACopyIsClippedToTheTextureAtAnyOffsetAndRim) {
    constexpr glm::ivec2 SHEET{9, 7};
    const Engine::Color32 background{10, 20, 30, 255};
    const std::vector<CopyCase> cases{
        {{3, 2}, {2, 2}, 1},    {{3, 2}, {0, 0}, 1},  {{3, 2}, {6, 5}, 1},  {{3, 2}, {-2, -1}, 1}, {{4, 3}, {7, 6}, 2},
        {{1, 1}, {0, 6}, 3},    {{1, 1}, {4, 3}, 4},  {{2, 2}, {-5, 2}, 3}, {{3, 2}, {9, 7}, 1},   {{3, 2}, {-4, 0}, 1},
        {{12, 9}, {-1, -1}, 1}, {{5, 4}, {3, -3}, 0}, {{2, 1}, {8, 0}, 2}};
    for (const bool uploaded : {true, false})
        for (const CopyCase& copy : cases) {
            SCOPED_TRACE(testing::Message() << copy.size.x << "x" << copy.size.y << " at " << copy.at.x << ","
                                            << copy.at.y << " rim " << copy.rim << (uploaded ? "" : ", not uploaded"));
            const auto sheet = Solid(SHEET, background);
            ASSERT_EQ(sheet->Width(), SHEET.x);
            const auto picture = Marked(copy.size.x, copy.size.y, 77, uploaded);
            ASSERT_TRUE(sheet->CopyFrom(*picture, copy.at, copy.rim));
            const Engine::Image copied = sheet->ReadPixels().value_or(Engine::Image{});
            ASSERT_EQ(copied.Width(), SHEET.x);
            for (int y = 0; y < SHEET.y; ++y) {
                for (int x = 0; x < SHEET.x; ++x) {
                    const glm::ivec2 from = glm::ivec2(x, y) - copy.at;
                    const bool reached = from.x >= -copy.rim && from.y >= -copy.rim &&
                                         from.x < copy.size.x + copy.rim && from.y < copy.size.y + copy.rim;
                    const glm::ivec2 nearest = glm::clamp(from, glm::ivec2(0), copy.size - 1);
                    const Engine::Color32 expected =
                        reached ? Engine::Color32{static_cast<std::uint8_t>(40 * nearest.x),
                                                  static_cast<std::uint8_t>(40 * nearest.y), 77, 255}
                                : background;
                    EXPECT_TRUE(PixelNear(copied, x, y, expected, 0)) << x << ", " << y;
                }
            }
        }
}

glm::ivec2 Origin(const Engine::TextureSheets::Cell& cell) {
    return glm::ivec2(glm::round(cell.uvMin * static_cast<float>(cell.sheet->Width())));
}

// Each picture is copied whole into its own cell, with its outermost texels repeated once round it, and the cell's
// coordinates name exactly those texels; two pictures never share a texel.
TEST_F(RenderTest, PicturesGoOnOneSheetEachWithARimOfItsOwnEdge) {
    Engine::TextureSheets sheets({4, 3});
    const auto first = sheets.Place(*Marked(3, 2, 100));
    const auto second = sheets.Place(*Marked(4, 3, 200));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sheet, second->sheet);
    EXPECT_EQ(sheets.SheetCount(), 1U);
    EXPECT_EQ(sheets.HeldCells(), 2U);
    EXPECT_EQ(first->pixels, glm::ivec2(3, 2));
    EXPECT_EQ(first->uvSize * static_cast<float>(first->sheet->Width()), glm::vec2(3, 2));
    const Engine::Image sheet = first->sheet->ReadPixels().value_or(Engine::Image{});
    ASSERT_EQ(sheet.Width(), sheets.SheetSide());
    for (const auto& [cell, mark] : {std::pair{first, 100}, std::pair{second, 200}}) {
        SCOPED_TRACE(mark);
        const glm::ivec2 at = Origin(*cell);
        const glm::ivec2 size = cell->pixels;
        for (int y = -1; y <= size.y; ++y) {
            for (int x = -1; x <= size.x; ++x) {
                // A rim texel repeats the nearest texel of the picture.
                const int inX = std::clamp(x, 0, size.x - 1);
                const int inY = std::clamp(y, 0, size.y - 1);
                const Engine::Color32 expected{static_cast<std::uint8_t>(40 * inX), static_cast<std::uint8_t>(40 * inY),
                                               static_cast<std::uint8_t>(mark), 255};
                EXPECT_TRUE(PixelNear(sheet, at.x + x, at.y + y, expected, 0)) << x << ", " << y;
            }
        }
    }
}

// Drawn larger than it is, with bilinear sampling, a picture beside another on its sheet shows its own colour right
// to the edges of what it covers.
TEST_F(RenderTest, APictureOnASheetDrawsNoneOfItsNeighbour) {
    Engine::TextureSheets sheets({8, 8});
    std::vector<std::shared_ptr<const Engine::TextureSheets::Cell>> cells;
    for (const Engine::Color32 color : {Testing::GREEN, Testing::RED, Testing::BLUE})
        cells.push_back(sheets.Place(*Solid({8, 8}, color)));
    ASSERT_TRUE(cells[1]);
    const auto& red = *cells[1];
    auto mesh = Engine::Mesh::Create();
    const glm::vec3 vertices[] = {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}};
    const glm::vec2 low = red.uvMin;
    const glm::vec2 high = red.uvMin + red.uvSize;
    const glm::vec2 uv[] = {low, {low.x, high.y}, high, {high.x, low.y}};
    const std::uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(vertices);
    mesh->SetUV(0, uv);
    mesh->SetIndices(indices);
    mesh->RecalculateBounds();
    auto material = Unlit();
    material->SetMainTexture(red.sheet);
    const Engine::DrawItem items[] = {Item(mesh, material)};
    renderer->Render(Ortho(), items);
    const Engine::Image screen = Screen();
    constexpr int LAST = Testing::SCREEN_SIZE - 1;
    for (const glm::ivec2 at : {glm::ivec2(0, 32), glm::ivec2(LAST, 32), glm::ivec2(32, 0), glm::ivec2(32, LAST),
                                glm::ivec2(0, 0), glm::ivec2(LAST, LAST)})
        EXPECT_TRUE(PixelNear(screen, at.x, at.y, Testing::RED)) << at.x << ", " << at.y;
}

// A cell let go is the next picture's, a full sheet makes another, and a sheet none of whose cells is held goes with
// its texture, unless the sheets keep one empty (one at most, until let go); a cell held keeps its sheet after the
// sheets are gone.
TEST_F(RenderTest, CellsComeBackAndSheetsGoWhenNoneIsHeld) {
    const int texturesBefore = Engine::Texture::LiveCount();
    auto sheets = std::make_unique<Engine::TextureSheets>(glm::ivec2(200, 200));
    ASSERT_GE(sheets->CellsPerSheet(), Engine::TextureSheets::LEAST_CELLS);
    const auto dot = Marked(1, 1, 9);
    std::vector<std::shared_ptr<const Engine::TextureSheets::Cell>> cells(
        static_cast<std::size_t>(sheets->CellsPerSheet()));
    for (auto& cell : cells)
        cell = sheets->Place(*dot);
    EXPECT_EQ(sheets->SheetCount(), 1U);
    const glm::vec2 second = cells[1]->uvMin;
    cells[1].reset();
    EXPECT_EQ(sheets->HeldCells(), static_cast<std::size_t>(sheets->CellsPerSheet() - 1));
    cells[1] = sheets->Place(*dot);
    EXPECT_EQ(cells[1]->uvMin, second) << "the free cell is taken again";
    cells.push_back(sheets->Place(*dot));
    EXPECT_EQ(sheets->SheetCount(), 2U);
    EXPECT_NE(cells.back()->sheet, cells.front()->sheet);

    const auto kept = cells.front();
    cells.pop_back();
    EXPECT_EQ(sheets->SheetCount(), 1U) << "the second sheet went with its only cell";
    sheets->KeepOneEmpty(true);
    cells.push_back(sheets->Place(*dot));
    cells.clear();
    EXPECT_EQ(sheets->SheetCount(), 2U) << "kept, the second sheet stays once emptied";
    cells.push_back(sheets->Place(*dot));
    EXPECT_EQ(cells.back()->sheet, kept->sheet) << "a sheet in use fills first";
    cells.clear();
    sheets->DropEmpty();
    EXPECT_EQ(sheets->SheetCount(), 1U) << "the empty sheet goes once let go";

    // One cell a sheet: of two sheets emptied, the second goes.
    {
        Engine::TextureSheets large(glm::ivec2(600, 600), 1);
        large.KeepOneEmpty(true);
        ASSERT_EQ(large.CellsPerSheet(), 1);
        auto first = large.Place(*dot);
        auto other = large.Place(*dot);
        EXPECT_EQ(large.SheetCount(), 2U);
        first.reset();
        EXPECT_EQ(large.SheetCount(), 2U);
        other.reset();
        EXPECT_EQ(large.SheetCount(), 1U);
    }
    sheets.reset();
    const Engine::Image pixels = kept->sheet->ReadPixels().value_or(Engine::Image{});
    ASSERT_EQ(pixels.Width(), kept->sheet->Width());
    EXPECT_TRUE(PixelNear(pixels, Origin(*kept).x, Origin(*kept).y, {0, 0, 9, 255}, 0));
    EXPECT_EQ(Engine::Texture::LiveCount(), texturesBefore + 2) << "the dot and the kept cell's sheet";
}

// Pictures that do not fit a cell, or are not RGBA, stay off the sheets.
TEST_F(RenderTest, PicturesThatDoNotFitACellAreRefused) {
    Engine::TextureSheets sheets({16, 12});
    auto mask = Engine::Texture::Create(8, 8, Engine::TextureFormat::Alpha8);
    mask->Apply(false);
    const std::shared_ptr<Engine::Texture> refused[] = {Marked(17, 12, 1), Marked(16, 13, 1), mask,
                                                        Engine::Texture::Create(0, 0)};
    for (const auto& picture : refused)
        EXPECT_EQ(sheets.Place(*picture), nullptr) << picture->Width() << " x " << picture->Height();
    EXPECT_EQ(sheets.SheetCount(), 0U);
    EXPECT_NE(sheets.Place(*Marked(16, 12, 1)), nullptr);
}

} // namespace
