#pragma once

// The whole content of a file, for tests that check what was written.

#include <fstream>
#include <sstream>
#include <string>

namespace tvy::test {

// The file's bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tvy::test
