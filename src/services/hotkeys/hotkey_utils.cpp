#include "services/hotkeys/hotkey_utils.h"

#include "platform/shell/physical_keys.h"

namespace tvy {

QString HotkeyUtils::keyCodeToDisplayString(std::int64_t code)
{
    if (code < 0 || code > 0xFFFFFFFF)
        return QStringLiteral("?");
    const auto key = shell::physicalKey(std::uint32_t(code));
    if (!key)
        return QStringLiteral("?");
    if (code >= 0x70004 && code <= 0x7001D)
        return QString(QChar(char16_t('A' + (code - 0x70004))));
    if (code >= 0x7001E && code <= 0x70026)
        return QString::number(code - 0x7001D);
    if (code == 0x70027)
        return QStringLiteral("0");
    if (code >= 0x7003A && code <= 0x70045)
        return QStringLiteral("F%1").arg(code - 0x70039);
    switch (code) {
    case 0x7002C: return QStringLiteral("Space");
    case 0x70028: return QStringLiteral("Enter");
    case 0x7002B: return QStringLiteral("Tab");
    case 0x70029: return QStringLiteral("Esc");
    case 0x7002A: return QStringLiteral("Backspace");
    case 0x7004C: return QStringLiteral("Delete");
    case 0x70052: return QStringLiteral("↑");
    case 0x70051: return QStringLiteral("↓");
    case 0x70050: return QStringLiteral("←");
    case 0x7004F: return QStringLiteral("→");
    case 0x7004A: return QStringLiteral("Home");
    case 0x7004D: return QStringLiteral("End");
    case 0x7004B: return QStringLiteral("PageUp");
    case 0x7004E: return QStringLiteral("PageDown");
    default: return QString::fromUtf8(key->name.data(), qsizetype(key->name.size()));
    }
}

} // namespace tvy
