/*
 * Turns a compiler's type name into a readable one and keeps what follows the last "::", so
 * Outer::Inner gives Inner.
 */
#include "foundation/helpers/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace Helpers {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

} // namespace Helpers
