#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace tvy {

// The readable name of a type, without its namespaces ("VoIPLoadedState").
std::string typeName(const std::type_info& type);
std::string typeName(std::type_index type);

template <class T>
std::string typeName()
{
    return typeName(typeid(T));
}

} // namespace tvy
