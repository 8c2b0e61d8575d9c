#pragma once

// One worker thread that owns a SQLite connection. Jobs are handed over from
// any thread and run one at a time, in the order they were handed over; the
// awaiting coroutine resumes on its own thread with the job's result or
// failure. The connection is opened by the first job (lazily), so making a
// worker touches no file.
//
//   DatabaseWorker worker([] { return std::make_unique<sql::Connection>(path); });
//   std::int64_t n = co_await worker.run([](sql::Connection& c) { return c.execute("DELETE FROM t"); });

#include "databases/sqlite.h"
#include "platform/async/awaitables.h"
#include "platform/async/task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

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
    struct Shared {
        std::coroutine_handle<> handle;
        std::exception_ptr error;
        std::optional<std::conditional_t<std::is_void_v<R>, std::monostate, R>> value;
    };
    struct HandOver {
        HandOver(DatabaseWorker* w, std::shared_ptr<Shared> s, F f) : worker(w), sh(std::move(s)), fn(std::move(f)) {}
        DatabaseWorker* worker;
        std::shared_ptr<Shared> sh;
        F fn;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            sh->handle = h;
            QObject* back = detail::threadContext();
            worker->post([sh = sh, fn = std::move(fn), back](sql::Connection* c, std::exception_ptr openError) mutable {
                if (openError) {
                    sh->error = openError;
                } else {
                    try {
                        if constexpr (std::is_void_v<R>) {
                            fn(*c);
                            sh->value.emplace();
                        } else {
                            sh->value.emplace(fn(*c));
                        }
                    } catch (...) {
                        sh->error = std::current_exception();
                    }
                }
                detail::postTo(back, [sh] { sh->handle.resume(); });
            });
        }
        void await_resume() {}
    };
    auto sh = std::make_shared<Shared>();
    co_await HandOver(this, sh, std::move(job));
    if (sh->error)
        std::rethrow_exception(sh->error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*sh->value);
}

} // namespace tvy
