#include "call_card_view_fixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvy::test {

CallCardViewFixture::CallCardViewFixture(QObject* parent) : QObject(parent)
{
    factory_ = std::make_unique<CallCardFactory>(
        cards_, nullptr,
        CallCardFactory::Ports{
            .callCount = [this] { return calls_; },
            .dial =
                [this](const QString& number, const QString& clientId) {
                    dialled_ << (number + " " + clientId).trimmed();
                    emit changed();
                },
            .contactIdFor =
                [this](const QString& number) -> std::optional<std::int64_t> {
                    const auto it = contacts_.find(number);
                    return it == contacts_.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
                },
            .crmIntegrationExists = [this] { return crm_; }});
    reset();
}

CallCardViewFixture::~CallCardViewFixture() = default;

void CallCardViewFixture::reset()
{
    cards_.calls.clear();
    cards_.card = CallCard{{"u-1", "in", "ANSWERED", "1001", 75, "Iryna Koval", 60, 15}, {"Sales"}, {}};
    cards_.categories = {"Sales", "Support", "Spam"};
    cards_.sms = true;
    cards_.hold = false;
    cards_.failNextSave.clear();
    cards_.failNextLoad = false;
    dialled_.clear();
    calls_ = 0;
    crm_ = false;
    contacts_.clear();
}

void CallCardViewFixture::setCard(const QVariantMap& card)
{
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(card)).toJson(QJsonDocument::Compact);
    cards_.card = CallCard::fromJson(nlohmann::ordered_json::parse(json.toStdString()));
}

void CallCardViewFixture::setCategories(const QStringList& categories)
{
    cards_.categories.clear();
    for (const QString& c : categories)
        cards_.categories.push_back(c.toStdString());
}

QStringList CallCardViewFixture::cardCalls() const
{
    QStringList out;
    for (const auto& c : cards_.calls)
        out << QString::fromStdString(c.what + " " + c.argument).trimmed();
    return out;
}

QString CallCardViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

} // namespace tvy::test

#include "moc_call_card_view_fixture.cpp"
