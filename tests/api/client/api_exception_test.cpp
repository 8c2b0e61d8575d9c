/*
 * Checks how a transport, JSON or other failure becomes one class of ApiException, and from there
 * a text for the user. Failures travel as std::exception_ptr: the helpers build one,
 * handleException or getUserMessage turns it into a result, and classOf reads back the dynamic
 * class. The second test adds failures wrapped by a parallel wait and the mapping of server texts
 * to TranslatableError. The last one fixes the moment at which a message is translated.
 */
#include "base/api_exception.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QTranslator>

#include <functional>
#include <typeindex>

using namespace tvy;
using Kind = TransportError::Kind;

namespace {

// typeid on the dereferenced pointer gives the dynamic class, so NotFound and Conflict are told
// apart although get() returns the base type. Without an ApiException the result is typeid(void),
// which equals no expected class and fails the comparison instead of dereferencing null.
std::type_index classOf(std::exception_ptr p)
{
    const ApiException* e = ApiException::get(p);
    return e ? std::type_index(typeid(*e)) : std::type_index(typeid(void));
}

// std::make_exception_ptr stores an object of the static type E, so pass the concrete class; an
// object passed as its base would be sliced.
template <class E>
std::exception_ptr ptr(E e)
{
    return std::make_exception_ptr(std::move(e));
}

struct MappingCase {
    const char* name;
    // Called inside the loop, so a failure is built when its case runs.
    std::function<std::exception_ptr()> error;
    // A type_index because std::type_info cannot be copied into a vector element.
    std::type_index expected;
};

TEST(ApiExceptionTest, EveryFailureMapsToItsClass)
{
    // std::nullopt gives a bad response without a status code, as in the "no answer" row.
    const auto bad = [](std::optional<int> status) {
        return [status] { return ptr(TransportError(Kind::badResponse, "bad", status)); };
    };
    const auto kind = [](Kind k) { return [k] { return ptr(TransportError(k, "x")); }; };
    const std::vector<MappingCase> cases = {
        {"connection time-out", kind(Kind::connectionTimeout), typeid(ConnectTimeout)},
        {"send time-out", kind(Kind::sendTimeout), typeid(SendTimeout)},
        {"receive time-out", kind(Kind::receiveTimeout), typeid(ReceiveTimeout)},
        {"transform time-out", kind(Kind::transformTimeout), typeid(ReceiveTimeout)},
        {"bad certificate", kind(Kind::badCertificate), typeid(BadCertificate)},
        {"cancelled", kind(Kind::cancel), typeid(RequestCancelled)},
        {"connection error", kind(Kind::connectionError), typeid(NoInternetConnection)},
        {"catch-all", kind(Kind::unknown), typeid(ServiceUnavailable)},
        // A plain bad request is not an authorisation failure (it would sign
        // the agent out).
        {"400", bad(400), typeid(UnexpectedError)},
        {"401", bad(401), typeid(UnauthorizedRequest)},
        {"403", bad(403), typeid(UnauthorizedRequest)},
        {"404", bad(404), typeid(NotFound)},
        {"408", bad(408), typeid(RequestTimeout)},
        {"409", bad(409), typeid(Conflict)},
        {"429", bad(429), typeid(TooManyRequests)},
        {"500", bad(500), typeid(InternalServerError)},
        {"503", bad(503), typeid(ServiceUnavailable)},
        {"402", bad(402), typeid(UnexpectedError)},
        {"405", bad(405), typeid(UnexpectedError)},
        {"502", bad(502), typeid(UnexpectedError)},
        {"no answer", bad(std::nullopt), typeid(UnexpectedError)},
        {"socket error", [] { return ptr(SocketError("refused")); }, typeid(NoInternetConnection)},
        {"type mismatch while reading",
         [] {
             // Lets the library throw its own type_error instead of building one by hand;
             // current_exception keeps it alive after the catch block ends.
             try {
                 (void)nlohmann::json("text").get<int>();
             } catch (...) {
                 return std::current_exception();
             }
             return std::exception_ptr();
         },
         typeid(UnableToProcess)},
        {"missing member while reading",
         [] {
             // at() on an object without the key throws out_of_range, a different class from the
             // type_error above, yet the same result is expected.
             try {
                 (void)nlohmann::json::object().at("severity");
             } catch (...) {
                 return std::current_exception();
             }
             return std::exception_ptr();
         },
         typeid(UnableToProcess)},
        {"plain exception with the type-error text",
         [] { return ptr(std::runtime_error("'Null' is not a subtype of 'String'")); }, typeid(UnexpectedError)},
        {"an ApiException is not recognised", [] { return ptr(NotFound()); }, typeid(UnexpectedError)},
        {"not even an exception", [] { return std::make_exception_ptr(42); }, typeid(UnexpectedError)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classOf(ApiException::handleException(c.error())), c.expected) << c.name;

    // toApiException keeps what already is one.
    const auto nf = ptr(ErrorResponse("x", 7));
    // Two exception_ptr compare equal when they refer to the same exception object, so a rewrapped
    // copy would fail here.
    EXPECT_EQ(ApiException::toApiException(nf), nf);
}

TEST(ApiExceptionTest, UserMessagesUnwrapParallelWaitsAndMapSmsErrors)
{
    EXPECT_EQ(ApiException::getUserMessage(ptr(ErrorResponse("Text too long"))), "Text too long");
    EXPECT_EQ(ApiException::getUserMessage(ptr(SocketError("x"))), "No internet connection");

    // The first failure of a parallel wait, also inside a nested one.
    auto inner = ptr(ParallelWaitError({nullptr, ptr(NotFound()), ptr(Conflict())}));
    // The null slot in front is skipped, then inner is opened in turn: its null is skipped as well
    // and NotFound stands before Conflict, which gives the not-found text.
    auto outer = ptr(ParallelWaitError({nullptr, inner}));
    EXPECT_EQ(ApiException::getUserMessage(outer), "Not found request error occurred");
    // With no failure in the list there is nothing to unwrap to, and the wait error itself comes
    // back.
    auto empty = ptr(ParallelWaitError({nullptr}));
    EXPECT_EQ(ApiException::unwrapError(empty), empty);

    struct Row {
        std::string server;
        // The flag is true in the rows whose text stops at "contact " and false in the others.
        TranslatableError expected;
    };
    const std::vector<Row> rows = {
        {"Text too long", {"Maximum SMS message length reached.", false}},
        {"Invalid to", {"Invalid sender or recipient number. Please try again or contact ", true}},
        {"Unauthorized ip", {"An error has occurred, please try again or contact ", true}},
        {"Project does not have enough money",
         {"There are not enough funds on the project balance to send SMS messages. Please contact the project "
          "administrator.",
          false}},
        {"Something new", {"Something new", false}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(TranslatableError::getErrorByException(ptr(ErrorResponse(r.server))), r.expected) << r.server;
    // Pins the size of the map, so adding or removing an entry means changing this number too.
    EXPECT_EQ(ErrorMapper::errorMap().size(), 10u);
    // A transport failure carries no server text to look up: 404 gives the not-found message with
    // the flag off.
    EXPECT_EQ(TranslatableError::getErrorByException(ptr(TransportError(Kind::badResponse, "", 404))),
              (TranslatableError{"Not found request error occurred", false}));
}

class UpperTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QString::fromUtf8(source).toUpper();
    }
    // A QTranslator without a loaded catalogue reports itself empty; this one translates without a
    // file.
    bool isEmpty() const override { return false; }
};

TEST(ApiExceptionTest, MessagesAreTranslatedWhenMade)
{
    NotFound before;
    UpperTranslator translator;
    QCoreApplication::installTranslator(&translator);
    NotFound during;
    ErrorResponse server("Server text");
    // Removed before the messages are read: if message() translated on reading, during would come
    // back in its normal case.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(before.message(), "Not found request error occurred");
    EXPECT_EQ(during.message(), "NOT FOUND REQUEST ERROR OCCURRED");
    EXPECT_EQ(server.message(), "Server text"); // the server's text is never translated
}

} // namespace
