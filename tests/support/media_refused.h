#pragma once

// Media refused at our own socket: a firewall rule in the test's network
// namespace (nftables) that drops the RTP and RTCP leaving given local UDP
// ports, so each such send fails while ICE checks and the DTLS handshake
// pass (the first byte tells them apart). Relayed media is refused too:
// TURN ChannelData whose payload is RTP or RTCP.
//   test::MediaRefused refused(test::candidatePorts(offerSdp));
//   ...
//   refused.lift();

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace tvy::test {

class MediaRefused {
public:
    static bool available() { return !QStandardPaths::findExecutable("nft").isEmpty(); }

    explicit MediaRefused(const std::vector<int>& ports)
    {
        std::ostringstream set;
        for (std::size_t i = 0; i < ports.size(); ++i)
            set << (i ? ", " : "") << ports[i];
        active_ = nft({"-f", "-"}, "table inet tvy_media_refused {\n chain out {\n"
                                   "  type filter hook output priority 0; policy accept;\n"
                                   "  udp sport { " + set.str() + " } @th,64,2 == 2 drop\n"
                                   "  udp sport { " + set.str() + " } @th,64,2 == 1 @th,96,2 == 2 drop\n }\n}\n");
    }
    ~MediaRefused() { lift(); }
    bool active() const { return active_; }
    void lift()
    {
        if (active_)
            nft({"delete", "table", "inet", "tvy_media_refused"});
        active_ = false;
    }

private:
    static bool nft(const QStringList& args, const std::string& input = {})
    {
        QProcess p;
        p.start("nft", args);
        if (!input.empty())
            p.write(input.data(), static_cast<qint64>(input.size()));
        p.closeWriteChannel();
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    bool active_ = false;
};

// The local UDP ports the media of a description leaves from: those of its
// host candidates and the bases ("rport") of the others, relays included.
inline std::vector<int> candidatePorts(const std::string& sdp)
{
    std::vector<int> ports;
    std::istringstream lines(sdp);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("a=candidate:", 0) != 0)
            continue;
        std::istringstream f(line);
        std::string foundation, component, transport, priority, address, typ, type, key;
        int port = 0;
        if (!(f >> foundation >> component >> transport >> priority >> address >> port >> typ >> type) ||
            (transport != "UDP" && transport != "udp"))
            continue;
        if (type == "host")
            ports.push_back(port);
        for (std::string value; f >> key >> value;)
            if (key == "rport")
                ports.push_back(std::stoi(value));
    }
    return ports;
}

} // namespace tvy::test
