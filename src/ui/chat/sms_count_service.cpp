#include "sms_count_service.h"

#include <algorithm>
#include <array>

namespace tvy {

namespace {

// The basic table of the GSM 7-bit default alphabet in table order, without
// the escape code at 0x1B: 127 characters.
constexpr char16_t kBasic[] =
    u"@£$¥èéùìòÇ\nØø\rÅåΔ_ΦΓΛΩΠΨΣΘΞÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
    u"¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà";
static_assert(std::size(kBasic) - 1 == 127);

constexpr char16_t kExtension[] = u"^{}\\[~]|€";
static_assert(std::size(kExtension) - 1 == 9);

// Membership by code unit, built once.
struct Table {
    std::array<bool, 0x10000> basic{};
    std::array<bool, 0x10000> extension{};
    Table()
    {
        for (char16_t c : std::u16string_view(kBasic))
            basic[c] = true;
        for (char16_t c : std::u16string_view(kExtension))
            extension[c] = true;
    }
};

const Table& table()
{
    static const Table t;
    return t;
}

} // namespace

bool SMSCountService::isBasic(QChar c)
{
    return table().basic[c.unicode()];
}

bool SMSCountService::isExtension(QChar c)
{
    return table().extension[c.unicode()];
}

bool SMSCountService::isGsmCompatible(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isBasic(c) || isExtension(c); });
}

int SMSCountService::textCount(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    if (!isGsmCompatible(text))
        return int(text.size());
    return int(text.size() + std::count_if(text.begin(), text.end(), [](QChar c) { return isExtension(c); }));
}

int SMSCountService::smsCount(const QString& text) const
{
    if (text.isEmpty())
        return 0;
    const int n = textCount(text);
    const int segment = isGsmCompatible(text) ? (n <= 160 ? 160 : 153) : (n <= 70 ? 70 : 67);
    return (n + segment - 1) / segment;
}

bool SMSCountService::isSmsLimitExceeded(const QString& text) const
{
    return smsCount(text) > kSegmentLimit;
}

} // namespace tvy

#include "moc_sms_count_service.cpp"
