// The editor as a screen reader hears it: Qt's accessibility interfaces walked from the
// dialog's window, as the platform's bridge (AT-SPI) reads them.

#include "ContentFileDialogTestSupport.h"

#include <QAccessible>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

using namespace contentfile;

namespace {

class MemEditDlgAccessibilityTest : public ExportFolderTest {};

// The title and accessible name of the progress window that showed last.
class ProgressSeen : public QObject {
public:
    ProgressSeen() { QApplication::instance()->installEventFilter(this); }
    ~ProgressSeen() override { QApplication::instance()->removeEventFilter(this); }
    QString title;
    QString name;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* progress = qobject_cast<QProgressDialog*>(watched); progress && event->type() == QEvent::Show) {
            title = progress->windowTitle();
            name = QAccessible::queryAccessibleInterface(progress)->text(QAccessible::Name);
        }
        return false;
    }
};

// Every interface under root, depth first.
void collect(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& found)
{
    found.push_back(root);
    if (root->tableInterface())
        return;  // a table's children are its cells: read through the table
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i))
            collect(child, found);
    }
}

std::vector<QAccessibleInterface*> shownInterfaces(QWidget* window)
{
    std::vector<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(window), all);
    std::erase_if(all, [](QAccessibleInterface* i) { return i->state().invisible; });
    return all;
}

QAccessibleInterface* findNamed(QWidget* window, QAccessible::Role role, const QString& name)
{
    for (QAccessibleInterface* i : shownInterfaces(window)) {
        if (i->role() == role && i->text(QAccessible::Name) == name)
            return i;
    }
    ADD_FAILURE() << "nothing shown of role " << role << " named " << name.toStdString();
    return nullptr;
}

// Controls a user acts on, which must say what they are.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

void expectEveryControlNamed(QWidget* window)
{
    for (QAccessibleInterface* i : shownInterfaces(window)) {
        const CWnd* control = CWnd::FromHandle(qobject_cast<QWidget*>(i->object()));
        if (isControl(i->role())) {
            EXPECT_FALSE(i->text(QAccessible::Name).isEmpty())
                << "control " << (control ? control->GetDlgCtrlID() : 0) << " of role " << i->role() << " has no name";
        }
    }
}

TEST_F(MemEditDlgAccessibilityTest, EveryControlSaysWhatItIsAndTheGridReadsAsATable)
{
    CascadeConverter converter(ram(64, 8, 16, 32));
    converter.getMemory(kWrite)[0x1F] = word(0x3C, 8);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        expectEveryControlNamed(&dialog);
        QAccessibleInterface* addressRadix = findNamed(&dialog, QAccessible::ComboBox, "Address radix");
        QAccessibleInterface* dataRadix = findNamed(&dialog, QAccessible::ComboBox, "Data radix");
        ASSERT_TRUE(addressRadix && dataRadix);
        EXPECT_EQ(addressRadix->text(QAccessible::Value), "HEX");
        auto* list = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(dataRadix->text(QAccessible::Value), "BIN");
        QTest::keyClick(list, Qt::Key_Up);

        QAccessibleInterface* table = findNamed(&dialog, QAccessible::Table, "Write port data");
        ASSERT_NE(table, nullptr);
        QAccessibleTableInterface* cells = table->tableInterface();
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(cells->rowCount(), 64);
        EXPECT_EQ(cells->columnCount(), 2);
        EXPECT_EQ(cells->columnDescription(0), "Address");
        EXPECT_EQ(cells->columnDescription(1), "Data");
        QAccessibleInterface* cell = cells->cellAt(0x1F, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), "Address 1F: 3C");
        EXPECT_EQ(cell->text(QAccessible::Description), "");
        EXPECT_EQ(cells->cellAt(0x1E, 1)->text(QAccessible::Description), "unwritten") << "a word never written";
        const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(headers[0]->text(QAccessible::Name), "Data");
        EXPECT_EQ(cells->cellAt(0x1F, 0)->text(QAccessible::Name), "1F");

        selectTab(dialog, 1);
        EXPECT_NE(findNamed(&dialog, QAccessible::Table, "Read port data"), nullptr);
        expectEveryControlNamed(&dialog);
    });
}

// The items of a drop-down list's open list that a reader finds selected, by name.
std::vector<std::string> selectedItems(QAccessibleInterface* list)
{
    std::vector<std::string> selected;
    QAccessibleInterface* items = list->child(0);
    for (int i = 0; items && i < items->childCount(); ++i) {
        if (items->child(i)->state().selected)
            selected.push_back(items->child(i)->text(QAccessible::Name).toStdString());
    }
    return selected;
}

