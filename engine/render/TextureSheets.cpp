/*
 * Hands out cells of shared square textures and takes them back by itself. The constructor settles
 * the cell, sheet and grid sizes once; Reserve then picks a sheet, marks a free slot and returns a
 * pointer whose deleter gives the slot back through State::Free. Place is Reserve followed by a
 * GPU copy. The bookkeeping lives in a shared State that the deleters only watch, so a cell may
 * outlive the TextureSheets that gave it.
 */
#include "engine/render/TextureSheets.h"

#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstdint>
#include <glm/common.hpp>
#include <vector>

namespace Engine {

struct TextureSheets::State {
    struct Sheet {
        // Deleters name a sheet by this number, since erasing a sheet moves later ones in the
        // vector and would spoil an index or a pointer.
        std::uint64_t id = 0;
        std::shared_ptr<Texture> texture;
        // One flag per cell, row by row; heldCount must equal the number of flags set, as Reserve
        // trusts it to find room.
        std::vector<bool> held;
        int heldCount = 0;
    };

    glm::ivec2 cell{1};
    // A cell with its rim on both sides.
    glm::ivec2 pitch{1};
    int side = SHEET_SIDE;
    // Columns and rows of cells; zero when no cell fits the largest sheet, and then Reserve
    // refuses every size.
    glm::ivec2 grid{1};
    Kind kind = Kind::Copied;
    bool keepOneEmpty = false;
    std::vector<Sheet> sheets;
    std::uint64_t nextId = 1;

    [[nodiscard]] int Cells() const { return grid.x * grid.y; }

    void Free(std::uint64_t id, int index) {
        const auto sheet = std::ranges::find(sheets, id, &Sheet::id);
        if (sheet == sheets.end() || !sheet->held[static_cast<std::size_t>(index)]) return;
        sheet->held[static_cast<std::size_t>(index)] = false;
        if (--sheet->heldCount > 0) return;
        // Looks for a different empty sheet, since this one already counts 0 here. With one kept
        // already, this sheet goes.
        const bool another =
            std::ranges::any_of(sheets, [&](const Sheet& each) { return each.heldCount == 0 && each.id != id; });
        if (!keepOneEmpty || another) sheets.erase(sheet);
    }
};

TextureSheets::TextureSheets(glm::ivec2 cellSize, int leastCells, Kind kind) : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.kind = kind;
    state.cell = glm::max(cellSize, glm::ivec2(1));
    state.pitch = state.cell + (2 * RIM);
    const int largest = std::max(state.pitch.x, state.pitch.y);
    // The smallest power of two from SHEET_SIDE up that holds the least cells, as the driver allows.
    state.side = SHEET_SIDE;
    // For example, a 300 x 300 cell has a pitch of 302: a side of 1024 holds 3 x 3 = 9 cells,
    // fewer than 16, so the side doubles to 2048, which holds 6 x 6 = 36.
    while (state.side < Texture::MaxSide() && (state.side / state.pitch.x) * (state.side / state.pitch.y) < leastCells)
        state.side *= 2;
    // Doubling may overshoot a limit that is no power of two, and SHEET_SIDE itself may exceed it,
    // so the side is cut back here.
    state.side = std::max(std::min(state.side, Texture::MaxSide()), 1);
    state.grid = largest <= state.side ? glm::ivec2(state.side) / state.pitch : glm::ivec2(0);
}

TextureSheets::~TextureSheets() = default;

std::shared_ptr<const TextureSheets::Cell> TextureSheets::Place(Texture& picture) {
    if (picture.Format() != TextureFormat::Rgba8) return nullptr;
    std::shared_ptr<const Cell> cell = Reserve({picture.Width(), picture.Height()});
    if (!cell) return nullptr;
    if (!cell->sheet->CopyFrom(picture, cell->corner, RIM)) {
        // The copy fails only without a context, where no sheet is worth keeping.
        cell.reset();
        // Must follow the reset: only then is the slot free, and a sheet that Free kept as the
        // empty one can be dropped.
        DropEmpty();
        return nullptr;
    }
    // A sheet samples as what it holds.
    cell->sheet->SetFilter(picture.Filter());
    return cell;
}

std::shared_ptr<const TextureSheets::Cell> TextureSheets::Reserve(glm::ivec2 size) {
    State& state = *state_;
    if (state.Cells() == 0 || size.x < 1 || size.y < 1 || size.x > state.cell.x || size.y > state.cell.y)
        return nullptr;
    // Sheets in use first, so that the one kept empty stays so while they have room.
    auto sheet = std::ranges::find_if(
        state.sheets, [&](const State::Sheet& each) { return each.heldCount > 0 && each.heldCount < state.Cells(); });
    if (sheet == state.sheets.end())
        sheet = std::ranges::find_if(state.sheets, [](const State::Sheet& each) { return each.heldCount == 0; });
    if (sheet == state.sheets.end()) {
        std::shared_ptr<Texture> texture = state.kind == Kind::Drawn
                                               ? RenderTexture::Create(state.side, state.side, false)
                                               : Texture::Create(state.side, state.side);
        state.sheets.push_back({.id = state.nextId++,
                                .texture = std::move(texture),
                                .held = std::vector<bool>(static_cast<std::size_t>(state.Cells()), false)});
        sheet = std::prev(state.sheets.end());
    }
    // A free flag is sure to be found, as the sheet chosen has fewer cells held than it has. With
    // 3 columns and a pitch of 302, index 5 is column 2, row 1, so the corner lies at (605, 303),
    // past the rim.
    const auto index = static_cast<int>(std::ranges::find(sheet->held, false) - sheet->held.begin());
    const glm::ivec2 at = (glm::ivec2(index % state.grid.x, index / state.grid.x) * state.pitch) + RIM;
    sheet->held[static_cast<std::size_t>(index)] = true;
    ++sheet->heldCount;
    const auto side = static_cast<float>(state.side);
    auto* cell = new Cell{.sheet = sheet->texture,
                          .uvMin = glm::vec2(at) / side,
                          .uvSize = glm::vec2(size) / side,
                          .pixels = size,
                          .corner = at};
    // Holds the state weakly: once the TextureSheets is gone the lock fails and there is no slot
    // to give back, while the cell's own pointer has kept the texture alive until now.
    return {cell, [weak = std::weak_ptr<State>(state_), id = sheet->id, index](const Cell* gone) {
                // The cell lets go of the sheet first, so that a sheet left with no cell goes with the last.
                delete gone;
                if (const auto owner = weak.lock()) owner->Free(id, index);
            }};
}

void TextureSheets::KeepOneEmpty(bool keep) {
    state_->keepOneEmpty = keep;
    if (!keep) DropEmpty();
}

void TextureSheets::DropEmpty() {
    std::erase_if(state_->sheets, [](const State::Sheet& sheet) { return sheet.heldCount == 0; });
}

glm::ivec2 TextureSheets::CellSize() const {
    return state_->cell;
}

int TextureSheets::SheetSide() const {
    return state_->side;
}

int TextureSheets::CellsPerSheet() const {
    return state_->Cells();
}

std::size_t TextureSheets::SheetCount() const {
    return state_->sheets.size();
}

std::size_t TextureSheets::HeldCells() const {
    std::size_t held = 0;
    for (const State::Sheet& sheet : state_->sheets)
        held += static_cast<std::size_t>(sheet.heldCount);
    return held;
}

} // namespace Engine
