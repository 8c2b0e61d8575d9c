/*
 * Presents the chat's items, newest first, as a Qt list model and works out separators, gaps, link
 * markup and media tiles when a role is read. A new list arrives through setItems: plain messages
 * are first matched with the shared objects already shown, then the list is tried as a simple
 * prepend, and otherwise rows are removed, inserted, moved or changed key by key. Because
 * unchanged items keep their object, comparing pointers is enough to skip them. Structural changes
 * to the rows must stay between the matching begin and end calls, or attached views lose track.
 */
#include "ui/chat/chat_items_model.h"

#include "base/helpers/date_time_helper.h"
#include "base/helpers/uri_helper.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace tvy {

namespace {

// The ISO week formula without its correction at the turn of the year: 4 January 2024, a Thursday,
// gives (4 - 4 + 10) / 7 = 1, while Sunday 1 January 2023 gives 0. That is enough here, since
// results are compared only within one year, where Monday to Sunday share a value.
int weekOf(const QDate& d)
{
    return (d.dayOfYear() - d.dayOfWeek() + 10) / 7;
}

// Compares the subtype without regard to case and refuses the listed formats; whether the media is
// an image at all is for the caller to check.
bool canDraw(const ChatMedia& m)
{
    const QString sub = m.mimeSubtype.toLower();
    return !(sub == QLatin1String("svg") || sub == QLatin1String("svg+xml") || sub == QLatin1String("ico") ||
             sub == QLatin1String("x-icon") || sub == QLatin1String("vnd.microsoft.icon") ||
             sub == QLatin1String("psd") || sub == QLatin1String("tiff") || sub == QLatin1String("webm"));
}

// Web addresses pass unchanged; anything else is taken for a local path and becomes a file URL. No
// path gives an empty source.
QString sourceOf(const std::optional<QString>& path)
{
    if (!path || path->isEmpty())
        return {};
    if (path->startsWith(QLatin1String("https://")) || path->startsWith(QLatin1String("http://")))
        return *path;
    return QUrl::fromLocalFile(*path).toString();
}

} // namespace

ChatItemsModel::ChatItemsModel(QObject* parent) : QAbstractListModel(parent) {}

int ChatItemsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

QHash<int, QByteArray> ChatItemsModel::roleNames() const
{
    return {{KindRole, "kind"},       {ItemIdRole, "itemId"},       {TextRole, "text"},
            {RichTextRole, "richText"}, {IsOwnRole, "isOwn"},         {TimeRole, "time"},
            {SeparatorRole, "separator"}, {GapRole, "gap"},           {MediasRole, "medias"}};
}

QVariant ChatItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const int row = index.row();
    const ChatMessage& item = *rows_[std::size_t(row)];
    switch (role) {
    case KindRole:
        // An item flagged both ways counts as a dialog event, because that flag is tested first.
        return QVariant::fromValue(item.isDialogEvent() ? Kind::DialogEvent
                                   : item.isAutoclosed() ? Kind::Autoclosed
                                                         : Kind::Message);
    case ItemIdRole: return item.key;
    case TextRole: return item.text;
    case RichTextRole: return linkified(item.text);
    case IsOwnRole: return item.author.id == userId_;
    case TimeRole: return item.createdAt.toString(QStringLiteral("HH:mm"));
    case SeparatorRole: return separatorOf(row);
    case GapRole: return gapOf(row);
    case MediasRole: return mediasOf(item);
    default: return {};
    }
}

void ChatItemsModel::setUserId(const QString& id)
{
    if (id == userId_)
        return;
    userId_ = id;
    Q_EMIT userIdChanged();
    // Only the ownership role depends on the user, so the rows are refreshed for that role alone.
    // With no rows there is no valid index to report.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0), index(int(rows_.size()) - 1), {IsOwnRole});
}

QString ChatItemsModel::separatorText(const QDateTime& time, const QDateTime& now)
{
    const QDate d = time.date(), today = now.date();
    const QLocale locale;
    if (d == today)
        return time.toString(QStringLiteral("HH:mm"));
    // The month must match too: on 1 February, a message from 31 January is shown with its date
    // even if both days fall in one week.
    if (d.year() == today.year() && d.month() == today.month() && weekOf(d) == weekOf(today))
        return locale.toString(time, QStringLiteral("ddd HH:mm"));
    if (d.year() == today.year())
        return locale.toString(time, QStringLiteral("dd MMM HH:mm"));
    return locale.toString(time, QStringLiteral("dd MMM yyyy, HH:mm"));
}

