#pragma once

// Turns what was dropped on a chat into local files: a dropped reference to
// a file on this machine stays where it is (its size is read from the file
// system, none of its bytes), image data offered as PNG, JPEG or GIF is
// written to a temporary folder of the app as
// "dropped_image_<ms>_<position>.<ext>". Remote addresses and plain text add
// nothing, and nothing is fetched.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tvy::ui {

// One item of a drop: a file reference, or data in the formats it offers
// (MIME type and bytes, in the order offered).
struct DropItem {
    std::optional<QUrl> reference;
    std::vector<std::pair<QString, QByteArray>> data;
};

class DroppedFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Where dropped image data is written ("" for the app's own temporary
    // folder, made on first use and removed when the app ends).
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
public:
    explicit DroppedFiles(QObject* parent = nullptr);

    QString folder() const;
    void setFolder(const QString& folder);

    // The files of a drop as QML's drop event gives it: every `file:`
    // address is one item; without one, the image data is one item.
    Q_INVOKABLE QList<QUrl> read(const QList<QUrl>& urls, const QByteArray& png, const QByteArray& jpeg,
                                 const QByteArray& gif) const;

    // The files the items make, in the order made; an item that makes none
    // (a missing file, unwritable data, text only) is left out. Images are
    // named with `nowMs` and their item's position.
    static QList<QUrl> convert(const std::vector<DropItem>& items, std::int64_t nowMs, const QString& folder);
    // Where the file picker opens: the user's pictures folder when there is
    // one, else the home folder.
    Q_INVOKABLE static QUrl pickerStartFolder();
    // Whether a drop offering these formats can give a file.
    Q_INVOKABLE static bool offersFiles(const QStringList& formats);

Q_SIGNALS:
    void folderChanged();

private:
    QString folder_;
};

} // namespace tvy::ui
