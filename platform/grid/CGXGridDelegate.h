#pragma once
// Draws the grid's cells through the process's drawing object and edits them with the
// editors registered with the grid. Editors belong to the grid and outlive each edit.

#include "GXDefs.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>

class CGXGridWnd;

class CGXGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A cell's mark: its note, or empty for an unmarked cell.
    using Marker = std::function<std::string(ROWCOL row, ROWCOL col)>;

    explicit CGXGridDelegate(CGXGridWnd& grid);

    // A marked cell stands out from its neighbours, also when selected, and a screen reader
    // hears its note after the value. The marker is asked for every cell drawn or read out.
    void setMarker(Marker marker) { m_marker = std::move(marker); }
    std::string markOf(ROWCOL row, ROWCOL col) const { return m_marker ? m_marker(row, col) : std::string(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CGXGridWnd& m_grid;
    Marker m_marker;
};
