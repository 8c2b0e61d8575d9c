#pragma once

// Where the page a web visitor is on is looked up: nowhere on a workstation
// without visitor insight, else in the website analytics' insight of the
// visitor (the first page of his latest session).

#include "models/vistrel_info/visitor_website.h"
#include "platform/async/task.h"

#include <optional>
#include <string>

namespace tvy {

class VistrelInfoRepository;

class VisitorInsightLookup {
public:
    virtual ~VisitorInsightLookup() = default;
    // The page (title and address), or none.
    virtual Task<std::optional<VisitorWebsite>> visitorWebsite(std::string googleClientId) = 0;
};

// Finds nothing: the lookup of a workstation without visitor insight.
class NoVisitorInsight : public VisitorInsightLookup {
public:
    Task<std::optional<VisitorWebsite>> visitorWebsite(std::string) override { co_return std::nullopt; }
};

class RepositoryVisitorInsight : public VisitorInsightLookup {
public:
    explicit RepositoryVisitorInsight(VistrelInfoRepository& repository) : repository_(repository) {}
    Task<std::optional<VisitorWebsite>> visitorWebsite(std::string googleClientId) override;

private:
    VistrelInfoRepository& repository_;
};

} // namespace tvy
