/*
 * Checks the function that makes a grey copy of a book's painting picture, given a folder or a
 * server address and an output path. PaintBook describes the smallest book that has such a
 * picture, and the tests call the function without loading the book into the player. Success is
 * judged by a pixel of the written file, failure by the result and by the absence of that file.
 */
#include "player/PlayerMisc.h"

#include "engine/render/Image.h"
#include "player/PlayerFixture.h"
#include "support/LoopbackServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// A book whose painting picture is one colour, and the project's own file list when given.
std::string PaintBook(const char* files = "") {
    // Joined as plain strings, so braces are not doubled here. The file list, when given, needs
    // its own trailing comma.
    return std::string(R"({"pictures": {"7-ar-paint": {"color": "#30609a", "width": 4, "height": 4, "format": "png"}},
        "project": {"uuid": "paint", )") +
           files + R"( "scenes": [{"id": 1, "type": "scene2d", "actions": []}]}})";
}

class ColoringImage : public Testing::PlayerFixture {};

TEST_F(ColoringImage, ThePaintingPictureTurnsGreyFromItsBlueFromAFolderOrAServer) {
    const auto book = Book(PaintBook());
    Testing::LoopbackServer server;
    server.ServeFolder("/books/", folder.Path());
    for (const std::string& from : {book.string(), server.Url("/books/book")}) {
        SCOPED_TRACE(from);
        const auto out = folder.Path() / "grey.png";
        // The second round must not pass on the file written by the first.
        std::filesystem::remove(out);
        ASSERT_TRUE(PlayerMisc::GetARColoringImage(from, out.string()));
        const auto grey = Engine::Image::Load(out);
        // The colour is 30, 60, 9a in hex, three different values, so 9a in each channel can come
        // only from blue.
        EXPECT_EQ(grey.value_or(Engine::Image()).Pixel(1, 2), (Engine::Color32{0x9a, 0x9a, 0x9a, 255}));
    }
}

TEST_F(ColoringImage, NothingIsWrittenWhenTheBookOrItsPictureCannotBeRead) {
    log.Allow("does not decode");
    const auto none = Book(R"({"project": {"uuid": "plain", "scenes": []}})", "none");
    // From inside this book, the listed name leads one folder up.
    const auto outside = Book(PaintBook(R"("files": ["../7-ar-paint.png"],)"), "outside");
    // The picture that name would reach, outside the book.
    Engine::Image lure(4, 4, 4);
    const auto png = lure.EncodePng();
    folder.Write("7-ar-paint.png", std::string(png.begin(), png.end()));
    const auto broken = folder.Write("broken/out.datalzf", "not packed");
    // The list names a picture that was not built: the folder has 7, not 8.
    const auto missing = Book(PaintBook(R"("files": ["8-ar-paint.png"],)"), "missing");
    const auto out = folder.Path() / "grey.png";
    for (const auto& from : {folder.Path() / "absent", none, outside, broken.parent_path(), missing}) {
        SCOPED_TRACE(from.string());
        EXPECT_FALSE(PlayerMisc::GetARColoringImage(from.string(), out.string()));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
