#pragma once

// The power-dialer service of the fake platform: scripted campaign rows for
// one staff member, handed out in order, and the acknowledgements it took.
//
//   FakePowerDialer dialer(fake, "/powerDialer", 5001);
//   dialer.addRow(41, "+7 (900) 111-22-33", "Ivan Petrov");
//   dialer.addRow(42, "79004445566", nullptr, true);   // the last number
//   ... dialer.acks() == {{41, "ok"}}
//
// GET <base>/campaign-rows/staffs/<staffId> answers the next row with
// "isLastNumber" (true for the row marked last, and for the final row when
// none is marked), then 404 once the rows ran out. POST
// <base>/campaign-rows/<id>/ack/<ok|fail> records the acknowledgement and
// answers {"success": true}. GET /fake/power-dialer/acks lists the recorded
// acknowledgements as [{"id": 41, "status": "ok"}, ...] for tests that run the
// fake as a process.

#include "support/fake_platform/fake_platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvy::test {

class FakePowerDialer {
public:
    using json = nlohmann::ordered_json;

    struct Ack {
        std::int64_t id = 0;
        std::string status;
        // The headers the request carried.
        std::optional<QByteArray> projectId, authKey;
        bool operator==(const Ack& o) const { return id == o.id && status == o.status; }
    };

    FakePowerDialer(FakePlatform& fake, QString base, std::int64_t staffId);

    // `phoneNumber` and `fio`: a text or null. Without `isLastNumber` the
    // row is last when it is the final one added.
    void addRow(std::int64_t id, json phoneNumber, json fio, std::optional<bool> isLastNumber = std::nullopt);
    // The next `count` acknowledgements are answered with HTTP `status`.
    void failAcks(int count, int status = 503);

    // The rows handed out so far, by id, and the acknowledgements taken.
    const std::vector<std::int64_t>& served() const { return served_; }
    const std::vector<Ack>& acks() const { return acks_; }
    // Every request that reached the service (rows and acknowledgements).
    int requests() const { return requests_; }
    // What the service did, in order: "row 41" for a row handed out, "ack 41
    // ok" for an acknowledgement taken, "refused 41" for one answered with an
    // error.
    const std::vector<std::string>& journal() const { return journal_; }
    QString base() const { return base_; }

    // The "powerDialer" part of a scenario file:
    //   {"base": "/rpc/powerDialer", "staffId": 5001,
    //    "rows": [{"id": 1, "phone_number": "1002", "fio": "Ivan", "isLastNumber": false}, ...]}
    static std::unique_ptr<FakePowerDialer> fromScenario(FakePlatform& fake, const json& part);

private:
    void routeAcks(std::int64_t id);

    struct Row {
        std::int64_t id;
        json phoneNumber, fio;
        std::optional<bool> isLastNumber;
    };
    FakePlatform& fake_;
    QString base_;
    std::vector<Row> rows_;
    std::size_t next_ = 0;
    std::vector<std::int64_t> served_;
    std::vector<Ack> acks_;
    int failingAcks_ = 0, failStatus_ = 503;
    int requests_ = 0;
    std::vector<std::string> journal_;
};

} // namespace tvy::test
