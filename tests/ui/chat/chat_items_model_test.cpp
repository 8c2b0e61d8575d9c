// The chat rows: merging new lists without a reset, the neighbours' roles
// (separators, gaps), the separator formats and the link markup of texts.
#include "platform/async/clock.h"
#include "ui/chat/chat_items_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tvy {
namespace {

ChatMessage msg(const QString& key, bool own, const QString& time, const QString& text = "hi")
{
    ChatMessage m;
    m.key = key;
    m.author = own ? ChatUser{"agent", ""} : ChatUser{"d-1", "Olena"};
    m.createdAt = QDateTime::fromString(time, "yyyy-MM-dd HH:mm");
    m.text = text;
    return m;
}

QStringList keys(const ChatItemsModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r), ChatItemsModel::ItemIdRole).toString();
    return out;
}

TEST(ChatItemsModelTest, MergesListsWithRowEditsOnly)
{
    ChatItemsModel model;
    model.setUserId("agent");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    std::vector<ChatMessage> list{msg("c", false, "2026-12-16 10:02"), msg("b", true, "2026-12-16 10:01"),
                                  msg("a", true, "2026-12-15 18:00")};
    model.setItems(list);
    EXPECT_EQ(keys(model), (QStringList{"c", "b", "a"}));

    // A new message at the head and an older page at the end: two inserts;
    // the rows that did not change keep their items.
    inserts.clear();
    const ChatMessage* shownC = model.item(0);
    list.insert(list.begin(), msg("d", false, "2026-12-16 10:03"));
    list.push_back(msg("z", false, "2026-12-14 09:00"));
    list.push_back(msg("y", false, "2026-12-14 08:00"));
    model.setItems(list);
    EXPECT_EQ(keys(model), (QStringList{"d", "c", "b", "a", "z", "y"}));
    EXPECT_EQ(inserts.size(), 2);
    EXPECT_EQ(model.item(1), shownC);

    // A changed item is a data change of its row; a gone one is removed; a
    // moved one moves.
    changes.clear();
    list[1].text = "edited";
    list.erase(list.begin() + 2);
    std::swap(list[3], list[4]);
    model.setItems(list);
    EXPECT_EQ(keys(model), (QStringList{"d", "c", "a", "y", "z"}));
    EXPECT_EQ(model.data(model.index(1), ChatItemsModel::TextRole).toString(), "edited");
    EXPECT_FALSE(changes.isEmpty());
    model.setItems(std::vector<ChatMessage>{});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.size(), 0);
}