QString ChatItemsModel::separatorOf(int row) const
{
    const ChatMessage& item = *rows_[std::size_t(row)];
    // Rows run from newest to oldest, so row + 1 is the previous message in time. A row is the
    // first of its day when that neighbour has another date or does not exist.
    const bool first = row + 1 >= int(rows_.size()) || rows_[std::size_t(row) + 1]->createdAt.date() != item.createdAt.date();
    if (!first && !item.isAutoclosed())
        return {};
    return separatorText(item.createdAt, DateTimeHelper::now());
}

// Distance to the older neighbour: 2 for the same author, 15 for another. A row with a separator,
// or the oldest row, gets 0.
int ChatItemsModel::gapOf(int row) const
{
    if (row + 1 >= int(rows_.size()) || !separatorOf(row).isEmpty())
        return 0;
    return rows_[std::size_t(row) + 1]->author.id == rows_[std::size_t(row)]->author.id ? 2 : 15;
}

QVariantList ChatItemsModel::mediasOf(const ChatMessage& item) const
{
    QVariantList out;
    if (!item.medias)
        return out;
    // Each media yields one entry, in order, so a tile's position can be used as the media index
    // in mediaProperties().
    for (const ChatMedia& m : *item.medias) {
        out.append(QVariantMap{
            {QStringLiteral("source"), sourceOf(m.localPath)},
            {QStringLiteral("fileName"), m.fileName},
            {QStringLiteral("type"), int(m.type)},
            {QStringLiteral("isRunning"), m.isRunning},
            {QStringLiteral("isDownloadable"), m.isDownloadable},
            {QStringLiteral("sizeText"), m.sizeText},
            {QStringLiteral("statusText"), m.statusText},
            {QStringLiteral("progress"), m.progress.value_or(-1.0)},
            {QStringLiteral("isError"), m.errorMarker.has_value()},
            {QStringLiteral("isProcessing"), m.isProcessing},
            {QStringLiteral("isAnimatedSticker"), m.isAnimatedSticker},
            {QStringLiteral("canDraw"), m.type == ChatMediaType::image && !m.isAnimatedSticker && canDraw(m)},
            {QStringLiteral("isWebm"), m.mimeSubtype.compare(QLatin1String("webm"), Qt::CaseInsensitive) == 0},
        });
    }
    return out;
}

// Either index may be out of range, for instance from a tap on a tile whose row has since gone;
// the answer is then an empty map.
QVariantMap ChatItemsModel::mediaProperties(int row, int media) const
{
    if (row < 0 || row >= int(rows_.size()))
        return {};
    const auto& medias = rows_[std::size_t(row)]->medias;
    if (!medias || media < 0 || media >= int(medias->size()))
        return {};
    return (*medias)[std::size_t(media)].customProperties;
}

// The pointer is borrowed from the row. It may dangle once setItems() replaces or drops that item,
// so it must not be kept.
const ChatMessage* ChatItemsModel::item(int row) const
{
    return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].get() : nullptr;
}

bool ChatItemsModel::openLink(const QString& url) const
{
    return UriHelper::launch(url);
}

