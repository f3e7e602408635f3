#pragma once
// Home and End in the hex grid go to the first and last word, as in a hex editor: its one data
// column leaves them nothing to do along a row, where the grid kit keeps them. With Shift they
// extend the selection there. The grid's Ctrl+Home and Ctrl+End, which already do this, answer
// them; keys in an open cell editor move its caret as ever.

#include <QObject>

namespace ZoziriEditor {

class GridEndKeys : public QObject {
    Q_OBJECT
public:
    // Watches the grid's keys; the grid owns it.
    explicit GridEndKeys(QWidget& grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ZoziriEditor
