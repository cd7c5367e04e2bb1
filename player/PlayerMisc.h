#pragma once

#include <string>

// Helpers for hosts of the player that work on a book folder without opening the book.
class PlayerMisc {
public:
    PlayerMisc() = delete;

    // The book's picture for painting in augmented reality (the first file of its list that ends in
    // "-ar-paint.png"), made grey from its blue channel and written as a PNG file, replacing one that is there.
    // The book folder is a local path or a web address; both reads block the calling thread, on the main thread
    // of a running engine. False, with no file written, when the project or the picture cannot be read or the
    // file cannot be written.
    static bool GetARColoringImage(const std::string& projectPath, const std::string& outFilePath);
};
