#pragma once

// Turns the log on for one test, with its lines captured and its file in a
// temporary folder; off again afterwards.

#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/log_options.h"

#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

namespace tvy::test {

class LogCapture {
public:
    LogCapture()
    {
        appDebug().setObjectIdentity(false);
        LogOptions options;
        options.folderRoot = dir_.path();
        options.console = [this](std::string_view line) { lines.emplace_back(line); };
        AppLogs::instance().setOptions(options);
        AppLogs::instance().enableDebugLogging();
        lines.clear();
    }
    ~LogCapture()
    {
        AppLogs::instance().dispose();
        AppLogs::instance().setOptions(LogOptions{});
        appDebug().setObjectIdentity(true);
    }

    // The captured lines that hold `text`, in order.
    std::vector<std::string> containing(const std::string& text) const
    {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
        return out;
    }
    // Each captured line cut to what follows the time stamp: "Tag:message".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            auto time = l.find("TIME: ");
            auto space = time == std::string::npos ? std::string::npos : l.find(' ', time + 6);
            out.push_back(space == std::string::npos ? l : l.substr(space + 1));
        }
        return out;
    }

    std::vector<std::string> lines;

private:
    QTemporaryDir dir_;
};

} // namespace tvy::test