QString ChatItemsModel::linkified(const QString& text)
{
    // One alternative each for mail addresses, web addresses and phone numbers, in that order; at
    // the same starting position the earlier one wins. The last character of a web address may not
    // be punctuation, so a sentence's closing full stop stays outside the link.
    static const QRegularExpression links(
        QStringLiteral(R"(([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,}))"
                       R"(|((?:https?://|www\.)[^\s<>"']+[^\s<>"'.,;:!?)\]]))"
                       R"(|(\+?\d[\d \-()]{5,}\d))"));
    QString out;
    qsizetype at = 0;
    auto it = links.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between matches is escaped piece by piece, as are the link's target and label, so
        // markup typed into a message shows as text.
        out += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        const QString shown = m.captured(0);
        QString target;
        // The group that captured something tells the kind of link; the other groups have length
        // 0.
        if (m.capturedLength(1))
            target = QStringLiteral("mailto:") + shown;
        else if (m.capturedLength(2))
            target = shown.startsWith(QLatin1String("http://")) || shown.startsWith(QLatin1String("https://"))
                         ? shown
                         : QStringLiteral("https://") + shown;
        else
            target = QStringLiteral("tel:") + QString(shown).remove(QRegularExpression(QStringLiteral("[ \\-()]")));
        out += QStringLiteral("<a href=\"") + target.toHtmlEscaped() + QStringLiteral("\">") + shown.toHtmlEscaped() +
               QStringLiteral("</a>");
        at = m.capturedEnd();
    }
    out += text.mid(at).toHtmlEscaped();
    // Runs last, since escaping would turn an earlier <br> into text. No alternative can match a
    // line break, so no link target is altered.
    out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return out;
}

// A row's separator and gap are worked out from row + 1, so a change at one row also affects the
// row just before it. Rows out of range are ignored, which lets callers pass -1 or the row count.
void ChatItemsModel::touch(int row)
{
    if (row >= 0 && row < int(rows_.size()))
        Q_EMIT dataChanged(index(row), index(row), {SeparatorRole, GapRole});
}

// All checks come before the first change, so false leaves the model untouched for the full
// comparison.
bool ChatItemsModel::prependOnly(const std::vector<ChatItem>& items)
{
    // New items on top of the rows as they are (the rows' own items, by
    // identity): the common case of a live message, taken as one insert
    // without comparing or keying the whole chat.
    constexpr std::size_t kMostNew = 8;
    if (items.size() <= rows_.size() || items.size() - rows_.size() > kMostNew)
        return false;
    const std::size_t added = items.size() - rows_.size();
    // With 100 rows and 102 items, added is 2 and row 0 must be the same object as item 2, row 1
    // the same as item 3, and so on.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] != items[added + i])
            return false;
    // A new item whose key repeats, among the new ones or in the rows, is left to the full path,
    // which handles duplicate keys.
    for (std::size_t i = 0; i < added; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (items[j]->key == items[i]->key)
                return false;
        for (const ChatItem& row : rows_)
            if (row->key == items[i]->key)
                return false;
    }
    beginInsertRows({}, 0, int(added) - 1);
    rows_.insert(rows_.begin(), items.begin(), items.begin() + std::ptrdiff_t(added));
    endInsertRows();
    touch(int(added));
    return true;
}

// The map points into rows_, so it may be used only until the rows change; the lookups are
// finished before the list is handed on. Reusing equal objects is what lets prependOnly()
// recognise unchanged rows by identity.
void ChatItemsModel::setItems(const std::vector<ChatMessage>& items)
{
    // A row's own object stands for an item equal to it, so what did not
    // change is taken as it is and only what did is copied.
    std::unordered_map<QString, const ChatItem*> shownByKey;
    shownByKey.reserve(rows_.size());
    for (const ChatItem& row : rows_)
        shownByKey.emplace(row->key, &row);
    std::vector<ChatItem> shared;
    shared.reserve(items.size());
    for (const ChatMessage& item : items) {
        const auto shown = shownByKey.find(item.key);
        shared.push_back(shown != shownByKey.end() && **shown->second == item ? *shown->second
                                                                               : std::make_shared<const ChatMessage>(item));
    }
    setItems(shared);
}

