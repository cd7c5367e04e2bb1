// store-builder catalogue < CATALOGUE.json > data.bor: writes a store catalogue from its JSON form. Whole numbers
// become 32-bit integers and other numbers floats, as the store's reader expects them (a plain JSON decode reads
// every number as a float).
// store-builder archive FOLDER ARCHIVE.zip: packs a book folder's files, by their paths below it, into a zip archive
// with sizes in its local headers, in name order.
// Exit 1, with one line on standard error, when the input cannot be read or the output written; 2 on bad usage.
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "foundation/data/codecs/BOR.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace {

DataTree::Value Convert(const nlohmann::json& json) {
    switch (json.type()) {
    case nlohmann::json::value_t::object: {
        auto map = std::make_shared<DataTree::Map>();
        for (const auto& [key, value] : json.items())
            map->Set(key, Convert(value));
        return map;
    }
    case nlohmann::json::value_t::array: {
        auto list = std::make_shared<DataTree::List>();
        for (const auto& item : json)
            list->push_back(Convert(item));
        return list;
    }
    case nlohmann::json::value_t::string:
        return json.get<std::string>();
    case nlohmann::json::value_t::boolean:
        return json.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
        const auto whole = json.get<std::int64_t>();
        if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
            throw std::out_of_range("a whole number beyond 32 bits: " + json.dump());
        return static_cast<std::int32_t>(whole);
    }
    case nlohmann::json::value_t::number_float:
        return json.get<float>();
    default:
        return {};
    }
}

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

int Catalogue() {
    const auto json = nlohmann::json::parse(std::cin);
    const auto bytes = BOR::Encode(Convert(json));
    std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return std::cout ? 0 : EXIT_FAILED;
}

int Archive(const std::filesystem::path& folder, const std::filesystem::path& out) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    std::ranges::sort(names);
    std::filesystem::remove(out);
    int code = 0;
    zip_t* archive = zip_open(out.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr) throw std::runtime_error("cannot create " + out.string());
    for (const auto& name : names) {
        const std::string path = (folder / name).string();
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source != nullptr) zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + path);
        }
    }
    if (zip_close(archive) != 0) {
        const std::string why = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write " + out.string() + ": " + why);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && args[0] == "catalogue") return Catalogue();
        if (args.size() == 3 && args[0] == "archive") return Archive(args[1], args[2]);
    } catch (const std::exception& error) {
        std::cerr << "store-builder: " << error.what() << "\n";
        return EXIT_FAILED;
    }
    std::cerr << "usage: store-builder catalogue < CATALOGUE.json > data.bor\n"
                 "       store-builder archive FOLDER ARCHIVE.zip\n";
    return EXIT_USAGE;
}
