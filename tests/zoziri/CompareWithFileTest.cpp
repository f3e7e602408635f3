// Compare with File in the editor, as the user sees it: the words that differ from the file
// marked in the grid (their colour and what a screen reader hears), the status line's count,
// F7 and Shift+F7 moving the current word round the runs, the inspector's file word, and the
// marks following an edit, its undo, the words taken from the file and the end of it.

#include "ContentFileDialogTestSupport.h"

#include <QAccessible>
#include <QImage>
#include <QMenuBar>

using namespace contentfile;

namespace {

// Written 16 x 8, read 4 x 32, every write word 0x10 + address; the file differs from it in
// words 2-3, 9 and 14-15.
std::string fileText()
{
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t a = 0; a < 16; ++a)
        bytes.push_back(static_cast<std::uint8_t>(0x10 + a));
    bytes[2] = 0xAA, bytes[3] = 0xBB, bytes[9] = 0x00, bytes[14] = 0x01, bytes[15] = 0x02;
    return intelHexRecord(0, bytes) + kIntelHexEnd;
}

class CompareWithFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        for (std::uint32_t a = 0; a < 16; ++a)
            converter.getMemory(kWrite)[a] = word(0x10 + a, 8);
        path = folder.write("release.hex", fileText());
    }

    void compare(CMemEditDlg& dialog)
    {
        onNextModal<QFileDialog>([this](QFileDialog& files) { confirmName(files, path); });
        triggerCommand(dialog, ID_FILE_COMPARE);
        // The file dialog had the keyboard: the editor takes it back, as it does for the user.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    QueryRecorder recorder;
    ScratchFolder folder;
    std::string path;
    CascadeConverter converter{ram(16, 8, 4, 32)};
    CMemEditDlg::ConfigStruct config;
};

// What a screen reader hears of the data cell of address.
std::string spokenCell(CGridHexEditor* grid, std::uint32_t address)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    return table->tableInterface()->cellAt(int(address), 1)->text(QAccessible::Name).toStdString();
}

// The addresses of the grid whose cells are marked, as the user sees and hears them: the cell
// has the amber edge of the mark (selected or not) and a screen reader hears "differs".
std::vector<std::uint32_t> markedWords(CGridHexEditor* grid)
{
    grid->SetTopRow(1);
    const QImage image = grid->viewport()->grab().toImage();
    std::vector<std::uint32_t> marked;
    for (std::uint32_t address = 0; address < grid->GetRowCount(); ++address) {
        const QRect cell = grid->CalcRectFromRowCol(address + 1, 1);
        int amber = 0;
        for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
            const QColor pixel = image.pixelColor(cell.left() + 1, y);
            amber += pixel.red() > 200 && pixel.green() > 100 && pixel.green() < 180 && pixel.blue() < 60;
        }
        const bool heard = spokenCell(grid, address).ends_with(", differs");
        EXPECT_EQ(amber > cell.height() / 2, heard) << "address " << address << " drawn and heard alike";
        if (heard)
            marked.push_back(address);
    }
    return marked;
}

std::uint32_t currentWord(CGridHexEditor* grid)
{
    std::uint32_t address = 0;
    EXPECT_TRUE(grid->getCurrentAddress(address));
    return address;
}

QAction* menuItem(CMemEditDlg& dialog, int command)
{
    for (QAction* action : dialog.findChild<QMenuBar*>()->findChildren<QAction*>())
        if (action->data().toInt() == command)
            return action;
    return nullptr;
}

