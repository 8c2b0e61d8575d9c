/*
 * Keeps one in-memory record per party in store_ and decides, on each write, which name and
 * contact survive. Reads, writes and removal derive the key the same way: a name is used as it
 * stands, everything else goes through cleaned and then keyOf. Writes of numbers also ask the
 * employee directory, when there is one, and then rank the new data against the stored record.
 * Failures in deriving a key are caught and logged, so callers see a placeholder record or no
 * change.
 */
#include "repositories/telephony/telephony_data_store_repository.h"

#include "base/app_logs.h"
#include "base/helpers/check_helper.h"
#include "base/helpers/str_helper.h"
#include "base/helpers/transformer_helper.h"


namespace tvy {

namespace {
constexpr const char* kTelephonyDataStoreRepositoryTag = "TelephonyDataStoreRepository";

} // namespace

// An empty optional means keep, so a copy can replace organizations or contactId but cannot clear
// them.
TelephonyData TelephonyData::copyWith(const Changes& c) const
{
    TelephonyData d = *this;
    if (c.clientId) d.clientId = *c.clientId;
    if (c.from) d.from = *c.from;
    if (c.to) d.to = *c.to;
    if (c.name) d.name = *c.name;
    if (c.organizations) d.organizations = c.organizations;
    if (c.contactId) d.contactId = c.contactId;
    return d;
}

bool TelephonyDataStoreRepository::isName(const QString& number)
{
    return check_helper::checkIsName(number) && !check_helper::checkNumberIsSip(number);
}

QString TelephonyDataStoreRepository::cleaned(const QString& number)
{
    return check_helper::checkNumberIsSip(number) ? number : TransformerHelper::clearedPhoneNumber(number);
}

QString TelephonyDataStoreRepository::keyOf(const QString& cleanedNumber)
{
    // SIP addresses are tested first, so their length plays no part. After that the length
    // decides: "10423" with 5 characters is its own key, while "104230" with 6 goes to the
    // nine-digit step, which throws for it.
    if (check_helper::checkNumberIsSip(cleanedNumber))
        return StrHelper::getSipUsername(cleanedNumber);
    if (cleanedNumber.size() <= 5)
        return cleanedNumber;
    return StrHelper::extractNineDigits(cleanedNumber);
}

TelephonyData TelephonyDataStoreRepository::getTelephonyData(const std::optional<QString>& number) const
{
    if (!number || number->isEmpty())
        return TelephonyData::dummy();
    try {
        if (isName(*number)) {
            auto it = store_.find(*number);
            return it != store_.end() ? it->second : TelephonyData::dummy(*number);
        }
        const QString c = cleaned(*number);
        auto it = store_.find(keyOf(c));
        return it != store_.end() ? it->second : TelephonyData::dummy(c);
    } catch (...) {
        log.e(kTelephonyDataStoreRepositoryTag, "getTelephonyData: number: " + number->toStdString(), std::current_exception());
        return TelephonyData::dummy(*number);
    }
}

void TelephonyDataStoreRepository::setTelephonyData(const QString& number, const TelephonyData& given)
{
    log.d(kTelephonyDataStoreRepositoryTag, ("setTelephonyData: number:" + number + " name:" + given.name + " clientId:" + given.clientId)
                    .toStdString());
    try {
        // Names skip the employee lookup and the merge below: the last write replaces the whole
        // record.
        if (isName(number)) {
            store_.insert_or_assign(number, given);
            return;
        }
        TelephonyData data = given;
        const QString c = cleaned(number);
        const QString key = keyOf(c);

        if (employees_) {
            try {
                // A SIP value of 5 characters or fewer fails this test and is looked up as an
                // extension; longer numbers that are not SIP are not looked up at all.
                if (c.size() > 5 && check_helper::checkNumberIsSip(c)) {
                    const QString user = StrHelper::getSipUsername(c);
                    if (auto fio = employees_->employeeNameBySipName(user)) {
                        data.name = *fio;
                        log.d(kTelephonyDataStoreRepositoryTag, ("setTelephonyData: found employee name: " + *fio + " for SIP: " + user).toStdString());
                    }
                } else if (c.size() <= 5) {
                    if (auto fio = employees_->employeeNameByExtension(c)) {
                        data.name = *fio;
                        log.d(kTelephonyDataStoreRepositoryTag,
                              ("setTelephonyData: found employee name: " + *fio + " for extension: " + c).toStdString());
                    }
                }
            } catch (...) {
                // A failed lookup must not lose the write: the data goes on as given, without an
                // employee name.
                data = given;
                log.w(kTelephonyDataStoreRepositoryTag, ("setTelephonyData: failed to lookup employee for: " + c).toStdString(),
                      std::current_exception());
            }
        }

        const auto oldIt = store_.find(key);
        const TelephonyData* old = oldIt != store_.end() ? &oldIt->second : nullptr;
        const bool dataNamed = check_helper::checkIsName(data.name);

        // The order of the next cases is the ranking. A contact with a name replaces the record
        // outright.
        if (data.contactId && dataNamed) {
            store_.insert_or_assign(key, data);
            return;
        }
        // A named contact outlives data without a contact: a write with another name and no
        // contactId updates the non-empty call fields and any given organizations, while the
        // stored name and contactId stay.
        if (old && old->contactId && check_helper::checkIsName(old->name) && !data.contactId) {
            TelephonyData merged = *old;
            if (!data.clientId.isEmpty()) merged.clientId = data.clientId;
            if (!data.from.isEmpty()) merged.from = data.from;
            if (!data.to.isEmpty()) merged.to = data.to;
            if (data.organizations) merged.organizations = data.organizations;
            store_.insert_or_assign(key, merged);
            return;
        }
        if (dataNamed) {
            store_.insert_or_assign(key, data);
            return;
        }
        TelephonyData record;
        record.clientId = data.clientId;
        record.from = data.from;
        record.to = data.to;
        // The new data names nobody, so an earlier name is kept. For a first record the number
        // itself serves, in its given form when it starts with a plus sign, otherwise cleaned.
        record.name = old ? old->name : (number.startsWith(u'+') ? number : c);
        record.organizations = old ? old->organizations : std::nullopt;
        record.contactId = old && old->contactId ? old->contactId : data.contactId;
        store_.insert_or_assign(key, record);
    } catch (...) {
        log.e(kTelephonyDataStoreRepositoryTag, "setTelephonyData: number: " + number.toStdString(), std::current_exception());
    }
}

void TelephonyDataStoreRepository::remove(const QString& number)
{
    if (number.isEmpty())
        return;
    try {
        store_.erase(isName(number) ? number : keyOf(cleaned(number)));
    } catch (...) {
        // A number without a key was never stored.
        log.d(kTelephonyDataStoreRepositoryTag, "remove: no key for the number");
    }
}

void TelephonyDataStoreRepository::clear()
{
    log.d(kTelephonyDataStoreRepositoryTag, "clear");
    store_ = {};
}

} // namespace tvy