// A reader hears what the user sees: the selected words, the tab in view (focused only with the
// focus), the radix each list holds, also after a refused choice put the list back.
TEST_F(MemEditDlgAccessibilityTest, TheSelectionTheTabInViewAndTheRadixesReadAsTheyAre)
{
    memedit::QueryRecorder queries;
    CascadeConverter converter(ram(16, 40, 8, 80));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(grid)->tableInterface();
        clickCell(grid, 3);
        grid->ScrollCellInView(0xD, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->CalcRectFromRowCol(0xD, 1).center());
        EXPECT_EQ(table->selectedRowCount(), 10);
        EXPECT_EQ(table->selectedCellCount(), 10);
        EXPECT_EQ(table->selectedRows().front(), 3);
        EXPECT_EQ(table->selectedCells().back()->text(QAccessible::Name), "Address C: 0000000000");

        auto* tabs = item<QTabBar>(dialog, IDC_TAB_MEM_PORT);
        QAccessibleInterface* tabList = QAccessible::queryAccessibleInterface(tabs);
        ASSERT_GE(tabList->childCount(), 2);
        QAccessibleInterface* writeTab = tabList->child(0);
        QAccessibleInterface* readTab = tabList->child(1);
        EXPECT_EQ(writeTab->role(), QAccessible::PageTab);
        EXPECT_EQ(writeTab->text(QAccessible::Name), "Write Port View");
        EXPECT_EQ(tabList->indexOfChild(readTab), 1);
        EXPECT_TRUE(writeTab->state().selected);
        EXPECT_FALSE(writeTab->state().focused) << "the focus is in the grid";
        EXPECT_FALSE(readTab->state().selected);
        tabs->setFocus();
        EXPECT_TRUE(writeTab->state().focused);
        readTab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(gridOf(dialog, kRead)->isVisible()) << "pressed, the tab shows its view";
        EXPECT_TRUE(readTab->state().focused);
        EXPECT_FALSE(writeTab->state().focused || writeTab->state().selected);
        selectTab(dialog, 0);

        QAccessibleInterface* addressRadix = findNamed(&dialog, QAccessible::ComboBox, "Address radix");
        QAccessibleInterface* dataRadix = findNamed(&dialog, QAccessible::ComboBox, "Data radix");
        ASSERT_TRUE(addressRadix && dataRadix);
        EXPECT_EQ(addressRadix->text(QAccessible::Description), "HEX");
        EXPECT_EQ(selectedItems(addressRadix), std::vector<std::string>{"HEX"});
        auto* data = item<CComboBox>(dialog, IDC_COMBO_DATA_NMODE);
        data->setFocus();
        QTest::keyClick(data, Qt::Key_Down);
        EXPECT_EQ(dataRadix->text(QAccessible::Description), "BIN");
        EXPECT_EQ(selectedItems(dataRadix), std::vector<std::string>{"BIN"});
        QTest::keyClick(data, Qt::Key_End);
        ASSERT_EQ(data->currentText(), "BIN") << "decimal refused for 40 bits";
        EXPECT_EQ(dataRadix->text(QAccessible::Description), "BIN");
        EXPECT_EQ(selectedItems(dataRadix), std::vector<std::string>{"BIN"});
        QAccessibleInterface* items = dataRadix->child(0);
        for (int i = 0; i < items->childCount(); ++i)
            EXPECT_EQ(items->child(i)->state().focused, items->child(i)->text(QAccessible::Name) == "BIN") << i;
    });
    ASSERT_EQ(queries.queries.size(), 1u);
    EXPECT_EQ(queries.queries[0].identifier, "CANT_DISPLAY_AS_DEC");
}