// Works by key in two passes: rows no longer wanted leave, then one walk from the top brings the
// rest into order. The aim is to report the smallest changes, so that views need not rebuild; only
// duplicate keys force a reset.
void ChatItemsModel::setItems(const std::vector<ChatItem>& items)
{
    if (prependOnly(items))
        return;
    std::unordered_map<QString, std::size_t> wanted;
    wanted.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        wanted.emplace(items[i]->key, i);
    // The rows follow a list by its keys: a list that names one key twice
    // (the service sent a message again) is taken whole, and so is the next
    // one after it.
    std::unordered_set<QString> shown;
    for (const ChatItem& row : rows_)
        shown.insert(row->key);
    // A map or set smaller than its list reveals a repeated key: a, b, a leaves two entries for
    // three items.
    if (wanted.size() < items.size() || shown.size() < rows_.size()) {
        beginResetModel();
        rows_ = items;
        endResetModel();
        return;
    }
    // Rows whose key is gone leave first (from the bottom up).
    for (int row = int(rows_.size()) - 1; row >= 0; --row) {
        auto w = wanted.find(rows_[std::size_t(row)]->key);
        if (w != wanted.end())
            continue;
        // Neighbouring rows that are gone are removed as one run. For A, x, y, B with x and y
        // gone, row is 2, first becomes 1, and rows 1 to 2 leave together. Working upwards keeps
        // the indexes still to be visited valid.
        int first = row;
        while (first > 0 && !wanted.count(rows_[std::size_t(first) - 1]->key))
            --first;
        beginRemoveRows({}, first, row);
        rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
        endRemoveRows();
        touch(first);
        // This row now has another older neighbour, so its separator and gap may differ.
        touch(first - 1);
        row = first;
    }
    // Then walk the new list: keep, change, insert runs, or move a row.
    std::unordered_map<QString, int> present;
    // Maps each key to its current row. Insertions and moves shift later rows, so it must be
    // rebuilt after each of them, or the next lookup would give a stale position.
    auto reindex = [&] {
        present.clear();
        for (std::size_t r = 0; r < rows_.size(); ++r)
            present.emplace(rows_[r]->key, int(r));
    };
    reindex();
    std::size_t i = 0;
    // At the top of each round, rows 0 to i - 1 already carry the keys of items 0 to i - 1.
    while (i < items.size()) {
        if (i < rows_.size() && rows_[i]->key == items[i]->key) {
            if (rows_[i] != items[i]) {
                // The new object is taken even when it equals the old one, so that later
                // comparisons by identity match; views are told only if the content differs.
                const ChatItem was = std::exchange(rows_[i], items[i]);
                if (!(*was == *items[i])) {
                    const bool dayOrAuthor = was->createdAt.date() != items[i]->createdAt.date() ||
                                             was->author.id != items[i]->author.id;
                    Q_EMIT dataChanged(index(int(i)), index(int(i)));
                    // The row above derives its separator from this row's date and its gap from
                    // this row's author, so it is refreshed only when one of those changed.
                    if (dayOrAuthor)
                        touch(int(i) - 1);
                }
            }
            ++i;
            continue;
        }
        auto p = present.find(items[i]->key);
        if (p == present.end()) {
            std::size_t end = i;
            // Gathers consecutive new items into one insert, stopping at the first key that
            // already has a row. Rows B, D and items A, B, C, D give two inserts: A, then C.
            while (end < items.size() && !present.count(items[end]->key))
                ++end;
            beginInsertRows({}, int(i), int(end) - 1);
            rows_.insert(rows_.begin() + std::ptrdiff_t(i), items.begin() + std::ptrdiff_t(i),
                         items.begin() + std::ptrdiff_t(end));
            endInsertRows();
            touch(int(i) - 1);
            touch(int(end));
            reindex();
            i = end;
            continue;
        }
        // Keys are unique here and the rows above i are settled, so the wanted row lies below i.
        // Rows A, B, C and items C, A, B give from = 2 and i = 0; after that single move, A and B
        // are already in place.
        const int from = p->second;
        beginMoveRows({}, from, from, {}, int(i));
        ChatItem moved = std::move(rows_[std::size_t(from)]);
        rows_.erase(rows_.begin() + from);
        rows_.insert(rows_.begin() + std::ptrdiff_t(i), std::move(moved));
        endMoveRows();
        // The moved row may also have new content, so the new object is put in and the whole row
        // reported.
        rows_[i] = items[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
        // The row now at this position used to sit just above the moved one and has a new older
        // neighbour.
        touch(from);
        touch(int(i) - 1);
        reindex();
        ++i;
    }
    if (rows_.size() > items.size()) { // duplicates of keys only
        beginRemoveRows({}, int(items.size()), int(rows_.size()) - 1);
        rows_.resize(items.size());
        endRemoveRows();
    }
}

} // namespace tvy

#include "moc_chat_items_model.cpp"
