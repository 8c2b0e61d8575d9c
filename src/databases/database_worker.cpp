/*
 * Runs database jobs one after another on a dedicated thread by queueing them to a QObject that
 * lives there. The first job opens the connection, later ones reuse it, and the destructor queues
 * a last job that closes it and stops the thread.
 */
#include "databases/database_worker.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace tvy {

struct DatabaseWorker::Impl {
    Opener open;
    QThread thread;
    QObject* context = nullptr; // lives in the worker thread
    // Touched on the worker thread only.
    std::unique_ptr<sql::Connection> connection;
};

DatabaseWorker::DatabaseWorker(Opener open) : impl_(std::make_unique<Impl>())
{
    impl_->open = std::move(open);
    impl_->thread.setObjectName(QStringLiteral("database"));
    impl_->context = new QObject();
    impl_->context->moveToThread(&impl_->thread);
    // Deletes the context object as its thread finishes, since it must not be deleted from another
    // thread while that one runs.
    QObject::connect(&impl_->thread, &QThread::finished, impl_->context, &QObject::deleteLater);
    impl_->thread.start();
}

DatabaseWorker::~DatabaseWorker()
{
    // Queued after every job handed over so far, so those run first.
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(
        impl->context,
        [impl] {
            impl->connection.reset();
            impl->thread.quit();
        },
        Qt::QueuedConnection);
    // The queued jobs hold a raw pointer to Impl, so it may be freed only once the thread has
    // ended.
    impl_->thread.wait();
}

void DatabaseWorker::post(std::function<void(sql::Connection*, std::exception_ptr)> job)
{
    Impl* impl = impl_.get();
    QMetaObject::invokeMethod(
        impl->context,
        [impl, job = std::move(job)] {
            if (!impl->connection) {
                try {
                    // If opening throws, `connection` stays null, which makes the next job try
                    // again.
                    impl->connection = impl->open();
                } catch (...) {
                    job(nullptr, std::current_exception());
                    return;
                }
            }
            job(impl->connection.get(), nullptr);
        },
        Qt::QueuedConnection);
}

} // namespace tvy
