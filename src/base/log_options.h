#pragma once

// Where and how the log's outputs write (tests and benchmarks change them).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string_view>

namespace tvy {

// Where and how the outputs write; the defaults are the program's. Tests and
// benchmarks change them. Changes apply to the next logger that is set up.
struct LogOptions {
    // Receives each line (without its line feed); nullptr for no console.
    using Console = std::function<void(std::string_view line)>;
    // Hands the log files to the user (Linux: reveals the folder in the file
    // manager); throws on failure.
    using Share = std::function<void(const QString& folder, const QStringList& files)>;

    static constexpr std::int64_t kDefaultRotationSize = 25'600'000;

    // The folder that holds "TVYlogs"; empty for the user's documents folder.
    QString folderRoot;
    // A current file larger than this is rotated.
    std::int64_t rotationSize = kDefaultRotationSize;
    Console console = writeToStdout;
    Share share; // empty: the file manager

    static void writeToStdout(std::string_view line);
};

} // namespace tvy
