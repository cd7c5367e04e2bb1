// datatree FROM TO: converts standard input to standard output between the data-tree formats. Exit 1 with one line
// on standard error when the input does not decode, decodes to nothing, or cannot be written in the target format;
// exit 2 on bad usage.
#include "foundation/data/codecs/BOR.h"
#include "foundation/data/codecs/BinMsg.h"
#include "foundation/data/codecs/CBOR.h"
#include "foundation/data/codecs/JSON.h"
#include "foundation/data/codecs/Plist.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_BAD_INPUT = 1;
constexpr int EXIT_USAGE = 2;

// Both arguments are checked against this list, case included, so "BOR" is bad usage. Decode and
// Encode test for four of the names and treat whatever is left as JSON: a name added here without
// a branch in both would be handled as JSON.
const std::vector<std::string> FORMATS = {"bor", "binmsg", "plist", "cbor", "json"};

std::vector<uint8_t> ReadAll() {
    std::ios::sync_with_stdio(false);
    std::freopen(nullptr, "rb", stdin);
    // Stream-buffer iterators take every byte as it stands, where formatted reads would skip white
    // space. Empty input gives an empty vector, which is left to the decoder to judge.
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
}

DataTree::Decoded Decode(const std::string& format, const std::vector<uint8_t>& bytes) {
    if (format == "bor") return BOR::Decode(bytes);
    if (format == "binmsg") return BinMsg::Decode(bytes);
    if (format == "plist") return Plist::Decode(bytes);
    if (format == "cbor") return CBOR::Decode(bytes);
    // The JSON decoder reports failure through a flag and gives no place, so the position in the
    // error is 0 wherever the input is malformed.
    bool success = true;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    DataTree::Value value = JSON::JsonDecode(text, 0, success);
    if (!success) return DataTree::Decoded::Failure("malformed JSON", 0);
    return {std::move(value), std::nullopt};
}

// The bytes, or nothing with the reason set when the tree cannot be written in the format.
std::optional<std::vector<uint8_t>> Encode(const std::string& format, const DataTree::Value& value,
                                           std::string& reason) {
    if (format == "bor") return BOR::Encode(value);
    if (format == "binmsg") return BinMsg::Encode(value);
    if (format == "cbor") return CBOR::Encode(value, true);
    if (format == "plist") {
        // Only std::invalid_argument becomes a reason for the caller; other exceptions pass
        // through.
        try {
            return Plist::Encode(value);
        } catch (const std::invalid_argument& error) {
            reason = error.what();
            return std::nullopt;
        }
    }
    const auto text = JSON::JsonEncode(value);
    if (!text) {
        reason = "the tree holds a kind that JSON cannot carry";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(text->begin(), text->end());
    // Only JSON, being text, gets a closing newline; the other formats go out exactly as encoded.
    bytes.push_back('\n');
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Converts a data tree on standard input to standard output.");
    std::string from, to;
    app.add_option("FROM", from, "input format")->required()->check(CLI::IsMember(FORMATS));
    app.add_option("TO", to, "output format")->required()->check(CLI::IsMember(FORMATS));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A request for help also arrives as a ParseError: exit() prints the help and returns 0,
        // which is kept. The library's other codes all become 2.
        const int code = app.exit(error);
        return code == 0 ? 0 : EXIT_USAGE;
    }

    const auto decoded = Decode(from, ReadAll());
    if (const auto& error = decoded.error) {
        std::cerr << "datatree: " << from << " input does not decode: " << error->reason << " at " << error->position
                  << '\n';
        return EXIT_BAD_INPUT;
    }
    // A decode can succeed and still yield a null value, so this is checked apart from the error
    // and before anything is written.
    if (decoded.value.IsNull()) {
        std::cerr << "datatree: " << from << " input decodes to nothing\n";
        return EXIT_BAD_INPUT;
    }
    std::string reason;
    const auto bytes = Encode(to, decoded.value, reason);
    if (!bytes) {
        std::cerr << "datatree: cannot write " << to << ": " << reason << '\n';
        return EXIT_BAD_INPUT;
    }
    std::fwrite(bytes->data(), 1, bytes->size(), stdout);
    // Flushing here, not at process exit, lets a failure to write out the buffered bytes still
    // change the exit code.
    return std::fflush(stdout) == 0 ? 0 : EXIT_BAD_INPUT;
}
