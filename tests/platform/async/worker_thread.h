#pragma once

// A second thread with its own Qt event loop, for tests of where coroutines
// resume.

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <utility>

namespace tvy::test {

class WorkerThread {
public:
    WorkerThread()
    {
        thread_.start();
        context_.moveToThread(&thread_);
    }
    ~WorkerThread()
    {
        run([this] { context_.moveToThread(QCoreApplication::instance()->thread()); });
        thread_.quit();
        thread_.wait();
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `f` on the worker thread and waits until it returned.
    template <class F>
    void run(F&& f)
    {
        QMetaObject::invokeMethod(&context_, std::forward<F>(f), Qt::BlockingQueuedConnection);
    }

    QThread* thread() { return &thread_; }

private:
    QThread thread_;
    QObject context_;
};

} // namespace tvy::test
