#include "CGXPainterDevice.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace {

// Cell texts are narrow: one character per byte, so counts and offsets carry over as they are.
QString narrow(const char* text, int count)
{
    return QString::fromLatin1(text, count);
}

int deviceType(const QPainter& painter)
{
    return painter.device() ? painter.device()->devType() : QInternal::UnknownDevice;
}

} // namespace

CGXPainterDevice::CGXPainterDevice(QPainter& painter) : m_painter(painter) {}

void CGXPainterDevice::TextOut(int x, int y, const char* text, int count)
{
    m_painter.drawText(QPoint(x, y + m_painter.fontMetrics().ascent()), narrow(text, count));
}

QSize CGXPainterDevice::GetTextExtent(const char* text, int count) const
{
    const QFontMetrics metrics = m_painter.fontMetrics();
    return QSize(metrics.horizontalAdvance(narrow(text, count)), metrics.height());
}

GXTextMetrics CGXPainterDevice::GetTextMetrics() const
{
    const QFontMetrics metrics = m_painter.fontMetrics();
    return GXTextMetrics{metrics.height(), std::max(0, metrics.leading())};
}

QRect CGXPainterDevice::GetClipBox() const
{
    if (m_painter.hasClipping())
        return m_painter.clipBoundingRect().toAlignedRect();
    return m_painter.window();
}

void CGXPainterDevice::IntersectClipRect(const QRect& rect)
{
    m_painter.setClipRect(rect, m_painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CGXPainterDevice::SelectClipRgnNone()
{
    m_painter.setClipping(false);
}

bool CGXPainterDevice::IsMetafile() const
{
    return deviceType(m_painter) == QInternal::Picture;
}

bool CGXPainterDevice::IsPrinting() const
{
    return deviceType(m_painter) == QInternal::Printer;
}
