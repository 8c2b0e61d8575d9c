#pragma once

// Files as a client might send them, written into a folder of the test:
// what each one holds does not always match its name. The sound and video
// clips are small fixtures made with GStreamer:
//   audiotestsrc num-buffers=130 ! audioconvert ! lamemp3enc bitrate=32 ! id3v2mux   (tone.mp3)
//   videotestsrc num-buffers=60 ! video/x-raw,width=160,height=120,framerate=15/1 ! openh264enc
//     ! h264parse ! mp4mux, with a 32 kbit/s MP3 sound track                            (clip.mp4)

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

namespace tvy::test {

struct ReceivedFiles {
    // Writes the set into `folder` and answers its paths by name.
    explicit ReceivedFiles(const QString& folder, const QString& clips) : dir(folder)
    {
        QDir().mkpath(folder);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x2f, 0x80, 0xed));
        picture.save(path("photo.png"), "PNG");
        QFile::copy(clips + "/tone.mp3", path("voice.mp3"));
        QFile::copy(clips + "/clip.mp4", path("unboxing.mp4"));
        write("claim-form.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
        write("orders.csv", "order,amount\n1001,25.00\n1002,13.50\n");
        // A program and a script that call themselves documents.
        QFile::copy(QCoreApplication::applicationFilePath(), path("report.pdf"));
        write("report-script/report.pdf", "#!/bin/sh\necho owned > /tmp/owned\n");
        write("invoice.desktop", "[Desktop Entry]\nType=Application\nName=Invoice\nExec=sh -c 'echo owned'\n");
        write("documents.zip", zipOf("readme.txt", "hello"));
        // An office file is an archive inside.
        write("letter.docx", zipOf("[Content_Types].xml", "<Types/>"));
        write("notes.pdf.sh", "%PDF-1.4\n%%EOF\n");
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    // A ZIP archive of one stored (uncompressed) file.
    static QByteArray zipOf(const QByteArray& name, const QByteArray& content)
    {
        auto le = [](QByteArray& out, quint32 v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.append(char((v >> (8 * i)) & 0xFF));
        };
        quint32 crc = 0xFFFFFFFF;
        for (char c : content) {
            crc ^= quint8(c);
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
        crc = ~crc;
        QByteArray out;
        le(out, 0x04034b50, 4);
        le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2);
        le(out, crc, 4), le(out, quint32(content.size()), 4), le(out, quint32(content.size()), 4);
        le(out, quint32(name.size()), 2), le(out, 0, 2);
        out += name + content;
        const quint32 central = quint32(out.size());
        le(out, 0x02014b50, 4);
        le(out, 20, 2), le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2);
        le(out, crc, 4), le(out, quint32(content.size()), 4), le(out, quint32(content.size()), 4);
        le(out, quint32(name.size()), 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 2);
        le(out, 0, 4), le(out, 0, 4);
        out += name;
        const quint32 size = quint32(out.size()) - central;
        le(out, 0x06054b50, 4);
        le(out, 0, 2), le(out, 0, 2), le(out, 1, 2), le(out, 1, 2);
        le(out, size, 4), le(out, central, 4), le(out, 0, 2);
        return out;
    }

    QDir dir;
};

} // namespace tvy::test
