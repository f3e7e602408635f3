#include "CGXGridDelegate.h"

#include "CGXControl.h"
#include "CGXDrawingAndFormatting.h"
#include "CGXGridWnd.h"
#include "CGXPainterDevice.h"
#include "CGXStyle.h"
#include "GXTextContrast.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

namespace {

void clipTo(QPainter& painter, const QRect& rect)
{
    painter.setClipRect(rect, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

GXRgb rgbOf(const QColor& colour)
{
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

// Quiet text is a shade of the text toward its background that still reads (4.5:1), in a
// selection too, where it keeps apart from the selection's own text.
QColor textColorOf(const QStyleOptionViewItem& cell, const CGXStyle& style)
{
    const QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const bool selected = cell.state & QStyle::State_Selected;
    const QColor text = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    if (!style.GetQuietText())
        return text;
    const QColor background = cell.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const GXRgb quiet = GXQuietTextColour(rgbOf(text), rgbOf(background));
    return QColor(quiet.red, quiet.green, quiet.blue);
}

// The mark is amber, a hue no palette role takes, so that it reads beside the quiet text's shade
// and the selection's highlight: a tint of the base behind the text, which keeps the text's
// contrast, and a full-strength edge that still shows in a selected cell.
QColor markEdgeColor()
{
    return QColor(230, 140, 0);
}

QColor markBackgroundOf(const QPalette& palette)
{
    constexpr double kTint = 0.35;
    const QColor base = palette.color(QPalette::Base);
    const QColor edge = markEdgeColor();
    const auto mix = [](int from, int to) { return static_cast<int>(from + (to - from) * kTint); };
    return QColor(mix(base.red(), edge.red()), mix(base.green(), edge.green()), mix(base.blue(), edge.blue()));
}

constexpr int kMarkEdgeWidth = 3;

} // namespace

CGXGridDelegate::CGXGridDelegate(CGXGridWnd& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

void CGXGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ROWCOL col = static_cast<ROWCOL>(index.column());
    CGXStyle style;
    m_grid.ComposeStyleRowCol(m_grid.rowOfIndex(index), col, style);

    const QWidget* widget = option.widget;
    QStyle* qstyle = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem cell(option);
    QColor textColor;
    painter->save();
    if (col == 0) {
        painter->fillRect(cell.rect, cell.palette.button());
        // The heading column is never enabled as a cell, yet its text must read as clearly as
        // the data beside it.
        textColor = cell.palette.color(QPalette::Normal, QPalette::ButtonText);
    } else {
        if (!style.GetEnabled())
            cell.state &= ~QStyle::State_Enabled;
        if (m_grid.IsRowSelected(m_grid.rowOfIndex(index)))
            cell.state |= QStyle::State_Selected;
        const bool marked = !markOf(m_grid.rowOfIndex(index), col).empty();
        if (marked && !(cell.state & QStyle::State_Selected))
            painter->fillRect(cell.rect, markBackgroundOf(cell.palette));
        else
            qstyle->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
        if (marked)
            painter->fillRect(QRect(cell.rect.topLeft(), QSize(kMarkEdgeWidth, cell.rect.height())), markEdgeColor());
        textColor = textColorOf(cell, style);
    }

    // The drawing object lays lines out from the top: centre the first one in the cell and
    // keep every line inside it.
    clipTo(*painter, cell.rect);
    painter->setFont(cell.font);
    painter->setPen(textColor);
    const int margin = qstyle->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    textRect.setTop(cell.rect.top() + (cell.rect.height() - painter->fontMetrics().height()) / 2);
    CGXPainterDevice dc(*painter);
    GXGetDrawingAndFormatting()->GXDrawTextLikeMultiLineEdit(&dc, style.GetValue().c_str(), -1, textRect,
                                                              style.GetHorizontalAlignment(), &cell.rect);
    painter->restore();

    if (col != 0 && (cell.state & QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(cell);
        focus.backgroundColor = cell.palette.color(QPalette::Highlight);
        qstyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QWidget* CGXGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    CGXControl* control = m_grid.BeginEditing(m_grid.rowOfIndex(index), static_cast<ROWCOL>(index.column()));
    if (!control)
        return nullptr;
    QWidget* editor = control->GetWidget();
    if (editor->parentWidget() != parent)
        editor->setParent(parent);
    return editor;
}

void CGXGridDelegate::setEditorData(QWidget*, const QModelIndex& index) const
{
    if (CGXControl* control = m_grid.GetEditingControl())
        control->Init(m_grid.rowOfIndex(index), static_cast<ROWCOL>(index.column()));
}

void CGXGridDelegate::setModelData(QWidget*, QAbstractItemModel* model, const QModelIndex& index) const
{
    CGXControl* control = m_grid.GetEditingControl();
    // An edit left as loaded stores nothing: storing would make the cell's word written.
    if (control && control->GetModify())
        model->setData(index, QString::fromStdString(control->GetCurrentText()), Qt::EditRole);
}

void CGXGridDelegate::destroyEditor(QWidget*, const QModelIndex&) const
{
    m_grid.EndEditing();
}

// Return stores the edit there and then and stays with the grid, as a cell editor that wants
// every key does: the dialog around the grid must not take it for its default button. Tab and
// Shift+Tab store the edit too and then do what they do in the grid itself: move the focus to
// the dialog's next or previous control.
bool CGXGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* editor = qobject_cast<QWidget*>(object);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (editor && (enter || tab)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            if (tab)
                QApplication::sendEvent(&m_grid, key);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
