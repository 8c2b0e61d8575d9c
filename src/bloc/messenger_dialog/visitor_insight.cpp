/*
 * Fetches the visitor's insight from the repository by client id and passes on the website it
 * yields, if any.
 */
#include "bloc/messenger_dialog/visitor_insight.h"

#include "repositories/crm/vistrel_info_repository.h"

namespace tvy {

Task<std::optional<VisitorWebsite>> RepositoryVisitorInsight::visitorWebsite(std::string googleClientId)
{
    const VistrelInfo insight = co_await repository_.getTVYVistrelInfo(std::move(googleClientId));
    co_return insight.visitorWebsite();
}

} // namespace tvy
