/*
 * Plays a power-dialer service on top of a FakePlatform by registering routes that read and change
 * this object's state. Rows wait in a list with a cursor; each row request moves the cursor on,
 * and adding a row also opens its acknowledgement routes. The handlers keep a plain pointer to
 * this object, so it must stay at its address and live for as long as the fake may call them.
 */
#include "support/fake_platform/fake_power_dialer.h"

namespace tvy::test {

FakePowerDialer::FakePowerDialer(FakePlatform& fake, QString base, std::int64_t staffId)
    : fake_(fake), base_(std::move(base))
{
    // The paths below add their own slash, so "/powerDialer/" and "/powerDialer" must give the
    // same routes.
    while (base_.endsWith(u'/'))
        base_.chop(1);
    fake_.route("GET", base_ + "/campaign-rows/staffs/" + QString::number(staffId), [this](const auto&) {
        ++requests_;
        if (next_ >= rows_.size())
            return FakePlatform::Reply::ofJson({{"message", "no campaign rows"}}, 404);
        const Row& row = rows_[next_++];
        served_.push_back(row.id);
        journal_.push_back("row " + std::to_string(row.id));
        // The cursor has already moved on: with two unmarked rows it is 1 for the first (false)
        // and 2 for the second (true).
        const bool last = row.isLastNumber.value_or(next_ == rows_.size());
        return FakePlatform::Reply::ofJson(
            {{"campaignRow", {{"id", row.id}, {"phone_number", row.phoneNumber}, {"fio", row.fio}}},
             {"isLastNumber", last}});
    });
    fake_.route("GET", "/fake/power-dialer/acks", [this](const auto&) {
        json list = json::array();
        for (const Ack& a : acks_)
            list.push_back({{"id", a.id}, {"status", a.status}});
        return FakePlatform::Reply::ofJson(list);
    });
}

void FakePowerDialer::addRow(std::int64_t id, json phoneNumber, json fio, std::optional<bool> isLastNumber)
{
    rows_.push_back(Row{id, std::move(phoneNumber), std::move(fio), isLastNumber});
    routeAcks(id);
}

void FakePowerDialer::failAcks(int count, int status)
{
    // Replaces what is left of an earlier count rather than adding to it.
    failingAcks_ = count;
    failStatus_ = status;
}

void FakePowerDialer::routeAcks(std::int64_t id)
{
    // The handlers keep only the pointer, which stays valid because it points to a string literal.
    for (const char* status : {"ok", "fail"}) {
        const QString path = base_ + "/campaign-rows/" + QString::number(id) + "/ack/" + status;
        fake_.route("POST", path, [this, id, status](const FakePlatform::Request& request) {
            ++requests_;
            // After failAcks(2) two posts are refused and the third is recorded.
            if (failingAcks_ > 0) {
                --failingAcks_;
                journal_.push_back("refused " + std::to_string(id));
                return FakePlatform::Reply::withStatus(failStatus_);
            }
            acks_.push_back(Ack{id, status, request.header("x-project-id"), request.header("auth-key")});
            journal_.push_back("ack " + std::to_string(id) + " " + status);
            return FakePlatform::Reply::ofJson({{"success", true}});
        });
    }
}

std::unique_ptr<FakePowerDialer> FakePowerDialer::fromScenario(FakePlatform& fake, const json& part)
{
    auto dialer = std::make_unique<FakePowerDialer>(fake, QString::fromStdString(part.at("base").get<std::string>()),
                                                    part.at("staffId").get<std::int64_t>());
    for (const json& row : part.value("rows", json::array())) {
        std::optional<bool> last;
        // Left empty when absent, so the row's position decides.
        if (row.contains("isLastNumber"))
            last = row["isLastNumber"].get<bool>();
        dialer->addRow(row.at("id").get<std::int64_t>(), row.value("phone_number", json()), row.value("fio", json()),
                       last);
    }
    return dialer;
}

} // namespace tvy::test
