// The network toast's rule: when it shows, and how long a dismissal lasts.

#include "bloc/core/network_issues.h"

#include <gtest/gtest.h>

namespace tvy::test {
namespace {

using Q = NetworkQualityType;

// One rule object is fed a row's grades in order and shown() is compared after each, so a row
// tests what the rule remembers between grades. In the row where good ends the dismissal, slow is
// dismissed and hidden, good keeps it hidden, and the next slow shows again.
TEST(NetworkIssuesToastRule, DismissalLastsUntilTheGradeIsGood)
{
    struct Step {
        Q grade;
        bool dismiss;
        bool shown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"shows while slow or unstable", {{Q::slow, false, true}, {Q::unstable, false, true}, {Q::good, false, false}}},
        {"absent hides it", {{Q::unstable, false, true}, {Q::absent, false, false}}},
        {"dismissed through unstable and slow",
         {{Q::slow, true, false}, {Q::unstable, false, false}, {Q::slow, false, false}}},
        {"dismissed through absent", {{Q::slow, true, false}, {Q::absent, false, false}, {Q::slow, false, false}}},
        {"good ends the dismissal", {{Q::slow, true, false}, {Q::good, false, false}, {Q::slow, false, true}}},
        {"absent then trouble after good", {{Q::absent, false, false}, {Q::slow, false, true}}},
    };
    for (const auto& c : cases) {
        // A fresh rule for each row, so a dismissal cannot carry over into the next one.
        NetworkIssuesToastRule rule;
        int i = 0;
        for (const auto& s : c.steps) {
            rule.update(s.grade);
            // Set after the update, so the same step already expects the toast hidden.
            if (s.dismiss)
                rule.dismissed = true;
            EXPECT_EQ(rule.shown(), s.shown) << c.name << " step " << i++;
        }
    }
}

} // namespace
} // namespace tvy::test
