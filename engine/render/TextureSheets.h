#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <memory>

namespace Engine {

class Texture;

// Pictures of about one size gathered onto shared textures, so that the many drawn side by side draw from one
// texture and merge into one draw. A sheet is a square texture cut into equal cells; a picture that fits a cell is
// copied into a free one on the GPU, with a rim of one texel repeating its edge, so that bilinear sampling at its
// border never reads its neighbour. A cell is held by what Place gave; when its last holder lets go the cell is free
// for the next picture, and a sheet of which no cell is held goes. A held cell keeps its sheet, the sheets gone or
// not.
class TextureSheets {
public:
    // One picture's place: the sheet that holds it and where, in texture coordinates, with its size in texels.
    struct Cell {
        std::shared_ptr<Texture> sheet;
        glm::vec2 uvMin{0.0F};
        glm::vec2 uvSize{1.0F};
        glm::ivec2 pixels{0};
    };

    // The rim of each cell, in texels, on every side.
    static constexpr int RIM = 1;
    // The side of a sheet, unless a cell asks for more (or the driver allows less).
    static constexpr int SHEET_SIDE = 1024;
    // A sheet holds at least this many cells, as far as the driver's largest texture allows.
    static constexpr int LEAST_CELLS = 16;

    // Cells of `cellSize` texels at most; a side below 1 counts as 1. Sheets grow from SHEET_SIDE until they hold
    // `leastCells` of them.
    explicit TextureSheets(glm::ivec2 cellSize, int leastCells = LEAST_CELLS);
    ~TextureSheets();
    TextureSheets(const TextureSheets&) = delete;
    TextureSheets& operator=(const TextureSheets&) = delete;

    // A copy of the picture on a sheet; nothing when it is larger than a cell, not RGBA8, or no context can copy it.
    [[nodiscard]] std::shared_ptr<const Cell> Place(Texture& picture);

    [[nodiscard]] glm::ivec2 CellSize() const;
    // The side of each sheet, and how many cells it has.
    [[nodiscard]] int SheetSide() const;
    [[nodiscard]] int CellsPerSheet() const;
    // Sheets alive (each one texture), and cells held on them.
    [[nodiscard]] std::size_t SheetCount() const;
    [[nodiscard]] std::size_t HeldCells() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace Engine
