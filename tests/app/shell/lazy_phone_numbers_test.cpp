// The phone-number library is bound lazily: a program linked with the stubs
// does not load it at start, its own use of the C++ standard library (shared
// inline code with the library) does not load it either, and its first call
// loads it fully working.
#include "support/loaded_library.h"

#include <gtest/gtest.h>
#include <phonenumbers/asyoutypeformatter.h>
#include <phonenumbers/phonenumberutil.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using tvy::test::isLibraryLoaded;

TEST(LazyPhoneNumbers, LoadsOnFirstUseAndFormats)
{
    // Standard-library code the library also carries, used by the program.
    std::vector<std::string> words{"one", "two"};
    words.insert(words.begin(), std::string(40, 'x'));
    std::map<std::string, int> counts{{"a", 1}};
    counts["b"] = 2;
    EXPECT_EQ(words.size(), 3u);
    EXPECT_FALSE(isLibraryLoaded("libphonenumber"));
    EXPECT_FALSE(isLibraryLoaded("libprotobuf"));

    using i18n::phonenumbers::PhoneNumberUtil;
    PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    EXPECT_TRUE(isLibraryLoaded("libphonenumber"));
    i18n::phonenumbers::PhoneNumber parsed;
    ASSERT_EQ(util->Parse("+14155552671", "ZZ", &parsed), PhoneNumberUtil::NO_PARSING_ERROR);
    EXPECT_EQ(parsed.country_code(), 1);
    EXPECT_EQ(util->Parse("+", "ZZ", &parsed), PhoneNumberUtil::NOT_A_NUMBER);

    std::unique_ptr<i18n::phonenumbers::AsYouTypeFormatter> formatter(util->GetAsYouTypeFormatter("ZZ"));
    std::string formatted;
    for (char c : std::string("+442079460958"))
        formatter->InputDigit(c, &formatted);
    EXPECT_EQ(formatted, "+44 20 7946 0958");
}