TEST_F(CompareWithFileTest, ThreeRunsAreMarkedVisitedByF7AndFollowAnEditAndItsUndo)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        EXPECT_FALSE(menuItem(dialog, ID_FILE_NEXT_DIFFERENCE)->isEnabled()) << "nothing to visit yet";
        compare(dialog);
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{2, 3, 9, 14, 15}));
        EXPECT_TRUE(editStatus(dialog).ends_with("; 5 words differ from the file in 3 runs")) << editStatus(dialog);

        grid->setFocus();
        std::vector<std::uint32_t> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(grid, Qt::Key_F7);
            visited.push_back(currentWord(grid));
        }
        EXPECT_EQ(visited, (std::vector<std::uint32_t>{2, 9, 14, 2})) << "each run once, then around";
        QTest::keyClick(grid, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ(currentWord(grid), 14u) << "back around the start";
        QTest::keyClick(grid, Qt::Key_F7, Qt::ShiftModifier);
        EXPECT_EQ(currentWord(grid), 9u);
        EXPECT_EQ(inspectorTexts(dialog)[0], "19  (file: 00)") << "the file's word beside the memory's";

        // The edit that makes word 9 the file's unmarks it at once; its undo marks it again.
        typeIntoCell(grid, 9, "00", dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{2, 3, 14, 15}));
        EXPECT_TRUE(editStatus(dialog).ends_with("; 4 words differ from the file in 2 runs")) << editStatus(dialog);
        triggerCommand(dialog, ID_EDIT_UNDO);
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{2, 3, 9, 14, 15}));
        EXPECT_TRUE(editStatus(dialog).ends_with("; 5 words differ from the file in 3 runs")) << editStatus(dialog);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

TEST_F(CompareWithFileTest, TakingTheFilesWordsIsOneStepAndEndingLeavesNoMark)
{
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        compare(dialog);
        grid->SelectRange(CGXRange().SetRows(3, 10));
        triggerCommand(dialog, ID_FILE_TAKE_FROM_FILE);
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{14, 15}));
        EXPECT_EQ(cellText(grid, 3, 1), "AA");
        EXPECT_EQ(cellText(grid, 10, 1), "00");
        EXPECT_EQ(menuItem(dialog, ID_EDIT_UNDO)->text().toStdString(), "&Undo Take Words from File");
        triggerCommand(dialog, ID_EDIT_UNDO);
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{2, 3, 9, 14, 15}));
        EXPECT_EQ(cellText(grid, 3, 1), "12");

        // Through the read port the same bits are compared as its words.
        selectTab(dialog, 1);
        EXPECT_EQ(markedWords(gridOf(dialog, kRead)), (std::vector<std::uint32_t>{0, 2, 3}));

        triggerCommand(dialog, ID_FILE_END_COMPARISON);
        selectTab(dialog, 0);
        EXPECT_EQ(markedWords(grid), std::vector<std::uint32_t>{});
        EXPECT_EQ(editStatus(dialog).find("differ"), std::string::npos) << editStatus(dialog);
        EXPECT_FALSE(menuItem(dialog, ID_FILE_NEXT_DIFFERENCE)->isEnabled());
    });
    EXPECT_EQ(stateOf(converter).words[kWrite][2], "12") << "the undone step is not in the memory";
}

// A file that does not fit the memory is told as an import tells it, and the comparison
// before it stays.
TEST_F(CompareWithFileTest, AFileTheMemoryCannotHoldIsToldAndTheComparisonBeforeStays)
{
    const std::string beyond = folder.write("beyond.hex", intelHexRecord(16, {0x77}) + kIntelHexEnd);
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        compare(dialog);
        onNextModal<QFileDialog>([&](QFileDialog& files) { confirmName(files, beyond); });
        triggerCommand(dialog, ID_FILE_COMPARE);
        EXPECT_EQ(markedWords(grid), (std::vector<std::uint32_t>{2, 3, 9, 14, 15}));
        EXPECT_TRUE(menuItem(dialog, ID_FILE_NEXT_DIFFERENCE)->isEnabled());
    });
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{"TOO_LARGE"});
    EXPECT_EQ(recorder.queries[0].arguments, (std::vector<MdbArgument>{std::string("selected file")}));
    EXPECT_EQ(recorder.queries[0].owner, &dialog);
}

} // namespace
