#pragma once

// Whether the process has a shared library loaded whose path contains `name`
// (for the tests of lazily bound libraries).

#include <link.h>

#include <cstring>

namespace tvy::test {

inline bool isLibraryLoaded(const char* name)
{
    struct Search {
        const char* name;
        bool found = false;
    } search{name};
    dl_iterate_phdr([](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name && std::strstr(info->dlpi_name, s->name))
            s->found = true;
        return 0;
    }, &search);
    return search.found;
}

} // namespace tvy::test
