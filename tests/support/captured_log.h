#pragma once

// The program's log switched on for one scope, its lines kept instead of
// printed (the log file goes to a folder of its own). Tags are written
// without the objects' identity, so that a line reads "Tag:message".
//   test::CapturedLog log;
//   ...                               // code that logs
//   log.stop();                       // then read log.lines, or ask
//   log.contains("text");             // (stopping is optional)

#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/log_options.h"

#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tvy::test {

class CapturedLog {
public:
    CapturedLog()
        : identity_(appDebug().objectIdentity())
    {
        appDebug().setObjectIdentity(false);
        LogOptions options;
        options.folderRoot = folder_.path();
        options.console = [this](std::string_view line) { lines.emplace_back(line); };
        AppLogs::instance().setOptions(options);
        AppLogs::instance().enableDebugLogging();
    }
    ~CapturedLog() { stop(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Ends the capture; the lines stay.
    void stop()
    {
        if (stopped_)
            return;
        stopped_ = true;
        AppLogs::instance().dispose();
        AppLogs::instance().setOptions(LogOptions{});
        appDebug().setObjectIdentity(identity_);
    }

    // The captured lines that hold `text`, in order.
    std::vector<std::string> containing(std::string_view text) const
    {
        std::vector<std::string> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
        return out;
    }
    bool contains(std::string_view text) const { return count(text) > 0; }
    // How many captured lines hold `text`.
    int count(std::string_view text) const
    {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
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
    QTemporaryDir folder_;
    bool identity_;
    bool stopped_ = false;
};

} // namespace tvy::test
