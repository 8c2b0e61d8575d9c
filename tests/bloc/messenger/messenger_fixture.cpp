/*
 * Builds a dialog list controller for QML tests out of a plain map. start() turns the map's lists
 * into the scripted answers of a fake source, puts the world's clock in place, makes the
 * controller over them and then announces it with reset(). Clock, source, window and controller
 * live together in one World, which a later start() replaces as a whole. The remaining methods
 * read what the source recorded or move the clock, and before the first start() they answer empty
 * or do nothing.
 */
#include "messenger_fixture.h"

#include "messenger_fakes.h"
#include "platform/async/clock.h"

#include <QDir>
#include <QTimeZone>

using namespace tvy;
using namespace tvy::test;

namespace {

// Adds the arguments of a transfer, which the base fake ignores.
class RecordingSource : public FakeListSource {
public:
    Task<bool> transferDialog(std::string dialogId, std::optional<std::string> message, std::int64_t projectId,
                              std::string toManagerId) override
    {
        // Noted as soon as it is called, before the base's gate and errors, so a failed transfer
        // is listed too. Passing "d-1" to "k-2" with the message "hi" gives "d-1>k-2:hi"; without
        // a message nothing follows the colon.
        transfers.push_back(QString::fromStdString(dialogId + ">" + toManagerId + ":" + message.value_or("")));
        return FakeListSource::transferDialog(dialogId, message, projectId, toManagerId);
    }
    QStringList transfers;
};

// Keys left out fall back to values numbered by the row's place i, so an empty map as first row
// gives "d-1", "Client 1" and "Message 1". Optional fields are set by the key's presence, not by
// its value: an empty "draft" still sets a draft. "assignedTo" counts only together with
// "manager".
MessengerDialog fromMap(const QVariantMap& m, int i)
{
    MessengerDialog d = dialog(m.value("id", QString("d-%1").arg(i)).toString().toStdString(),
                               m.value("unread", 0).toLongLong(), m.value("channel", "telegram").toString().toStdString());
    d.userName = m.value("name", QString("Client %1").arg(i)).toString().toStdString();
    d.lastMessage = m.value("last", QString("Message %1").arg(i)).toString().toStdString();
    if (m.contains("media"))
        d.lastMessageMediaType = m.value("media").toString().toStdString();
    if (m.contains("draft"))
        d.draftText = m.value("draft").toString().toStdString();
    if (m.value("fromManager").toBool())
        d.direction = MessengerDialogChatMessageDirection::fromManager;
    if (m.contains("transferredBy"))
        d.transferredByFio = m.value("transferredBy").toString().toStdString();
    if (m.contains("manager"))
        d.assignedManager = MessengerDialogAssignedManager{m.value("assignedTo", "k-2").toString().toStdString(),
                                                           m.value("manager").toString().toStdString()};
    // Fixed times keep screenshots the same from run to run. Rows go back a minute at a time: the
    // first shows 9:29, the second 9:28.
    d.lastMessageTime = QDateTime(QDate(2026, 12, 15), QTime(9, 30).addSecs(-60 * i));
    if (m.value("closed").toBool())
        d.closedAt = QDateTime(QDate(2026, 12, 14), QTime(18, 5));
    return d;
}

// A total of 0 or less means "count the rows", so three rows with no total given report 3. The
// index is raised before use, so rows are numbered from 1.
MessengerProjectDialogsResult listOf(const QVariant& v, qint64 total, bool hasMore)
{
    std::vector<MessengerDialog> list;
    int i = 0;
    for (const QVariant& item : v.toList())
        list.push_back(fromMap(item.toMap(), ++i));
    return page(std::move(list), total > 0 ? total : -1, hasMore);
}

} // namespace

// The controller is declared last and so is destroyed first, while the source, registrar and
// window it was built over still exist.
struct MessengerFixture::World {
    FakeClock clock;
    RecordingSource source;
    FakeMainWindow window;
    NoEventsRegistrar registrar;
    std::unique_ptr<MessengerBloc> bloc;
};

MessengerFixture::MessengerFixture(QObject* parent) : QObject(parent) {}

MessengerFixture::~MessengerFixture()
{
    if (world_ && world_->bloc)
        (void)world_->bloc->close();
    // The clock belongs to world_, which is destroyed after this body, so it has to be taken out
    // of use here.
    setClock(nullptr);
}

MessengerBloc* MessengerFixture::bloc() const { return world_ ? world_->bloc.get() : nullptr; }

void MessengerFixture::start(const QVariantMap& w)
{
    if (world_ && world_->bloc)
        (void)world_->bloc->close();
    auto next = std::make_unique<World>();
    // Done before the controller is made, so that whatever it reads or schedules while being built
    // uses this world's clock.
    setClock(&next->clock);
    auto& s = next->source;
    s.opened = listOf(w.value("opened"), w.value("openedTotal", 0).toLongLong(), w.value("openedHasMore").toBool());
    s.openedMore = listOf(w.value("openedMore"), 0, false);
    s.project = listOf(w.value("project"), w.value("projectTotal", 0).toLongLong(), w.value("projectHasMore").toBool());
    s.closed = listOf(w.value("closed"), 0, false);
    s.withoutManager = w.value("withoutManager", 0).toLongLong();
    s.user.hasAccessToAllDialogs = w.value("hasAccess", true).toBool();
    if (!w.value("ketuId", true).toBool())
        s.user.ketuId.reset();
    // The text is thrown by the cached read of the agent's list, after that operation's gate.
    if (w.contains("fail"))
        s.cachedError = w.value("fail").toString().toStdString();
    next->bloc = makeBloc<MessengerBloc>(next->source, next->registrar, next->window);
    // The old world is kept until the function returns. The views rebind to the new controller
    // during reset(), while the one they still refer to is alive.
    auto old = std::move(world_);
    world_ = std::move(next);
    Q_EMIT reset();
}

int MessengerFixture::calls(const QString& operation) const
{
    return world_ ? world_->source.calls(operation.toStdString()) : 0;
}

QStringList MessengerFixture::closedDialogs() const
{
    QStringList out;
    if (world_)
        for (const auto& id : world_->source.closedIds)
            out << QString::fromStdString(id);
    return out;
}

QStringList MessengerFixture::transfers() const { return world_ ? world_->source.transfers : QStringList(); }

void MessengerFixture::advance(int ms)
{
    if (world_)
        world_->clock.advance(Millis{ms});
}

// Makes the folder first, so the caller can save straight to the path. The name goes in without an
// extension.
QString MessengerFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR) + "/" + name + ".png";
}

#include "moc_messenger_fixture.cpp"
