#include "CDC.h"

#include <QPalette>
#include <QWidget>

namespace {

QColor toColour(COLORREF colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
// Disabled controls keep the system's grey text, as in Win32.
constexpr QPalette::ColorGroup kTextGroups[] = {QPalette::Active, QPalette::Inactive};

} // namespace

CDC::CDC(QWidget* control) : m_control(control) {}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    QPalette palette = m_control->palette();
    const QColor shown = palette.color(QPalette::Active, QPalette::WindowText);
    const COLORREF previous = RGB(shown.red(), shown.green(), shown.blue());
    for (QPalette::ColorGroup group : kTextGroups) {
        for (QPalette::ColorRole role : kTextRoles)
            palette.setColor(group, role, toColour(colour));
    }
    m_control->setPalette(palette);
    return previous;
}
