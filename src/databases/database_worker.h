#pragma once

// One worker thread that owns a SQLite connection. Jobs are handed over from
// any thread and run one at a time, in the order they were handed over; the
// awaiting coroutine resumes on its own thread with the job's result or
// failure (a waiter cancelled meanwhile leaves at once; its job still runs,
// in its turn). The connection is opened by the first job (lazily), so making a
// worker touches no file.
//
//   DatabaseWorker worker([] { return std::make_unique<sql::Connection>(path); });
//   std::int64_t n = co_await worker.run([](sql::Connection& c) { return c.execute("DELETE FROM t"); });

#include "databases/sqlite.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

class QThread;

namespace tvy {

class DatabaseWorker {
public:
    // Runs on the worker thread before the first job: opens the connection
    // and brings its schema up to date. A failure fails that job; the next
    // job tries again.
    using Opener = std::function<std::unique_ptr<sql::Connection>()>;

    explicit DatabaseWorker(Opener open);
    // Lets the jobs handed over so far run, then closes the connection and
    // ends the thread.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    template <class F>
    auto run(F job) -> Task<std::invoke_result_t<F&, sql::Connection&>>;

private:
    // Queues `job` on the worker thread; it gets the open connection, or the
    // failure of opening it.
    void post(std::function<void(sql::Connection*, std::exception_ptr)> job);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

template <class F>
auto DatabaseWorker::run(F job) -> Task<std::invoke_result_t<F&, sql::Connection&>>
{
    using R = std::invoke_result_t<F&, sql::Connection&>;
    Completer<R> done;
    post([done, fn = std::move(job)](sql::Connection* c, std::exception_ptr openError) mutable {
        if (openError) {
            done.fail(std::move(openError));
            return;
        }
        try {
            if constexpr (std::is_void_v<R>) {
                fn(*c);
                done.complete();
            } else {
                done.complete(fn(*c));
            }
        } catch (...) {
            done.fail(std::current_exception());
        }
    });
    co_return co_await done;
}

} // namespace tvy
