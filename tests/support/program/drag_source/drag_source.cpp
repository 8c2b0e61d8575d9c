// A small window of another program that drags files: the whole-program
// tests press the pointer in it and let go over the program under test, as a
// person drags files from a file manager.
//
//   telvoy-drag-source X Y FILE...
//
// Shows a 160 x 160 window titled "telvoy-drag-source" at X, Y; a press in it
// starts a drag offering the files' addresses (text/uri-list, copy). Prints
// "ready" once shown and "ended <action>" when the drag ends, then quits.
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class Source : public QRasterWindow {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), QColor(0x2F, 0x80, 0xED));
    }
    void exposeEvent(QExposeEvent* e) override
    {
        QRasterWindow::exposeEvent(e);
        if (isExposed() && !announced_) {
            announced_ = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("ended %d\n", int(action));
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QGuiApplication::quit);
    }

private:
    QList<QUrl> urls_;
    bool announced_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: telvoy-drag-source X Y FILE...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (int i = 3; i < args.size(); ++i)
        urls.push_back(QUrl::fromLocalFile(args[i]));
    Source window(urls);
    window.setTitle(QStringLiteral("telvoy-drag-source"));
    window.setGeometry(args[1].toInt(), args[2].toInt(), 160, 160);
    window.show();
    return app.exec();
}
