#pragma once

#include <string>
#include <typeinfo>

namespace Helpers {

// The name of a class without its namespaces, as objects named after their behaviour are called.
std::string ShortTypeName(const std::type_info& type);

} // namespace Helpers
