#pragma once

// Media refused by a firewall rule in the test's network namespace
// (nftables), lifted when the object goes (or by lift()):
// - MediaRefused drops the RTP and RTCP leaving given local UDP ports, so
//   each such send fails while ICE checks and the DTLS handshake pass (the
//   first byte tells them apart). Relayed media is refused too: TURN
//   ChannelData whose payload is RTP or RTCP.
//     test::MediaRefused refused(test::candidatePorts(offerSdp));
//     ...
//     refused.lift();
// - SignallingOnly drops every UDP datagram and every TCP segment but those
//   to or from the given ports (SIP over WebSocket): no ICE check, STUN or
//   TURN request gets anywhere, over UDP or TCP, so no call's media ever
//   connects, while the signalling goes on.

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <sstream>
#include <string>
#include <vector>

namespace tvy::test {

// Runs nft with `args` (and `input` on its standard input); true when it did.
inline bool runNft(const QStringList& args, const std::string& input = {})
{
    QProcess p;
    p.start("nft", args);
    if (!input.empty())
        p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// "1, 2, 3": the elements of an nftables set of ports.
inline std::string nftPorts(const std::vector<int>& ports)
{
    std::ostringstream set;
    for (std::size_t i = 0; i < ports.size(); ++i)
        set << (i ? ", " : "") << ports[i];
    return set.str();
}

// One table of output rules, deleted when it goes.
class NftTable {
public:
    static bool available() { return !QStandardPaths::findExecutable("nft").isEmpty(); }
    NftTable(std::string name, const std::string& rules) : name_(std::move(name))
    {
        active_ = runNft({"-f", "-"}, "table inet " + name_ + " {\n chain out {\n"
                                      "  type filter hook output priority 0; policy accept;\n" +
                                          rules + " }\n}\n");
    }
    ~NftTable() { lift(); }
    NftTable(const NftTable&) = delete;
    NftTable& operator=(const NftTable&) = delete;
    bool active() const { return active_; }
    void lift()
    {
        if (active_)
            runNft({"delete", "table", "inet", QString::fromStdString(name_)});
        active_ = false;
    }

private:
    std::string name_;
    bool active_ = false;
};

class MediaRefused : public NftTable {
public:
    explicit MediaRefused(const std::vector<int>& ports)
        : NftTable("tvy_media_refused", "  udp sport { " + nftPorts(ports) + " } @th,64,2 == 2 drop\n"
                                        "  udp sport { " + nftPorts(ports) + " } @th,64,2 == 1 @th,96,2 == 2 drop\n")
    {
    }
};

class SignallingOnly : public NftTable {
public:
    explicit SignallingOnly(const std::vector<int>& ports)
        : NftTable("tvy_signalling_only", "  meta l4proto udp drop\n"
                                          "  tcp sport != { " + nftPorts(ports) + " } tcp dport != { " +
                                              nftPorts(ports) + " } drop\n")
    {
    }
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
