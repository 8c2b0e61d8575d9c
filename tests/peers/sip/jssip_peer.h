#pragma once

// A JsSIP page in Chromium (tests/peers/jssip/driver.mjs) as a SIP peer:
// commands go to the driver's stdin, its events come back as JSON lines.

#include "support/event_loop.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {

class JsSipPeer {
public:
    static std::string driver()
    {
        const char* d = std::getenv("JSSIP_DRIVER");
        return d ? d : "";
    }
    // Why the page cannot run here; empty when it can.
    static std::string missing()
    {
        if (driver().empty() || !std::filesystem::exists(driver()))
            return "JsSIP driver not given (run through run_peer_tests.sh)";
        if (!std::filesystem::exists(std::filesystem::path(driver()).parent_path() / "build" / "jssip.js"))
            return "JsSIP peer not set up (scripts/setup.d/sip.sh)";
        if (!std::filesystem::exists("/usr/bin/chromium"))
            return "Debian chromium missing";
        return {};
    }

    // `toneHz`: the page sends a sine of that frequency instead of the fake
    // microphone; `pcConfig` (JSON): the peer-connection configuration of
    // its calls and answers.
    explicit JsSipPeer(const std::string& user, int toneHz = 0, const std::string& pcConfig = {},
                       const std::string& wsUrl = "ws://127.0.0.1:5071")
    {
        const bool trace = std::getenv("SIP_TRACE") != nullptr;
        QObject::connect(&proc_, &QProcess::readyReadStandardOutput, [this, trace, user] {
            while (proc_.canReadLine()) {
                auto line = proc_.readLine().trimmed().toStdString();
                auto j = nlohmann::json::parse(line, nullptr, false);
                if (j.is_object())
                    events_.push_back(j);
                if (trace)
                    fprintf(stderr, "[js %s] %s\n", user.c_str(), line.c_str());
            }
        });
        auto e = QProcessEnvironment::systemEnvironment();
        if (toneHz)
            e.insert("JSSIP_TONE", QString::number(toneHz));
        if (!pcConfig.empty())
            e.insert("JSSIP_PC_CONFIG", QString::fromStdString(pcConfig));
        proc_.setProcessEnvironment(e);
        if (trace)
            proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        else
            proc_.setStandardErrorFile(QProcess::nullDevice());
        proc_.start("node", {QString::fromStdString(driver()), QString::fromStdString(wsUrl),
                             QString::fromStdString(user), QString::fromStdString("secret" + user)});
    }
    ~JsSipPeer()
    {
        send("quit");
        if (!proc_.waitForFinished(3000))
            proc_.kill();
        proc_.waitForFinished(1000);
    }
    void send(const std::string& cmd) { proc_.write((cmd + "\n").c_str()); }

    // The next event named `ev` (and matching `pred`) after the last one taken.
    std::optional<nlohmann::json> waitFor(const std::string& ev, std::function<bool(const nlohmann::json&)> pred = {},
                                          std::chrono::milliseconds t = std::chrono::seconds(10))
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
    // Whether an event named `ev` came at all, taken or not.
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
        const auto until = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < until) {
            send("heard");
            auto h = waitFor("heard", {}, std::chrono::seconds(2));
            if (h && std::abs((*h)["hz"].get<double>() - hz) < 15 && (*h)["db"].get<double>() > -70)
                return true;
            spinUntil([] { return false; }, std::chrono::milliseconds(200));
        }
        return false;
    }

    // The far side's audio is silence.
    bool silent(std::chrono::milliseconds t = std::chrono::seconds(5))
    {
        const auto until = std::chrono::steady_clock::now() + t;
        while (std::chrono::steady_clock::now() < until) {
            send("heard");
            auto h = waitFor("heard", {}, std::chrono::seconds(2));
            if (h && (*h)["db"].get<double>() < -90)
                return true;
            spinUntil([] { return false; }, std::chrono::milliseconds(200));
        }
        return false;
    }

private:
    QProcess proc_;
    std::vector<nlohmann::json> events_;
    std::size_t seen_ = 0;
};

} // namespace tvy::test
