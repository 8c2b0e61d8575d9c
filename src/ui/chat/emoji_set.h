#pragma once

// The chat's emoji set: categories (smileys first) of emojis with their
// English names and whether they take skin tones, made at build time from
// Unicode's emoji test file; the agent's recent choices (at most 50, newest
// first) for the run.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class EmojiSet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(QStringList recent READ recent NOTIFY recentChanged)

public:
    static constexpr int kMaxRecent = 50;

    explicit EmojiSet(QObject* parent = nullptr);

    QStringList categories() const { return categories_; }
    QStringList recent() const { return recent_; }
    // [{"e", "name", "skin"}] of a category.
    Q_INVOKABLE QVariantList emojis(int category) const;
    // The emojis whose name holds every word of `text`, in set order.
    Q_INVOKABLE QVariantList search(const QString& text) const;
    Q_INVOKABLE void use(const QString& emoji);
    // The emoji with one of the five skin tones (1 lightest .. 5 darkest).
    Q_INVOKABLE static QString withSkinTone(const QString& emoji, int tone);

Q_SIGNALS:
    void recentChanged();

private:
    QStringList categories_;
    std::vector<QVariantList> emojis_;
    QStringList recent_;
};

} // namespace tvy
