#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

namespace Engine {

class Texture;

// Pictures of about one size gathered onto shared textures, so that the many drawn side by side draw from one
// texture and merge into one draw. A sheet is a square texture cut into equal cells; a picture that fits a cell is
// copied into a free one on the GPU, with a rim of one texel repeating its edge, so that bilinear sampling at its
// border never reads its neighbour. Drawn sheets are render textures, whose cells are reserved for a camera to draw
// a picture into in place, rim and all. A cell is held by what Place or Reserve gave; when its last holder lets go the
// cell is free for the next picture, and a sheet of which no cell is held goes, unless the sheets keep one empty:
// then the first sheet to empty stays for the next picture, so that pictures coming and going one by one do not make
// a texture each time, until DropEmpty, and a sheet that empties while one is kept goes. A held cell keeps its sheet,
// the sheets gone or not.
class TextureSheets {
public:
    // One picture's place: the sheet that holds it and where, in texture coordinates, with its size in texels and
    // the texel of its lower left corner.
    struct Cell {
        std::shared_ptr<Texture> sheet;
        glm::vec2 uvMin{0.0F};
        glm::vec2 uvSize{1.0F};
        glm::ivec2 pixels{0};
        glm::ivec2 corner{0};
    };

    enum class Kind : std::uint8_t {
        // Plain textures, filled by Place.
        Copied,
        // Render textures without depth, drawn into by cameras (or filled by Place).
        Drawn,
    };

    // The rim of each cell, in texels, on every side.
    static constexpr int RIM = 1;
    // The side of a sheet, unless a cell asks for more (or the driver allows less).
    static constexpr int SHEET_SIDE = 1024;
    // A sheet holds at least this many cells, as far as the driver's largest texture allows.
    static constexpr int LEAST_CELLS = 16;

    // Cells of `cellSize` texels at most; a side below 1 counts as 1. Sheets grow from SHEET_SIDE until they hold
    // `leastCells` of them.
    explicit TextureSheets(glm::ivec2 cellSize, int leastCells = LEAST_CELLS, Kind kind = Kind::Copied);
    // Whether a sheet left with no cell held stays for the next picture (one at most); off at first.
    void KeepOneEmpty(bool keep);
    ~TextureSheets();
    TextureSheets(const TextureSheets&) = delete;
    TextureSheets& operator=(const TextureSheets&) = delete;

    // A copy of the picture on a sheet; nothing when it is larger than a cell, not RGBA8, or no context can copy it.
    [[nodiscard]] std::shared_ptr<const Cell> Place(Texture& picture);
    // A free cell for a picture of `size` texels, whose contents (rim included) are left to the caller; nothing when
    // it is larger than a cell.
    [[nodiscard]] std::shared_ptr<const Cell> Reserve(glm::ivec2 size);
    // Lets go of the sheet kept empty, if one is.
    void DropEmpty();

    [[nodiscard]] glm::ivec2 CellSize() const;
    // The side of each sheet, and how many cells it has.
    [[nodiscard]] int SheetSide() const;
    [[nodiscard]] int CellsPerSheet() const;
    // Sheets alive (each one texture, one kept empty among them), and cells held on them.
    [[nodiscard]] std::size_t SheetCount() const;
    [[nodiscard]] std::size_t HeldCells() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace Engine
