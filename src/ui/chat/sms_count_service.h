#pragma once

// What a text costs as SMS: its characters in GSM 7-bit septets (the
// extension table's characters take two) when every character is in the GSM
// default alphabet, else in UTF-16 code units; the segments it splits into
// (160 or 153 per part for GSM, 70 or 67 otherwise); and whether it passes
// the limit of six segments.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvy {

class SMSCountService : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int kSegmentLimit = 6;

    explicit SMSCountService(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE int textCount(const QString& text) const;
    Q_INVOKABLE int smsCount(const QString& text) const;
    Q_INVOKABLE bool isSmsLimitExceeded(const QString& text) const;

    // Whether every code unit is in the basic or the extension set.
    static bool isGsmCompatible(const QString& text);
    static bool isBasic(QChar c);
    static bool isExtension(QChar c);
};

} // namespace tvy
