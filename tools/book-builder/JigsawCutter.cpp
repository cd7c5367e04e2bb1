/*
 * Turns a recipe into a jigsaw's mask atlases and the data that places its pieces. CutJigsaw
 * checks the recipe, sizes the pieces, draws a direction for each inner side and then goes through
 * the cells row by row. For each cell Rasterise samples the outline through Inside and InTab,
 * RimDistance measures how deep the pixels lie, and both results fill one slot of an atlas: alpha
 * from coverage, grey from depth. One rounded piece size serves the mask, the quad and both sets
 * of texture coordinates, which keeps them in step.
 */
#include "JigsawCutter.h"

#include "engine/render/Image.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/BOR.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace BookBuilder {
namespace {

using DataTree::Map;
using DataTree::Value;

constexpr int MAX_SIDE = 32;
constexpr float DEFAULT_RESOLUTION = 0.5f;
constexpr int DEFAULT_ATLAS = 1024;
// The tab's reach beyond the cell, as a share of the cell's shorter side, and its knob and neck in that reach.
constexpr float TAB_REACH = 0.22f;
// Centre and radius add up to 1, so the knob's tip ends exactly at the reach. A larger sum would
// push it past the margin round the cell, where the mask ends.
constexpr float KNOB_CENTRE = 0.62f;
constexpr float KNOB_RADIUS = 0.38f;
// Less than the knob's radius: the overhang is what locks two pieces.
constexpr float NECK_HALF_WIDTH = 0.2f;
// Samples along each axis of a pixel: 4 x 4 = 16, so coverage goes in steps of 1/16.
constexpr int SUPERSAMPLE = 4;
// Pixels of darkening along the outline, and how dark the very edge is.
constexpr float RIM = 3.0f;
constexpr float RIM_SHADE = 0.68f;
// Spare pixels per slot in each direction. Masks start one pixel into their slot, which leaves two
// between neighbours.
constexpr int GUTTER = 2;

// A piece's four sides, each flat (0), with a tab out (+1) or a socket in (-1).
struct Sides {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
};

// Whether a point lies in the tab of a side, in that side's frame: u along the side (0 to length), v outward.
bool InTab(float u, float v, float length, float reach) {
    // With a reach of 50 the knob is a circle of radius 19 centred at v = 31, and the neck is 10
    // to either side of the middle.
    const float middle = length / 2.0f;
    const float du = u - middle;
    const float dv = v - (KNOB_CENTRE * reach);
    if ((du * du) + (dv * dv) <= (KNOB_RADIUS * reach) * (KNOB_RADIUS * reach)) return true;
    // The neck starts a hair inside the cell, so rounding leaves no gap between cell and tab.
    return std::abs(du) <= NECK_HALF_WIDTH * reach && v >= -0.01f * reach && v <= KNOB_CENTRE * reach;
}

// Whether a point of the cell's frame (the cell from (0, 0) to (width, height)) belongs to the piece.
bool Inside(float x, float y, float width, float height, float reach, const Sides& sides) {
    // Starts from the plain cell; tabs add to it and sockets take away. The order of the sides has
    // no effect: each shape sits at the middle of its side and reaches 0.22 of the shorter side,
    // too little to meet another.
    bool inside = x >= 0.0f && y >= 0.0f && x <= width && y <= height;
    // Each side's frame: (u along the side, v outward from it).
    const std::array<std::pair<int, std::array<float, 2>>, 4> frames{{
        {sides.left, {y, -x}},
        {sides.bottom, {x, -y}},
        {sides.right, {y, x - width}},
        {sides.top, {x, y - height}},
    }};
    const std::array<float, 4> lengths{height, width, height, width};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& [sign, frame] = frames[i];
        if (sign > 0 && InTab(frame[0], frame[1], lengths[i], reach)) inside = true;
        // Flipping v turns the tab's shape inward, so a socket is the very region of the
        // neighbour's tab. With cells 256 wide, x = 266 has v = 10 in the left cell's tab; the
        // right cell sees that point at x = 10, where the flipped v is 10 too.
        if (sign < 0 && InTab(frame[0], -frame[1], lengths[i], reach)) inside = false;
    }
    return inside;
}

