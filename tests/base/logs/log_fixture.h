#pragma once

// A fresh logger per test: fake clock, UTC, a temporary log folder, the
// console captured, and the platform debug log captured.

#include "base/app_debug.h"
#include "base/app_logs.h"
#include "base/log_options.h"
#include "platform/async/clock.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace tvy::test {

// Messages of qDebug() and friends while alive.
class DebugLogCapture {
public:
    DebugLogCapture()
    {
        messages().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            messages().push_back(m.toStdString());
        });
    }
    ~DebugLogCapture() { qInstallMessageHandler(previous_); }
    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> m;
        return m;
    }

private:
    QtMessageHandler previous_;
};

class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TZ", "UTC");
        tzset();
        setClock(&clock);
        logs().dispose();
        appDebug().dispose();
        appDebug().setObjectIdentity(false);
        LogOptions options;
        options.folderRoot = root.path();
        options.console = [this](std::string_view line) { console.emplace_back(line); };
        logs().setOptions(options);
    }

    void TearDown() override
    {
        logs().dispose();
        appDebug().dispose();
        appDebug().setObjectIdentity(true);
        logs().setOptions(LogOptions{});
        setClock(nullptr);
    }

    static AppLogs& logs() { return AppLogs::instance(); }

    // Starts the logger the way start-up does, at `level`.
    void start(DebugLevel level)
    {
        appDebug().setDebugMode(level);
        await(logs().ensureInitialized());
        console.clear();
    }

    QString folder() const { return root.path() + "/TVYlogs"; }
    QString currentFile() const { return folder() + "/appLogs-latest.log"; }

    std::string fileText() const
    {
        QFile f(currentFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().toStdString();
    }

    QStringList rotatedFiles() const
    {
        QStringList out = QDir(folder()).entryList(QDir::Files, QDir::Name);
        out.removeAll("appLogs-latest.log");
        return out;
    }

    QTemporaryDir root;
    FakeClock clock;
    std::vector<std::string> console;
    DebugLogCapture debugLog;
};

} // namespace tvy::test
