#pragma once

// The test Kamailio's time stamps (KAMAILIO_DEFINES=WITH_BENCH), by Call-ID:
// the first INVITE it takes and the first 180 and 200 it relays back, in wall
// clock seconds.

#include "voip_peers.h"

#include <QFile>

#include <chrono>
#include <map>
#include <regex>
#include <string>

namespace tvy::test::peers {

// Now, in the stamps' clock.
inline double wallNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct KamailioStamps {
    double invite = 0, ringing = 0, ok = 0;
};

inline std::map<std::string, KamailioStamps> readKamailioStamps()
{
    QFile f(QString::fromStdString(env("KAMAILIO_DIR") + "/kamailio.log"));
    std::map<std::string, KamailioStamps> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const std::regex invite(R"(BENCH INVITE (\S+) (\S+) ([0-9.]+))");
    const std::regex reply(R"(BENCH REPLY (\d+) (\S+) ([0-9.]+))");
    while (!f.atEnd()) {
        const std::string line = f.readLine().toStdString();
        std::smatch m;
        if (std::regex_search(line, m, invite)) {
            auto& s = out[m[1]];
            if (s.invite == 0)
                s.invite = std::stod(m[3]);
        } else if (std::regex_search(line, m, reply)) {
            auto& s = out[m[2]];
            const double t = std::stod(m[3]);
            if (m[1] == "180" && s.ringing == 0)
                s.ringing = t;
            else if (m[1] == "200" && s.ok == 0)
                s.ok = t;
        }
    }
    return out;
}

} // namespace tvy::test::peers
