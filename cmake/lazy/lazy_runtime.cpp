// The resolver behind the lazy-binding stubs: opens a library on the first
// call of one of its functions and fills the function's slot.
#include "lazy_table.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <dlfcn.h>

extern "C" void* telvoy_lazy_slots[];

namespace {

std::mutex mutex;
void* handles[32];
const void** realData; // the libraries' own variables, once their library is open

void* library(int index)
{
    if (!handles[index]) {
        handles[index] = dlopen(telvoy_lazy::kLibraries[index], RTLD_NOW | RTLD_GLOBAL);
        if (!handles[index]) {
            std::fprintf(stderr, "telvoy: cannot load %s: %s\n", telvoy_lazy::kLibraries[index], dlerror());
            std::abort();
        }
        if (!realData)
            realData = new const void*[telvoy_lazy::kDataCount + 1]();
        for (int i = 0; i < telvoy_lazy::kDataCount; ++i)
            if (telvoy_lazy::kData[i].library == index)
                realData[i] = dlsym(handles[index], telvoy_lazy::kData[i].name);
    }
    return handles[index];
}

// The program's copies of the libraries' exported variables follow the real
// ones (type ids and debug categories are set by the libraries' start-up).
void refreshData()
{
    if (!realData)
        return;
    for (int i = 0; i < telvoy_lazy::kDataCount; ++i)
        if (realData[i] && telvoy_lazy::kData[i].copy)
            std::memcpy(telvoy_lazy::kData[i].copy, realData[i], telvoy_lazy::kData[i].size);
}

void* resolve(const char* name, int lib)
{
    void* address = dlsym(library(lib), name);
    if (!address) {
        std::fprintf(stderr, "telvoy: %s has no %s\n", telvoy_lazy::kLibraries[lib], name);
        std::abort();
    }
    return address;
}

int libraryOf(const char* soname)
{
    for (int i = 0; i < telvoy_lazy::kLibraryCount; ++i)
        if (std::strcmp(telvoy_lazy::kLibraries[i], soname) == 0)
            return i;
    return -1;
}

} // namespace

extern "C" __attribute__((visibility("hidden"))) void* telvoy_lazy_resolve(long index)
{
    std::lock_guard lock(mutex);
    const auto& f = telvoy_lazy::kFunctions[index];
    void* address = resolve(f.name, f.library);
    reinterpret_cast<std::atomic<void*>*>(&telvoy_lazy_slots[index])->store(address, std::memory_order_release);
    refreshData();
    return address;
}

// GStreamer registers its types in its initialisation: the copies of their
// ids are refreshed right after it.
extern "C" __attribute__((visibility("hidden"))) void gst_init(int* argc, char*** argv)
{
    void* real;
    {
        std::lock_guard lock(mutex);
        real = resolve("gst_init", libraryOf("libgstreamer-1.0.so.0"));
    }
    reinterpret_cast<void (*)(int*, char***)>(real)(argc, argv);
    std::lock_guard lock(mutex);
    refreshData();
}

extern "C" __attribute__((visibility("hidden"))) int gst_init_check(int* argc, char*** argv, void** error)
{
    void* real;
    {
        std::lock_guard lock(mutex);
        real = resolve("gst_init_check", libraryOf("libgstreamer-1.0.so.0"));
    }
    const int ok = reinterpret_cast<int (*)(int*, char***, void**)>(real)(argc, argv, error);
    std::lock_guard lock(mutex);
    refreshData();
    return ok;
}
