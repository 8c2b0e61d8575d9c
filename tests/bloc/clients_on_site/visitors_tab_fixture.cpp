/*
 * Stands behind the visitors-on-site tab in QML tests: it feeds the tab scripted visitors and
 * records the calls and links that come out of it. The constructor puts a recording handler into
 * the shared link opener, and the destructor takes it out again. start() builds the screens on a
 * new fixture, and setOnSite() then turns QML rows into the service's answer, so start() has to
 * come first.
 */
#include "visitors_tab_fixture.h"

#include "clients_on_site_fixture.h"

#include "base/helpers/uri_helper.h"
#include "bloc/clients_on_site/clients_on_site_screens.h"

#include <QDir>

using json = nlohmann::ordered_json;

VisitorsTabFixture::VisitorsTabFixture(QObject* parent) : QObject(parent)
{
    tvy::UriHelper::setOpener([this](const QUrl& url) {
        opened_ << url.toString();
        emit openedChanged();
        return true;
    });
}

VisitorsTabFixture::~VisitorsTabFixture() { tvy::UriHelper::setOpener({}); }

void VisitorsTabFixture::start()
{
    // The screens were built on the old fixture's repository and users, so they go before that
    // fixture is replaced.
    screens_.reset();
    fixture_ = std::make_unique<tvy::test::ClientsOnSiteFixture>();
    dialled_.clear();
    opened_.clear();
    screens_ = std::make_unique<tvy::ClientsOnSiteScreens>(
        fixture_->repository, fixture_->users,
        tvy::ClientsOnSiteScreens::Ports{.callCount = [] { return 0; },
                                         .dial = [this](const QString& number, const QString& clientId) {
                                             dialled_ << number + u' ' + clientId;
                                             emit dialledChanged();
                                         }});
    emit reset();
}

void VisitorsTabFixture::setOnSite(const QVariantList& rows, bool asArray)
{
    json result = asArray ? json::array() : json::object();
    int key = 0;
    for (const QVariant& r : rows) {
        const QVariantList row = r.toList();
        // value() past the end gives a null QVariant, so a row of three items also sends a null
        // calldate.
        const QVariant calldate = row.value(3);
        json v = tvy::test::ClientsOnSiteFixture::visitor(
            row.value(0).toString().toStdString(), row.value(1).toString().toStdString(),
            row.value(2).toString().toStdString(),
            calldate.isNull() ? json(nullptr)
            : calldate.typeId() == QMetaType::QString ? json(calldate.toString().toStdString())
                                                       : json(calldate.toLongLong()));
        if (row.size() > 4)
            v["current_page"] = row.value(4).toString().toStdString();
        if (row.value(0).toString().isEmpty())
            v.erase("fio");
        // Rows become k1, k2 and so on, in the order given. A string key on a JSON array throws,
        // so `asArray` goes with empty rows.
        result["k" + std::to_string(++key)] = v;
    }
    fixture_->setOnSite(result);
}

QString VisitorsTabFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR "/") + name + QStringLiteral(".png");
}

#include "moc_visitors_tab_fixture.cpp"
