/*
 * Turns the compiler's mangled type name into a short readable one.
 */
#include "bloc/bloc/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tvy {

namespace {
std::string readable(const char* mangled)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> raw(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && raw) ? raw.get() : mangled;
    // Only the part before template arguments names the namespaces.
    const auto lt = name.find('<');
    // Searching backwards from the '<' turns "a::Box<b::Item>" into "Box<b::Item>"; from the end
    // it would leave "Item>".
    const auto colon = name.rfind("::", lt == std::string::npos ? std::string::npos : lt);
    if (colon != std::string::npos)
        name.erase(0, colon + 2);
    return name;
}
} // namespace

std::string typeName(const std::type_info& type) { return readable(type.name()); }
std::string typeName(std::type_index type) { return readable(type.name()); }

} // namespace tvy