// New items on top of the shown rows (a live message) are one insert at the
// head, the shown rows left as they are. A published list passes on the
// items it keeps (the same objects); the same messages as new objects, an
// edit below or a key that is already shown are merged as any other list,
// and afterwards the rows hold the list's own objects.
TEST(ChatItemsModelTest, MessagesOnTopAreOneInsertAtTheHead)
{
    const auto item = [](const ChatMessage& m) { return std::make_shared<const ChatMessage>(m); };
    const ChatItem a = item(msg("a", true, "2026-12-16 10:00"));
    const ChatItem b = item(msg("b", false, "2026-12-16 10:01"));
    const ChatItem c = item(msg("c", false, "2026-12-16 10:02"));
    const ChatItem d = item(msg("d", false, "2026-12-16 10:03"));
    const ChatItem e = item(msg("e", true, "2026-12-16 10:04"));
    auto edited = *b;
    edited.text = "edited";
    const ChatItem editedB = item(edited);
    const struct {
        const char* name;
        std::vector<ChatItem> items;
        QStringList keys;
        int inserts, insertedFirst, insertedLast, resets;
        bool olderRowsChanged;
    } cases[] = {
        {"one live message", {d, c, b, a}, {"d", "c", "b", "a"}, 1, 0, 0, 0, false},
        {"two at once", {e, d, c, b, a}, {"e", "d", "c", "b", "a"}, 1, 0, 1, 0, false},
        {"the same messages as new objects", {d, item(*c), item(*b), item(*a)}, {"d", "c", "b", "a"}, 1, 0, 0, 0,
         false},
        {"a new message and an edit below", {d, c, editedB, a}, {"d", "c", "b", "a"}, 1, 0, 0, 0, true},
        {"a shown key again on top", {a, c, b, a}, {"a", "c", "b", "a"}, 0, -1, -1, 1, true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ChatItemsModel model;
        model.setUserId("agent");
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setItems(std::vector<ChatItem>{c, b, a});
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setItems(t.items);
        EXPECT_EQ(keys(model), t.keys);
        EXPECT_EQ(resets.size(), t.resets);
        ASSERT_EQ(inserts.size(), t.inserts);
        if (t.inserts > 0) {
            EXPECT_EQ(inserts[0][1].toInt(), t.insertedFirst);
            EXPECT_EQ(inserts[0][2].toInt(), t.insertedLast);
        }
        // Beyond its new neighbour's separator and gap, no shown row changes.
        bool olderChanged = false;
        for (const QList<QVariant>& change : changes) {
            const QList<int> roles = change[2].value<QList<int>>();
            const bool neighbourOnly = roles.size() == 2 && roles.contains(ChatItemsModel::SeparatorRole) &&
                                       roles.contains(ChatItemsModel::GapRole);
            olderChanged = olderChanged || !neighbourOnly;
        }
        EXPECT_EQ(olderChanged || resets.size() > 0, t.olderRowsChanged);
        EXPECT_EQ(model.data(model.index(model.rowCount() - 2), ChatItemsModel::TextRole).toString(),
                  t.items[t.items.size() - 2]->text);
        for (int r = 0; r < model.rowCount(); ++r)
            EXPECT_EQ(model.item(r), t.items[std::size_t(r)].get()) << r;
        EXPECT_EQ(model.item(model.rowCount()), nullptr);
    }
}

// A history the service sends with a message twice (an overlapping page)
// shows as it came, and the next list replaces it; neither breaks the rows.
TEST(ChatItemsModelTest, AListThatRepeatsAKeyIsTakenWhole)
{
    ChatItemsModel model;
    model.setUserId("agent");
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto a = msg("a", true, "2026-12-16 10:00");
    const auto b = msg("b", false, "2026-12-16 10:01");
    const auto c = msg("c", false, "2026-12-16 10:02");
    const struct {
        const char* name;
        std::vector<ChatMessage> items;
        QStringList keys;
    } steps[] = {
        {"first list", {c, b, a}, {"c", "b", "a"}},
        {"a page that repeats the shown messages", {c, b, a, b, a}, {"c", "b", "a", "b", "a"}},
        {"a repeat moved to the head", {a, c, b, a, b}, {"a", "c", "b", "a", "b"}},
        {"a clean list after a repeating one", {b, c}, {"b", "c"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        model.setItems(step.items);
        EXPECT_EQ(keys(model), step.keys);
    }
}

TEST(ChatItemsModelTest, RowsKnowTheirSeparatorAndGap)
{
    FakeClock clock;
    setClock(&clock);
    clock.setSystemTime(SystemTime{std::chrono::milliseconds(
        QDateTime::fromString("2026-12-16 12:00", "yyyy-MM-dd HH:mm").toMSecsSinceEpoch())});
    ChatItemsModel model;
    model.setUserId("agent");
    model.setItems({msg("4", true, "2026-12-16 10:03"), msg("3", true, "2026-12-16 10:02"),
                    msg("2", false, "2026-12-16 10:01"), msg("1", false, "2026-12-15 09:00")});
    auto sep = [&](int r) { return model.data(model.index(r), ChatItemsModel::SeparatorRole).toString(); };
    auto gap = [&](int r) { return model.data(model.index(r), ChatItemsModel::GapRole).toInt(); };
    EXPECT_EQ(sep(3), QLocale().toString(QDateTime::fromString("2026-12-15 09:00", "yyyy-MM-dd HH:mm"), "ddd HH:mm"));
    EXPECT_EQ(sep(2), "10:01"); // the first of today
    EXPECT_EQ(sep(1), "");
    EXPECT_EQ(gap(2), 0);  // right after a separator
    EXPECT_EQ(gap(1), 15); // another author above
    EXPECT_EQ(gap(0), 2);  // the same author above
    EXPECT_TRUE(model.data(model.index(0), ChatItemsModel::IsOwnRole).toBool());
    EXPECT_FALSE(model.data(model.index(2), ChatItemsModel::IsOwnRole).toBool());
    setClock(nullptr);
}

TEST(ChatItemsModelTest, SeparatorFormatsFollowTheCalendar)
{
    const QDateTime now = QDateTime::fromString("2026-12-16 12:00", "yyyy-MM-dd HH:mm"); // a Wednesday
    const QLocale l;
    struct Row {
        const char* time;
        QString expected;
    } rows[] = {
        {"2026-12-16 08:05", "08:05"},
        {"2026-12-14 08:05", l.toString(QDateTime::fromString("2026-12-14 08:05", "yyyy-MM-dd HH:mm"), "ddd HH:mm")},
        // Last week's Sunday: another week.
        {"2026-12-13 08:05", l.toString(QDateTime::fromString("2026-12-13 08:05", "yyyy-MM-dd HH:mm"), "dd MMM HH:mm")},
        {"2026-03-02 08:05", l.toString(QDateTime::fromString("2026-03-02 08:05", "yyyy-MM-dd HH:mm"), "dd MMM HH:mm")},
        {"2025-12-16 08:05",
         l.toString(QDateTime::fromString("2025-12-16 08:05", "yyyy-MM-dd HH:mm"), "dd MMM yyyy, HH:mm")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChatItemsModel::separatorText(QDateTime::fromString(row.time, "yyyy-MM-dd HH:mm"), now),
                  row.expected)
            << row.time;
}

TEST(ChatItemsModelTest, TextsAreEscapedBeforeLinksAreMarkedUp)
{
    struct Row {
        QString text, html;
    } rows[] = {
        {"<img src='http://127.0.0.1:9/x'>", "&lt;img src='<a href=\"http://127.0.0.1:9/x\">http://127.0.0.1:9/x</a>'&gt;"},
        {"write to ann@example.com", "write to <a href=\"mailto:ann@example.com\">ann@example.com</a>"},
        {"see www.example.com/a?b=1&c=2.", "see <a href=\"https://www.example.com/a?b=1&amp;c=2\">www.example.com/a?b=1&amp;c=2</a>."},
        {"call +380 44 555 12 34", "call <a href=\"tel:+380445551234\">+380 44 555 12 34</a>"},
        {"<b>bold</b>\nline", "&lt;b&gt;bold&lt;/b&gt;<br>line"},
        {"a \"quoted\" https://x.example/\"onmouseover", "a &quot;quoted&quot; <a href=\"https://x.example/\">https://x.example/</a>&quot;onmouseover"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChatItemsModel::linkified(row.text), row.html) << row.text.toStdString();
}

} // namespace
} // namespace tvy
