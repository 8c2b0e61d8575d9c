#include "ui/chat/emoji_set.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tvy {

EmojiSet::EmojiSet(QObject* parent) : QObject(parent)
{
    QFile file(QStringLiteral(":/telvoy/emoji/emoji_set.json"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray groups = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& g : groups) {
        const QJsonObject group = g.toObject();
        categories_.append(group.value(QStringLiteral("category")).toString());
        QVariantList list;
        for (const QJsonValue& e : group.value(QStringLiteral("emojis")).toArray())
            list.append(e.toObject().toVariantMap());
        emojis_.push_back(std::move(list));
    }
}

QVariantList EmojiSet::emojis(int category) const
{
    if (category < 0 || category >= int(emojis_.size()))
        return {};
    return emojis_[std::size_t(category)];
}

QVariantList EmojiSet::search(const QString& text) const
{
    const QStringList words = text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVariantList out;
    if (words.isEmpty())
        return out;
    for (const QVariantList& list : emojis_)
        for (const QVariant& v : list) {
            const QString name = v.toMap().value(QStringLiteral("name")).toString().toLower();
            if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return name.contains(w); }))
                out.append(v);
        }
    return out;
}

void EmojiSet::use(const QString& emoji)
{
    recent_.removeAll(emoji);
    recent_.prepend(emoji);
    while (recent_.size() > kMaxRecent)
        recent_.removeLast();
    Q_EMIT recentChanged();
}

QString EmojiSet::withSkinTone(const QString& emoji, int tone)
{
    if (tone < 1 || tone > 5 || emoji.isEmpty())
        return emoji;
    const QString modifier = QString::fromUcs4(std::u32string(1, char32_t(0x1F3FB + tone - 1)).c_str(), 1);
    // After the first character (and its variation selector, which the
    // modifier replaces).
    const qsizetype first = emoji.at(0).isHighSurrogate() ? 2 : 1;
    QString rest = emoji.mid(first);
    if (rest.startsWith(QChar(0xFE0F)))
        rest.remove(0, 1);
    return emoji.left(first) + modifier + rest;
}

} // namespace tvy

#include "moc_emoji_set.cpp"
