#pragma once

#include "foundation/data/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Builds book folders from a readable source: a JSON description of the project, with the pictures it names drawn
// as SVG (rendered by rsvg-convert) or given as plain colours, and sounds and data files made from it. The output is
// what the player reads: "out.data" (the project as BOR), "out.datalzf" (the same, LZF-compressed), one file per asset
// and one zip archive per bundle. The folder layout and the description are told in docs/book-format.md.
namespace BookBuilder {

// The description as a data tree. Integers become 32-bit integers and other numbers floats; the project's vector
// keys ("position", "scale", "rotation", "pivot", ...) become vectors by their length, "vertices", "uv0" and "uv1"
// vector arrays, "indices" integer arrays, "objects" an integer array, "color", "background" and the other colour
// keys ("#RRGGBB" or "#RRGGBBAA", alone or in a list) colours, and "built_at" (an ISO date in UTC) a date. The keys
// of a "timeline" map that are decimal integers become integer keys. None, with the reason, for malformed text.
std::optional<DataTree::Value> ReadJson(std::string_view text, std::string& error);

// Builds the book described by `source`/book.json into `out` (made when missing). False, with the reason, when the
// description does not read, a picture does not render or a file cannot be written.
bool Build(const std::filesystem::path& source, const std::filesystem::path& out, std::string& error);
// The same for a description in memory; the files it names are looked up under `source`.
bool Build(std::string_view description, const std::filesystem::path& source, const std::filesystem::path& out,
           std::string& error);

} // namespace BookBuilder
