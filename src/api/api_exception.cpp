/*
 * Translates the message under the context "ApiException" and stores it as UTF-8.
 */
#include "api/api_exception.h"

#include <QCoreApplication>

namespace tvy {

ApiException::ApiException(const char* englishMessage)
    : message_(QCoreApplication::translate("ApiException", englishMessage).toStdString())
{
}

} // namespace tvy
