#pragma once

// The program's log switched on for one scope, its lines kept instead of
// printed (the log file goes to a folder of its own).
//   test::CapturedLog log;
//   ...                               // code that logs
//   log.stop();                       // then read log.lines

#include "base/app_logs.h"
#include "base/log_options.h"

#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

namespace tvy::test {

class CapturedLog {
public:
    CapturedLog()
    {
        LogOptions options;
        options.folderRoot = folder_.path();
        options.console = [this](std::string_view line) { lines.emplace_back(line); };
        AppLogs::instance().setOptions(options);
        AppLogs::instance().enableDebugLogging();
    }
    ~CapturedLog() { stop(); }
    // Ends the capture; the lines stay.
    void stop()
    {
        if (stopped_)
            return;
        stopped_ = true;
        AppLogs::instance().dispose();
        AppLogs::instance().setOptions(LogOptions{});
    }
    bool contains(std::string_view text) const { return count(text) > 0; }
    // The lines that hold `text`.
    int count(std::string_view text) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::string> lines;

private:
    QTemporaryDir folder_;
    bool stopped_ = false;
};

} // namespace tvy::test
