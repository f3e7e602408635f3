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
    const COLORREF previous = GetTextColor();
    QPalette palette = m_control->palette();
    for (QPalette::ColorGroup group : kTextGroups) {
        for (QPalette::ColorRole role : kTextRoles)
            palette.setColor(group, role, toColour(colour));
    }
    m_control->setPalette(palette);
    return previous;
}

COLORREF CDC::GetTextColor() const
{
    const QColor colour = m_control->palette().color(QPalette::Active, QPalette::WindowText);
    return RGB(colour.red(), colour.green(), colour.blue());
}