// On the deepest RAM a cell is reported where it is painted, and one outside the viewport has
// no place on the screen.
TEST_F(MemEditDlgAccessibilityTest, CellsOfTheDeepestRamReportWhereTheyArePainted)
{
    constexpr std::uint32_t kDepth = CascadeConverter::kMaxDepth;
    CascadeConverter converter(ram(kDepth, 8, kDepth, 8));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        QAccessibleTableInterface* cells = QAccessible::queryAccessibleInterface(grid)->tableInterface();
        const QRect viewport(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
        const auto expectPainted = [&](ROWCOL row) {
            QAccessibleInterface* cell = cells->cellAt(int(row) - 1, 1);
            const QModelIndex index = grid->indexOfCell(row, 1);
            ASSERT_TRUE(index.isValid()) << "row " << row << " is painted";
            const QRect painted = grid->visualRect(index);
            const QRect reported = cell->rect();
            EXPECT_EQ(reported.topLeft(), grid->viewport()->mapToGlobal(painted.topLeft())) << row;
            EXPECT_EQ(reported.height(), painted.height() + 1) << row << ": the cell and its grid line";
            EXPECT_TRUE(viewport.intersects(cell->rect())) << row;
            EXPECT_FALSE(cell->state().offscreen) << row;
        };
        const auto expectOffscreen = [&](ROWCOL row) {
            QAccessibleInterface* cell = cells->cellAt(int(row) - 1, 1);
            EXPECT_TRUE(cell->rect().isEmpty()) << row;
            EXPECT_TRUE(cell->state().offscreen) << row;
            EXPECT_TRUE(cell->state().invisible) << row;
        };
        expectPainted(1);
        expectOffscreen(kDepth);

        clickCell(grid, 0);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        expectPainted(kDepth);
        expectOffscreen(1);
        expectOffscreen(kDepth / 2);
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(grid)->focusChild();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(QAccessible::Name), "Address FFFFE: 00");
    });
}

TEST_F(MemEditDlgAccessibilityTest, TheExportDialogsBrowseButtonAndTheProgressWindowAreNamed)
{
    // Large enough for the write to report its progress on the way.
    CascadeConverter converter(ram(1u << 18, 8, 1u << 16, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    MemEditDlgProbe::setProgressShowDelay(0);
    ProgressSeen seen;
    runModal(dialog, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&exporter));
            expectEveryControlNamed(&exporter);
            EXPECT_NE(findNamed(&exporter, QAccessible::PushButton, "Browse for export folder"), nullptr);
            click(exporter.GetDlgItem(IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    MemEditDlgProbe::setProgressShowDelay(500);
    EXPECT_EQ(seen.title, "Customize RAM Content");
    EXPECT_TRUE(seen.name.startsWith("Writing ")) << seen.name.toStdString();
}

// What a reader's bridge is told while an instance lives: accessibility is switched on, as a
// running reader switches it on, and each event's kind, role and name are kept.
class ToldEvents {
public:
    struct Told {
        QAccessible::Event type;
        QAccessible::Role role;
        QString name;
    };

    ToldEvents()
    {
        s_told = &told;
        m_previous = QAccessible::installUpdateHandler(&ToldEvents::record);
        bridge()->setActive(true);
    }
    ~ToldEvents()
    {
        bridge()->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_told = nullptr;
    }
    ToldEvents(const ToldEvents&) = delete;
    ToldEvents& operator=(const ToldEvents&) = delete;

    // The names the object was told by with events of type, in order.
    std::vector<QString> namesOf(const QObject* object, QAccessible::Event type) const
    {
        std::vector<QString> names;
        for (const auto& [from, event] : told) {
            if (from == object && event.type == type)
                names.push_back(event.name);
        }
        return names;
    }
    std::vector<std::pair<const QObject*, Told>> told;

private:
    static QPlatformAccessibility* bridge() { return QGuiApplicationPrivate::platformIntegration()->accessibility(); }
    static void record(QAccessibleEvent* event)
    {
        QAccessibleInterface* face = event->accessibleInterface();
        if (s_told && face)
            s_told->push_back({event->object(), {event->type(), face->role(), face->text(QAccessible::Name)}});
    }

    static inline std::vector<std::pair<const QObject*, Told>>* s_told = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
};

// A reader hears the status line as it changes: a status bar, named by its text, that tells
// the text each action leaves once, while the focus stays in the grid.
TEST_F(MemEditDlgAccessibilityTest, TheStatusLineTellsAReaderEachNewText)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        const ToldEvents events;
        QWidget* line = dialog.GetDlgItem(IDC_STATIC_EDIT_STATUS);
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        // Each action, and then what the event loop has left over from it.
        const auto act = [](const std::function<void()>& action) {
            action();
            QCoreApplication::processEvents();
        };
        act([&] { clickCell(grid, 3); });
        act([&] { QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier); });
        act([&] { QTest::keyClick(grid, Qt::Key_Delete); });
        act([&] { QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier); });
        EXPECT_TRUE(grid->hasFocus());
        act([&] { selectTab(dialog, 1); });
        EXPECT_EQ(events.namesOf(line, QAccessible::NameChanged),
                  (std::vector<QString>{"Address 3", "Selected 3\u20134 (2 words)", "Undo: clear of 2 words at 3",
                                        "No current word"}));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), "No current word");
        for (const auto& [from, told] : events.told) {
            if (from == line) {
                EXPECT_EQ(told.role, QAccessible::StatusBar) << told.name.toStdString();
            }
        }
    });
}

} // namespace