// Coverage of each pixel of a piece's mask, by supersampling. The mask spans the piece's quad, `size` board units,
// whose lower left corner lies `pad` below and left of the cell's.
std::vector<float> Rasterise(int pixelsWide, int pixelsHigh, glm::vec2 size, glm::vec2 pad, glm::vec2 cell, float reach,
                             const Sides& sides) {
    std::vector<float> coverage(static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh), 0.0f);
    // Board units per pixel, from the rounded-up pixel count and not the resolution, so the mask
    // spans the quad exactly: 369 units over 185 pixels is about 1.995, not 2.
    const glm::vec2 unit = size / glm::vec2(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    for (int py = 0; py < pixelsHigh; ++py) {
        for (int px = 0; px < pixelsWide; ++px) {
            int hits = 0;
            for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
                for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
                    const glm::vec2 sample{static_cast<float>(px) + ((static_cast<float>(sx) + 0.5f) / SUPERSAMPLE),
                                           static_cast<float>(py) + ((static_cast<float>(sy) + 0.5f) / SUPERSAMPLE)};
                    // Moves the origin from the quad's corner to the cell's. Pixel row 0 is the
                    // lowest.
                    const glm::vec2 at = (sample * unit) - pad;
                    if (Inside(at.x, at.y, cell.x, cell.y, reach, sides)) ++hits;
                }
            }
            const auto index =
                (static_cast<std::size_t>(py) * static_cast<std::size_t>(pixelsWide)) + static_cast<std::size_t>(px);
            coverage[index] = static_cast<float>(hits) / (SUPERSAMPLE * SUPERSAMPLE);
        }
    }
    return coverage;
}

// Distance in pixels from each inside pixel to the outline, by two chamfer passes; capped at the rim.
std::vector<float> RimDistance(const std::vector<float>& coverage, int w, int h) {
    std::vector<float> distance(coverage.size());
    const auto at = [w](int x, int y) {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(w)) + static_cast<std::size_t>(x);
    };
    // Inside means at least 8 of the 16 samples. Those pixels start at the cap and can only be
    // lowered; the others stay 0 and are where distances start from.
    for (std::size_t i = 0; i < coverage.size(); ++i)
        distance[i] = coverage[i] >= 0.5f ? RIM : 0.0f;
    const auto relax = [&](int x, int y, int dx, int dy, float step) {
        const int nx = x + dx;
        const int ny = y + dy;
        // Beyond the mask counts as outside, so a piece that touches the mask's border gets a rim
        // there as well.
        const float neighbour = nx < 0 || ny < 0 || nx >= w || ny >= h ? 0.0f : distance[at(nx, ny)];
        distance[at(x, y)] = std::min(distance[at(x, y)], neighbour + step);
    };
    // This pass carries distances from the left and from below, the next from the right and from
    // above. Each reads neighbours its own scan has already visited, so scan direction and offsets
    // must change together.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (distance[at(x, y)] == 0.0f) continue;
            relax(x, y, -1, 0, 1.0f);
            relax(x, y, 0, -1, 1.0f);
            relax(x, y, -1, -1, 1.4142f);
            relax(x, y, 1, -1, 1.4142f);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            if (distance[at(x, y)] == 0.0f) continue;
            relax(x, y, 1, 0, 1.0f);
            relax(x, y, 0, 1, 1.0f);
            relax(x, y, 1, 1, 1.4142f);
            relax(x, y, -1, 1, 1.4142f);
        }
    }
    return distance;
}

// Corners run lower left, upper left, upper right, lower right. A piece's vertices use the same
// order, which ties each texture coordinate to its corner.
Value Quad(glm::vec2 low, glm::vec2 high) {
    return Value(DataTree::MakeArray<glm::vec2>({{low.x, low.y}, {low.x, high.y}, {high.x, high.y}, {high.x, low.y}}));
}

} // namespace

