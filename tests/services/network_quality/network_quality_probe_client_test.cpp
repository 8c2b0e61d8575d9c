// The settings probe against loopback listeners only.

#include "services/network_quality/network_quality_probe_client.h"

#include "app/internet/app_internet_connection_checker.h"
#include "app/network_quality/app_network_quality_monitor.h"
#include "base/api_exception.h"
#include "support/event_loop.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tvy {
namespace {

using namespace std::chrono_literals;

// Answers every request with `status`, or never answers when empty.
class TinyHttpServer {
public:
    explicit TinyHttpServer(QByteArray status)
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, status] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s, status] {
                    s->readAll();
                    if (!status.isEmpty())
                        s->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                });
            }
        });
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }

private:
    QTcpServer server_;
};

class Probe : public testing::Test {
protected:
    AppInternetConnectionChecker checker{AppInternetConnectionChecker::Dependencies{}};
    AppNetworkQualityMonitor monitor{&checker};

    ApiCallRecord only()
    {
        auto calls = monitor.recentCalls();
        EXPECT_EQ(calls.size(), 1u);
        return calls.empty() ? ApiCallRecord{} : calls[0];
    }
};

TEST_F(Probe, AnyHttpStatusIsAnAnswer)
{
    TinyHttpServer server("503 Service Unavailable");
    NetworkQualityProbeClient client(server.url(), &monitor);
    test::await(client.runProbe());
    auto r = only();
    EXPECT_TRUE(r.isProbe);
    EXPECT_FALSE(r.isError);
    EXPECT_EQ(r.url, server.url());
}

TEST_F(Probe, ARefusedConnectionIsAnErrorForTheCaller)
{
    std::string url;
    {
        TinyHttpServer closed("200 OK");
        url = closed.url();
    }
    NetworkQualityProbeClient client(url, &monitor);
    EXPECT_THROW(test::await(client.runProbe()), NoInternetConnection);
    auto r = only();
    EXPECT_TRUE(r.isError);
    EXPECT_FALSE(r.isTimeout);
}

TEST_F(Probe, ASilentServerIsATimeOutThatNeverMakesTheLineUnstable)
{
    TinyHttpServer silent("");
    NetworkQualityProbeClient client(silent.url(), &monitor, 150ms);
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(test::await(client.runProbe()), ConnectTimeout);
    EXPECT_TRUE(monitor.recentCalls().back().isTimeout);
    EXPECT_EQ(monitor.rpcConnectivityQuality(), NetworkQualityType::good);
}

} // namespace
} // namespace tvy
