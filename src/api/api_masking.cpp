#include "api/api_masking.h"

#include <QRegularExpression>

namespace tvy::api_masking {

namespace {
const QRegularExpression& secretPattern()
{
    static const QRegularExpression re(QStringLiteral("password|token|secret|api[-_]?key|auth[-_]?key|authorization"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

bool isSecretName(std::string_view name)
{
    return secretPattern().match(QString::fromUtf8(name.data(), qsizetype(name.size()))).hasMatch();
}

nlohmann::ordered_json loggable(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [key, item] : value.items()) {
            if (key == "settings" || isSecretName(key))
                out[key] = "***";
            else
                out[key] = loggable(item);
        }
        return out;
    }
    if (value.is_array()) {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& item : value)
            out.push_back(loggable(item));
        return out;
    }
    return value;
}

QString loggableUrl(const QString& url)
{
    static const QRegularExpression param(QStringLiteral("([?&]([^=&#]*)=)[^&#]*"));
    // Only the query is looked at: a path may hold "&" and a fragment "=".
    const qsizetype queryStart = url.indexOf(u'?');
    if (queryStart < 0)
        return url;
    qsizetype queryEnd = url.indexOf(u'#', queryStart);
    if (queryEnd < 0)
        queryEnd = url.size();
    const QString query = url.mid(queryStart, queryEnd - queryStart);
    QString masked;
    qsizetype last = 0;
    auto it = param.globalMatch(query);
    while (it.hasNext()) {
        const auto m = it.next();
        masked += query.mid(last, m.capturedStart() - last);
        if (secretPattern().match(m.captured(2)).hasMatch())
            masked += m.captured(1) + QStringLiteral("***");
        else
            masked += m.captured(0);
        last = m.capturedEnd();
    }
    masked += query.mid(last);
    return url.left(queryStart) + masked + url.mid(queryEnd);
}

} // namespace tvy::api_masking
