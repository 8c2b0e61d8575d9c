#pragma once

// The tables that make_lazy_stubs.py writes for lazy_runtime.cpp.
namespace telvoy_lazy {

struct Function {
    const char* name;
    int library;
};
struct Data {
    const char* name;
    int library;
    char* copy;
    unsigned long size;
};

extern const char* const kLibraries[];
extern const int kLibraryCount;
extern const Function kFunctions[];
extern const int kFunctionCount;
extern const Data kData[];
extern const int kDataCount;

} // namespace telvoy_lazy
