#pragma once

// A JsSIP page in Chromium as an independent SIP peer
// (tests/peers/jssip/driver.mjs, started with node): commands go to the
// driver's stdin one per line, its events come back as JSON lines ({"ev": ...}).
// Set SIP_TRACE to see the page's events and the browser's output.

#include "support/event_loop.h"

#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {

class JsSipPeer {
public:
    // Why a page cannot run here (the driver, its JsSIP bundle or Debian's
    // Chromium missing); empty when it can.
    static std::string missing()
    {
        const std::string driver = qEnvironmentVariable("JSSIP_DRIVER").toStdString();
        if (driver.empty() || !std::filesystem::exists(driver))
            return "JsSIP driver not given (run through the peer scripts)";
        if (!std::filesystem::exists(std::filesystem::path(driver).parent_path() / "build" / "jssip.js"))
            return "JsSIP peer not set up (scripts/setup.d/sip.sh)";
        if (!std::filesystem::exists("/usr/bin/chromium"))
            return "Debian chromium missing";
        return {};
    }

    // Registers `user` (password "secret" + user) at the test Kamailio. A
    // tone (Hz) replaces the page's microphone; `pcConfig` is the JSON of its
    // peer-connection configuration.
    explicit JsSipPeer(const std::string& user, int toneHz = 0, const std::string& pcConfig = {}) : user_(user)
    {
        QObject::connect(&proc_, &QProcess::readyReadStandardOutput, [this] {
            while (proc_.canReadLine()) {
                auto line = proc_.readLine().trimmed().toStdString();
                auto j = nlohmann::json::parse(line, nullptr, false);
                if (j.is_object())
                    events_.push_back(j);
                if (tracing())
                    fprintf(stderr, "[js %s] %s\n", user_.c_str(), line.c_str());
            }
        });
        auto e = QProcessEnvironment::systemEnvironment();
        if (toneHz)
            e.insert("JSSIP_TONE", QString::number(toneHz));
        if (!pcConfig.empty())
            e.insert("JSSIP_PC_CONFIG", QString::fromStdString(pcConfig));
        proc_.setProcessEnvironment(e);
        if (tracing())
            proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            proc_.setStandardErrorFile(QProcess::nullDevice());
        proc_.start("node", {qEnvironmentVariable("JSSIP_DRIVER"), "ws://127.0.0.1:5071", QString::fromStdString(user),
                             QString::fromStdString("secret" + user)});
    }
    ~JsSipPeer()
    {
        send("quit");
        if (!proc_.waitForFinished(3000))
            proc_.kill();
        proc_.waitForFinished(1000);
    }
    JsSipPeer(const JsSipPeer&) = delete;
    JsSipPeer& operator=(const JsSipPeer&) = delete;

    void send(const std::string& cmd) { proc_.write((cmd + "\n").c_str()); }

    // The next event named `ev` (and matching `pred`) after the last one taken.
    // JsSIP refuses a new re-offer until its last one's transaction is over:
    // `command` goes out again, up to eight times, until `arrived` (which
    // waits a while itself) says it got through.
    bool sendUntil(const std::string& command, const std::function<bool()>& arrived)
    {
        for (int i = 0; i < 8; ++i) {
            send(command);
            if (arrived())
                return true;
        }
        return false;
    }

    // The page runs in a browser that two cores share with the whole program's
    // suites: a deadline, not a measure, so it is generous.
    std::optional<nlohmann::json> waitFor(const std::string& ev, std::function<bool(const nlohmann::json&)> pred = {},
                                          std::chrono::milliseconds t = std::chrono::seconds(20))
    {
        std::size_t at = 0;
        // The condition may be asked more than once: it must not consume.
        bool found = spinUntil([&] {
            for (std::size_t i = seen_; i < events_.size(); ++i)
                if (events_[i].value("ev", "") == ev && (!pred || pred(events_[i]))) {
                    at = i;
                    return true;
                }
            return false;
        }, t);
        if (!found)
            return std::nullopt;
        seen_ = at + 1;
        return events_[at];
    }
    // Later waits look only at events still to come.
    void skipPast() { seen_ = events_.size(); }
    // How many events named `ev` came at all, taken or not.
    int count(const std::string& ev) const
    {
        int n = 0;
        for (const auto& e : events_)
            n += e.value("ev", "") == ev;
        return n;
    }
    // The far side's audio has its strongest component near `hz`.
    bool hears(double hz, std::chrono::milliseconds t = std::chrono::seconds(10))
    {
        return poll(t, [hz](const nlohmann::json& h) {
            return std::abs(h["hz"].get<double>() - hz) < 15 && h["db"].get<double>() > -70;
        });
    }
    // The far side's audio is silence.
    bool silent(std::chrono::milliseconds t = std::chrono::seconds(5))
    {
        return poll(t, [](const nlohmann::json& h) { return h["db"].get<double>() < -90; });
    }

private:
    static bool tracing() { return !qEnvironmentVariableIsEmpty("SIP_TRACE"); }

    // Asks the page what it hears until `ok` accepts an answer or `t` ends.
    bool poll(std::chrono::milliseconds t, const std::function<bool(const nlohmann::json&)>& ok)
    {
        using namespace std::chrono_literals;
        const auto until = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < until) {
            send("heard");
            auto h = waitFor("heard", {}, 2s);
            if (h && ok(*h))
                return true;
            spinUntil([] { return false; }, 200ms);
        }
        return false;
    }

    QProcess proc_;
    std::string user_;
    std::vector<nlohmann::json> events_;
    std::size_t seen_ = 0;
};

} // namespace tvy::test