// The checks come before any change to `cut`, so a refused recipe leaves it as it was. On success
// files are appended to `cut.files`, while the atlas count is replaced.
bool CutJigsaw(const std::string& name, const Map& spec, JigsawCut& cut, std::string& error) {
    const std::int32_t columns = HashtableExtensions::Get<std::int32_t>(spec, "columns", 0);
    const std::int32_t rows = HashtableExtensions::Get<std::int32_t>(spec, "rows", 0);
    if (columns < 1 || rows < 1 || columns > MAX_SIDE || rows > MAX_SIDE) {
        error = "jigsaw " + name + ": columns and rows must be 1 to " + std::to_string(MAX_SIDE);
        return false;
    }
    const glm::vec2 board = HashtableExtensions::Get<glm::vec2>(spec, "board", glm::vec2(1024.0f, 768.0f));
    const float scale = HashtableExtensions::GetFloat(spec, "resolution", DEFAULT_RESOLUTION);
    const int atlasSide = HashtableExtensions::Get<std::int32_t>(spec, "atlas_size", DEFAULT_ATLAS);
    if (board.x <= 0.0f || board.y <= 0.0f || scale <= 0.0f || scale > 4.0f) {
        error = "jigsaw " + name + ": a board needs a size and a resolution of up to 4 pixels a unit";
        return false;
    }
    const float cellWidth = board.x / static_cast<float>(columns);
    const float cellHeight = board.y / static_cast<float>(rows);
    const float reach = TAB_REACH * std::min(cellWidth, cellHeight);
    // Cutting the default board 4 x 3 gives cells of 256 x 256 and a reach of 56.32; 256 + 112.64
    // rounds to 369 units, which at 0.5 pixels a unit takes 185 pixels.
    const auto pieceWidth = static_cast<std::int32_t>(std::lround(cellWidth + (2.0f * reach)));
    const auto pieceHeight = static_cast<std::int32_t>(std::lround(cellHeight + (2.0f * reach)));
    const int pixelsWide = static_cast<int>(std::ceil(static_cast<float>(pieceWidth) * scale));
    const int pixelsHigh = static_cast<int>(std::ceil(static_cast<float>(pieceHeight) * scale));
    // Whole slots only: 1024 / (185 + 2) = 5 a row and 5 a column, so 25 pieces an atlas. An atlas
    // size of zero or less gives no slot and is refused below.
    const int perRow = atlasSide / (pixelsWide + GUTTER);
    const int perColumn = atlasSide / (pixelsHigh + GUTTER);
    if (perRow < 1 || perColumn < 1 || atlasSide > Engine::Image::MAX_SIDE) {
        error = "jigsaw " + name + ": a piece does not fit an atlas of " + std::to_string(atlasSide) + " pixels";
        return false;
    }
    const int perAtlas = perRow * perColumn;
    const int count = columns * rows;
    // Rounded up: 12 pieces need (12 + 24) / 25 = 1 atlas, 26 need 2.
    cut.atlasCount = (count + perAtlas - 1) / perAtlas;

    // The tabs: each inner side between two cells goes one way or the other, the same seen from both cells.
    std::mt19937 random(static_cast<std::uint32_t>(HashtableExtensions::Get<std::int32_t>(spec, "seed", 1)));
    std::bernoulli_distribution outward(0.5);
    std::vector<int> across(static_cast<std::size_t>(count), 0); // right side of each cell
    std::vector<int> up(static_cast<std::size_t>(count), 0);     // top side of each cell
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = (row * columns) + column;
            const auto cell = static_cast<std::size_t>(index);
            // The right side is drawn before the top one, cell by cell; another order or an extra
            // draw would change the cut a seed gives. Sides on the board's edge draw nothing and
            // stay flat.
            if (column + 1 < columns) across[cell] = outward(random) ? 1 : -1;
            if (row + 1 < rows) up[cell] = outward(random) ? 1 : -1;
        }
    }

    std::vector<Engine::Image> atlases;
    for (int i = 0; i < cut.atlasCount; ++i) {
        const int used = std::min(perAtlas, count - (i * perAtlas));
        // Just high enough for the rows in use: 12 pieces at 5 a row take 3 x 187 = 561 pixels.
        const int height = ((used + perRow - 1) / perRow) * (pixelsHigh + GUTTER);
        atlases.emplace_back(atlasSide, std::min(atlasSide, height), 4);
    }
    auto pieces = std::make_shared<DataTree::List>();
    const glm::vec2 pieceSize(static_cast<float>(pieceWidth), static_cast<float>(pieceHeight));
    const glm::vec2 cellSize(cellWidth, cellHeight);
    // Centres the cell in its quad. Rounding makes it differ a little from the reach: 56.5 against
    // 56.32.
    const glm::vec2 pad = (pieceSize - cellSize) / 2.0f;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int index = (row * columns) + column;
            const auto cell = static_cast<std::size_t>(index);
            Sides sides;
            sides.right = across[cell];
            sides.top = up[cell];
            // A shared side is drawn once, by the cell to its left or below it; the other cell
            // takes it negated, so that a tab meets a socket.
            if (column > 0) sides.left = -across[cell - 1];
            if (row > 0) sides.bottom = -up[cell - static_cast<std::size_t>(columns)];
            const std::vector<float> coverage =
                Rasterise(pixelsWide, pixelsHigh, pieceSize, pad, cellSize, reach, sides);
            const std::vector<float> rim = RimDistance(coverage, pixelsWide, pixelsHigh);
            // At 25 an atlas, piece 32 is slot 7 of atlas 1; at 5 a row that is column 2, row 1,
            // with its origin at (2 x 187 + 1, 187 + 1) = (375, 188).
            const int atlas = index / perAtlas;
            const int slot = index % perAtlas;
            const int originX = (slot % perRow) * (pixelsWide + GUTTER) + 1;
            const int originY = (slot / perRow) * (pixelsHigh + GUTTER) + 1;
            Engine::Image& image = atlases[static_cast<std::size_t>(atlas)];
            for (int py = 0; py < pixelsHigh; ++py) {
                for (int px = 0; px < pixelsWide; ++px) {
                    const auto i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(pixelsWide)) +
                                   static_cast<std::size_t>(px);
                    // Depth 0 gives 0.68 (grey 173), depth 1 about 0.787 (grey 201) and depth 3
                    // full white.
                    const float shade = RIM_SHADE + ((1.0f - RIM_SHADE) * std::min(rim[i] / RIM, 1.0f));
                    const auto grey = static_cast<std::uint8_t>(std::lround(shade * 255.0f));
                    image.SetPixel(originX + px, originY + py,
                                   {grey, grey, grey, static_cast<std::uint8_t>(std::lround(coverage[i] * 255.0f))});
                }
            }
            // Taken from the image, since an atlas can be lower than `atlasSide`; dividing by that
            // would misplace its masks.
            const glm::vec2 atlasSize(static_cast<float>(image.Width()), static_cast<float>(image.Height()));
            const glm::vec2 maskLow = glm::vec2(static_cast<float>(originX), static_cast<float>(originY)) / atlasSize;
            const glm::vec2 maskHigh =
                glm::vec2(static_cast<float>(originX + pixelsWide), static_cast<float>(originY + pixelsHigh)) /
                atlasSize;
            // The picture's area under the whole quad, margins included. At the board's edge it
            // runs past the picture: column 0 starts at -56.5, or -0.055 of the width. The mask is
            // clear there, as edge sides are flat.
            const glm::vec2 pictureLow =
                (glm::vec2(static_cast<float>(column), static_cast<float>(row)) * cellSize) - pad;
            const glm::vec2 pictureHigh = pictureLow + pieceSize;
            // Vertices count 100 board units as 1, from the quad's centre: 369 units span -1.845
            // to 1.845.
            const float halfWide = static_cast<float>(pieceWidth) / 200.0f;
            const float halfHigh = static_cast<float>(pieceHeight) / 200.0f;
            auto piece = std::make_shared<Map>();
            piece->Set("duplicate_index", -1);
            piece->Set("atlas", atlas);
            // The cell's centre measured from the board's, in whole units: column 0 of 4 lies at
            // 128 - 512 = -384.
            piece->Set("x", static_cast<std::int32_t>(
                                std::lround(((static_cast<float>(column) + 0.5f) * cellWidth) - (board.x / 2.0f))));
            piece->Set("y", static_cast<std::int32_t>(
                                std::lround(((static_cast<float>(row) + 0.5f) * cellHeight) - (board.y / 2.0f))));
            piece->Set("uv0", Quad(maskLow, maskHigh));
            piece->Set("w", pieceWidth);
            piece->Set("h", pieceHeight);
            piece->Set("vertices", DataTree::MakeArray<glm::vec3>({{-halfWide, -halfHigh, 0.0f},
                                                                   {-halfWide, halfHigh, 0.0f},
                                                                   {halfWide, halfHigh, 0.0f},
                                                                   {halfWide, -halfHigh, 0.0f}}));
            piece->Set("uv1", Quad(pictureLow / board, pictureHigh / board));
            // The sides it was cut with: left, bottom, right, top, each 0 in, 1 flat, 2 out.
            piece->Set("opaque_data",
                       DataTree::MakeArray<std::uint8_t>(
                           {static_cast<std::uint8_t>(sides.left + 1), static_cast<std::uint8_t>(sides.bottom + 1),
                            static_cast<std::uint8_t>(sides.right + 1), static_cast<std::uint8_t>(sides.top + 1)}));
            pieces->push_back(Value(piece));
        }
    }
    auto data = std::make_shared<Map>();
    data->Set("atlas_count", cut.atlasCount);
    data->Set("pieces", pieces);
    const std::string folder = "jigsaw/" + name + "/";
    cut.files.emplace_back(folder + "data.bor", BOR::Encode(Value(data)));
    // A piece's "atlas" is the number in the file name, so the atlases keep their order here.
    for (std::size_t i = 0; i < atlases.size(); ++i)
        cut.files.emplace_back(folder + std::to_string(i) + ".png", atlases[i].EncodePng());
    return true;
}

} // namespace BookBuilder
