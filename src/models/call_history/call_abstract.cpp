#include "models/call_history/call_abstract.h"

#include "base/api_exception.h"
#include "base/helpers/date_time_helper.h"
#include "base/helpers/json_input.h"
#include "base/helpers/transformer_helper.h"

#include <QTimeZone>

namespace tvy {

using Json = nlohmann::ordered_json;

namespace {

QString textOf(const Json& v)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    return QString::fromStdString(v.dump());
}

const Json* member(const Json& o, const char* key)
{
    const auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

QString requiredCalldate(const Json& o)
{
    const Json* v = member(o, "calldate");
    if (!v || !v->is_string())
        throw UnableToProcess();
    return QString::fromStdString(v->get<std::string>());
}

std::optional<std::int64_t> integerText(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

QString upper(const QString& s) { return s.toUpper(); }

} // namespace

QString jsonTextForm(const Json& object, const char* key)
{
    const Json* v = member(object, key);
    return v ? textOf(*v) : QString();
}

QString CallAbstract::getCallType() const
{
    if (kind == CallKind::aiVoiceAgent)
        return getStatusIcon();
    if (callType == QLatin1String("in") || callType == QLatin1String("transitin"))
        return QStringLiteral("incoming");
    if (callType == QLatin1String("out") || callType == QLatin1String("transitout"))
        return QStringLiteral("outgoing");
    if (callType == QLatin1String("callback"))
        return QStringLiteral("callback");
    return QStringLiteral("internal");
}

QString CallAbstract::getCallerNumber() const
{
    return getCallType() == QLatin1String("outgoing") ? dst : clientNumber;
}

QString CallAbstract::getFormattedCallerNumber() const
{
    return TransformerHelper::prettyDirectionTransformer(getCallerNumber());
}

QString CallAbstract::getClearedPhoneNumber() const { return TransformerHelper::clearedPhoneNumber(getCallerNumber()); }

std::optional<QDateTime> CallAbstract::getCallDateTime() const
{
    QString text = calldate.trimmed();
    if (text.size() > 10 && text.at(10) == u' ')
        text[10] = u'T';
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        // A date alone reads as its local midnight.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        parsed = date.startOfDay();
    }
    return parsed.toLocalTime();
}

QString CallAbstract::getCallTimeOnly() const
{
    const auto at = getCallDateTime();
    return at ? at->toString(QStringLiteral("HH:mm")) : QString();
}

QString CallAbstract::getCallTime() const
{
    const auto at = getCallDateTime();
    if (!at)
        return {};
    if (at->date() == DateTimeHelper::now().date())
        return at->toString(QStringLiteral("HH:mm"));
    return at->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString CallAbstract::getDuration() const { return TransformerHelper::prettyDurationTransformer(billsec); }

bool CallAbstract::isNotSuccessFullCall() const
{
    return status != QLatin1String("ANSWERED") && status != QLatin1String("PROPER") &&
           status != QLatin1String("REPEATED");
}

QString CallAbstract::getStatusIcon() const
{
    const QString s = upper(status);
    if (s == QLatin1String("SUCCESS"))
        return QStringLiteral("incoming_success");
    if (s == QLatin1String("FAIL"))
        return QStringLiteral("incoming_failed");
    return QStringLiteral("incoming");
}

bool CallAbstract::isFailedCall() const { return upper(status) == QLatin1String("FAIL"); }

bool CallAbstract::operator==(const CallAbstract& o) const
{
    const bool common = kind == o.kind && clientId == o.clientId && calldate == o.calldate &&
                        clientNumber == o.clientNumber && dst == o.dst && callType == o.callType &&
                        status == o.status && clientName == o.clientName;
    if (!common || kind == CallKind::aiVoiceAgent)
        return common;
    return billsec == o.billsec && schemeName == o.schemeName && uniqueId == o.uniqueId;
}

MyCall MyCall::fromJson(const Json& json)
{
    if (!json.is_object())
        throw UnableToProcess();
    MyCall c;
    c.kind = CallKind::my;
    c.clientId = jsonTextForm(json, "client_id");
    c.calldate = requiredCalldate(json);
    c.clientNumber = jsonTextForm(json, "caller");
    c.dst = jsonTextForm(json, "dst");
    c.status = jsonTextForm(json, "disposition");
    if (const Json* b = member(json, "billsec"); b && !b->is_null()) {
        const auto seconds = json_input::wholeNumber<int>(*b);
        if (!seconds)
            throw UnableToProcess();
        c.billsec = *seconds;
    }
    c.callType = jsonTextForm(json, "call_type");
    c.clientName = jsonTextForm(json, "client_name");
    c.uniqueId = jsonTextForm(json, "uniqueid");
    if (const Json* id = member(json, "klvr_contact_id"); id && !id->is_null()) {
        const auto n = json_input::wholeNumber<std::int64_t>(*id);
        if (!n)
            throw UnableToProcess();
        if (*n != 0)
            c.klvrContactId = *n;
    }
    return c;
}

MissedCall MissedCall::fromJson(const Json& json)
{
    if (!json.is_object())
        throw UnableToProcess();
    MissedCall c;
    c.kind = CallKind::missed;
    c.clientId = jsonTextForm(json, "client_id");
    c.calldate = requiredCalldate(json);
    c.clientNumber = jsonTextForm(json, "client");
    c.dst = jsonTextForm(json, "dst");
    c.callType = jsonTextForm(json, "call_type");
    c.schemeName = jsonTextForm(json, "scheme_name");
    c.status = jsonTextForm(json, "disposition");
    c.clientName = jsonTextForm(json, "client_name");
    c.uniqueId = jsonTextForm(json, "uniqueid");
    const Json* id = member(json, "klvr_contact_id");
    if (!id || !id->is_string())
        throw UnableToProcess();
    const QString text = QString::fromStdString(id->get<std::string>());
    if (text != QLatin1String("0"))
        c.klvrContactId = integerText(text);
    return c;
}

AiVoiceAgentCall AiVoiceAgentCall::fromBridgeJson(const Json& json)
{
    if (!json.is_object())
        throw UnableToProcess();
    AiVoiceAgentCall c;
    c.kind = CallKind::aiVoiceAgent;
    const QString contact = jsonTextForm(json, "contactId");
    if (!contact.isEmpty() && contact != QLatin1String("0"))
        c.klvrContactId = integerText(contact);
    const Json* clientId = member(json, "clientId");
    c.clientId = clientId && !clientId->is_null() ? textOf(*clientId) : jsonTextForm(json, "client_id");
    c.calldate = jsonTextForm(json, "calldate");
    c.clientNumber = jsonTextForm(json, "clientNumber");
    c.callType = QStringLiteral("in");
    c.status = jsonTextForm(json, "status");
    c.clientName = jsonTextForm(json, "clientName");
    c.schemeName = jsonTextForm(json, "schemeName");
    c.uniqueId = jsonTextForm(json, "uniqueId");
    return c;
}

} // namespace tvy
