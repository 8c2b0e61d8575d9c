#include "services/hotkeys/hotkey_utils.h"

#include "platform/shell/physical_keys.h"

#include <Qt>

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

namespace tvy {

std::uint32_t HotkeyUtils::usageOfKeyEvent(quint32 nativeScanCode, int qtKey)
{
    if (nativeScanCode > 8 && nativeScanCode < 8 + 0x10000)
        if (const auto usage = shell::usageOfInputCode(std::uint16_t(nativeScanCode - 8)))
            return *usage;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x70004 + std::uint32_t(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return 0x7001E + std::uint32_t(qtKey - Qt::Key_1);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 0x7003A + std::uint32_t(qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_0: return 0x70027;
    case Qt::Key_Return: return 0x70028;
    case Qt::Key_Escape: return 0x70029;
    case Qt::Key_Backspace: return 0x7002A;
    case Qt::Key_Tab: return 0x7002B;
    case Qt::Key_Space: return 0x7002C;
    default: return 0;
    }
}

bool HotkeyUtils::isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

} // namespace tvy
