// catalogue-builder < CATALOGUE.json > data.bor: writes a store catalogue from its JSON form. Whole numbers become
// 32-bit integers and other numbers floats, as the store's reader expects them (a plain JSON decode reads every
// number as a float). Exit 1, with one line on standard error, for input that is not JSON or a number out of range.
#include "foundation/data/Map.h"
#include "foundation/data/Value.h"
#include "foundation/data/codecs/BOR.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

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
    case nlohmann::json::value_t::string: return json.get<std::string>();
    case nlohmann::json::value_t::boolean: return json.get<bool>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: {
        const auto whole = json.get<std::int64_t>();
        if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
            throw std::out_of_range("a whole number beyond 32 bits: " + json.dump());
        return static_cast<std::int32_t>(whole);
    }
    case nlohmann::json::value_t::number_float: return json.get<float>();
    default: return {};
    }
}

} // namespace

int main() {
    try {
        const auto json = nlohmann::json::parse(std::cin);
        const auto bytes = BOR::Encode(Convert(json));
        std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "catalogue-builder: " << error.what() << "\n";
        return 1;
    }
}
