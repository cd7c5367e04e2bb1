#pragma once

#include "Narrator.h"
#include "engine/render/Image.h"
#include "foundation/data/Map.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The read-along of sample books: narrations spoken at build time, and pictured texts cut into one piece per word.
namespace BookBuilder::ReadAlong {

struct Sources {
    // Word times of every narration, by its key.
    std::map<std::string, std::vector<Narrator::Word>, std::less<>> narrations;
    // Every rendered picture, by its key.
    std::map<std::string, Engine::Image, std::less<>> pictures;
};

// "narrations" entry: "text", "voice", "speed" (words per minute), "pitch". Adds KEY.opus to the assets and the word
// times to the sources.
bool WriteNarration(const std::string& name, const DataTree::Map& spec, Sources& sources,
                    std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& assets, std::string& error);

// A karaoke component's "timings" (or one locale's entry of them) given as {"narration": KEY} becomes that
// narration's word times.
bool ExpandTimings(DataTree::Map& karaoke, const Sources& sources, std::string& error);

// The mesh of a pictured text for one picture: the picture's rectangle of `width` x `height` units cut into pieces,
// one per word found in its ink (read line by line from the top, left to right) with the word's number in the x of
// uv1, and pieces of no word (-1) round them. `words` is the count of words found.
DataTree::MapPtr WordMesh(const std::string& picture, const Engine::Image& image, float width, float height,
                          std::size_t& words);

} // namespace BookBuilder::ReadAlong
