/*
 * Builds a throwaway SMS world for QML view tests: start edits the stock scenario by the keys it
 * finds in the map, makes the fixture from it and then sets up the fakes, and open makes chats
 * over that fixture. The chats are owned here and go before the fixture they run on, so start has
 * to come before open, and a second start ends the chats of the first.
 */
#include "sms_chat_view_fixture.h"

#include "sms_chat_fixture.h"

#include <QDir>
#include <QQmlEngine>

namespace tvy::test {

SmsChatViewFixture::SmsChatViewFixture(QObject* parent) : QObject(parent) {}

SmsChatViewFixture::~SmsChatViewFixture()
{
    chats_.clear();
}

void SmsChatViewFixture::start(const QVariantMap& world)
{
    chats_.clear();
    fixture_.reset();
    auto scene = SmsChatFixture::scenario();
    // A missing key counts as true, so the scenario keeps its integrations unless the map says
    // false.
    if (world.value(QStringLiteral("integrations"), true).toBool() == false)
        scene["integrations"] = nlohmann::ordered_json::array();
    if (world.contains(QStringLiteral("numbers"))) {
        // The list is copied before it is emptied, and the loop stops at the shorter of the
        // request and the copy: 2 keeps the first two numbers, 0 none, and a count beyond the list
        // all of them.
        auto numbers = scene["smsNumbers"];
        scene["smsNumbers"] = nlohmann::ordered_json::array();
        for (int i = 0; i < world.value(QStringLiteral("numbers")).toInt() && i < int(numbers.size()); ++i)
            scene["smsNumbers"].push_back(numbers[std::size_t(i)]);
    }
    if (world.contains(QStringLiteral("history")))
        scene["dialogs"][0]["generatedMessages"] = world.value(QStringLiteral("history")).toInt();
    if (world.value(QStringLiteral("archived")).toBool())
        scene["dialogs"][0]["state"] = "closed";
    if (world.contains(QStringLiteral("draft")))
        scene["dialogs"][0]["draft"] = world.value(QStringLiteral("draft")).toString().toStdString();
    fixture_ = std::make_unique<SmsChatFixture>(scene);
    if (world.contains(QStringLiteral("client"))) {
        Client client;
        client.id = 77;
        client.fullName = world.value(QStringLiteral("client")).toString().toStdString();
        fixture_->clients.client = client;
    }
    if (world.contains(QStringLiteral("failSend")))
        fixture_->messenger.failWith("sendMessage", -32000, world.value(QStringLiteral("failSend")).toString().toStdString());
}

SMSMessengerDialogChatBloc* SmsChatViewFixture::open(const QString& phone, const QString& dialogId, bool canSend,
                                                     bool closed)
{
    // An empty id becomes no id, so the chat looks for the phone's open dialog.
    auto bloc = fixture_->open(phone.toStdString(),
                               dialogId.isEmpty() ? std::nullopt : std::optional(dialogId.toStdString()), canSend,
                               closed);
    // A parentless object returned from an invokable would pass to the QML engine, whose garbage
    // collector could delete it while chats_ still owns it.
    QQmlEngine::setObjectOwnership(bloc.get(), QQmlEngine::CppOwnership);
    chats_.push_back(std::move(bloc));
    return chats_.back().get();
}

QString SmsChatViewFixture::phoneWithDialog() const { return QString::fromLatin1(SmsChatFixture::kPhone); }

QString SmsChatViewFixture::phoneWithoutDialog() const { return QString::fromLatin1(SmsChatFixture::kNoDialogPhone); }

int SmsChatViewFixture::calls(const QString& method) const
{
    return fixture_ ? int(fixture_->calls(method.toUtf8().constData())) : 0;
}

void SmsChatViewFixture::setCallCount(int count)
{
    fixture_->callCount = count;
}

int SmsChatViewFixture::dialled() const
{
    return fixture_ ? int(fixture_->dialled.size()) : 0;
}

QString SmsChatViewFixture::screenshotPath(const QString& name) const
{
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    return QStringLiteral(SHOTS_DIR) + "/" + name + ".png";
}

} // namespace tvy::test

#include "moc_sms_chat_view_fixture.cpp"
