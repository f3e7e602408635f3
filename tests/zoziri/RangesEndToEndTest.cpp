// A user's whole session on ranges, as zoziri-host edit FILE runs it: a content file read
// through the write port, the Read Port View edited by paste, fill, clear, find, a cell edit,
// undo and redo, every step checked on the screen against a plain model of the read port, OK,
// and the file written back read by objcopy to the bytes the screen showed.

#include "EditCommand.h"

#include "ContentFileDialogTestSupport.h"
#include "PeerPrograms.h"

#include "CEdit.h"
#include "CStatic.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

using namespace contentfile;

namespace {

constexpr std::uint32_t kReadDepth = 256;

// The read port as the user expects it: each word and whether the file will fix it.
struct ReadPortModel {
    std::array<std::uint32_t, kReadDepth> words{};
    std::array<bool, kReadDepth> written{};
};

std::string hex32(std::uint32_t word)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", unsigned(word));
    return text;
}

// The pasted table: distinct words, one of them looked for later and one with the top bit set.
constexpr std::uint32_t kFound = 0x08;
constexpr std::uint32_t kFoundWord = 0xC0FFEE00;
std::array<std::uint32_t, kReadDepth> table()
{
    std::array<std::uint32_t, kReadDepth> words{};
    for (std::uint32_t a = 0; a < kReadDepth; ++a)
        words[a] = (a * 0x9E3779B1u + 0x01234567u) & 0x7FFFFFFFu;
    words[kFound] = kFoundWord;
    words[0x40] = 0xFFFFFFF0;
    return words;
}

// The table as a text editor holds it: a column, a comma list with CR LF line ends, a
// spreadsheet's tab-separated rows, and a C array's 0x words.
std::string tableText(const std::array<std::uint32_t, kReadDepth>& words)
{
    std::string text;
    for (std::uint32_t a = 0; a < kReadDepth; ++a) {
        const std::string word = hex32(words[a]);
        if (a < 64)
            text += word + "\n";
        else if (a < 128)
            text += word + (a % 4 == 3 ? ",\r\n" : ", ");
        else if (a < 192)
            text += word + (a % 8 == 7 ? "\n" : "\t");
        else {
            std::string lower = word;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            text += "0x" + lower + (a % 6 == 5 || a == kReadDepth - 1 ? ",\n" : ", ");
        }
    }
    return text;
}

class RangesEndToEndTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        if (!havePeer("objcopy"))
            GTEST_SKIP() << "objcopy is not installed";
    }

    static std::uint32_t current(CGridHexEditor* grid)
    {
        std::uint32_t address = kReadDepth;
        EXPECT_TRUE(grid->getCurrentAddress(address)) << "no current word";
        return address;
    }

    static void shiftClickCell(CGridHexEditor* grid, std::uint32_t address)
    {
        grid->ScrollCellInView(address + 1, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          grid->CalcRectFromRowCol(address + 1, 1).center());
    }

    // The offscreen platform gives the activation back to no window when a modal dialog closes.
    static void reactivate(CMemEditDlg& editor)
    {
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    }

    static void selectBlock(CGridHexEditor* grid, std::uint32_t first, std::uint32_t last)
    {
        clickCell(grid, first);
        shiftClickCell(grid, last);
    }

    // Every word of the read port's grid is the model's, drawn quiet where the model has it unwritten.
    static void expectShown(CGridHexEditor* grid, const ReadPortModel& model, const std::string& step)
    {
        SCOPED_TRACE(step);
        int wrong = 0;
        for (std::uint32_t a = 0; a < kReadDepth && wrong < 5; ++a) {
            CGXStyle style;
            grid->ComposeStyleRowCol(a + 1, 1, style);
            const bool right = style.GetValue() == hex32(model.words[a]) && style.GetQuietText() == !model.written[a];
            EXPECT_TRUE(right) << "address " << a << " shows " << style.GetValue() << (style.GetQuietText() ? " quiet" : "")
                               << ", the model has " << hex32(model.words[a]) << (model.written[a] ? "" : " unwritten");
            wrong += right ? 0 : 1;
        }
    }

    static std::vector<std::string> shownWords(CGridHexEditor* grid, std::uint32_t depth)
    {
        std::vector<std::string> words;
        for (std::uint32_t a = 0; a < depth; ++a)
            words.push_back(cellText(grid, a + 1, 1));
        return words;
    }

    ScratchFolder folder;
    QueryRecorder recorder;
};

TEST_F(RangesEndToEndTest, PasteFillClearFindUndoRedoAndOkLeaveTheFileAsTheScreenShowedIt)
{
    // The file: 100 bytes written by objcopy, the first 25 read words; the rest follow the default.
    std::mt19937 random(13);
    std::string image(100, '\0');
    for (char& byte : image)
        byte = static_cast<char>(random());
    const std::string file = folder.path("ram.hex");
    run("objcopy -I binary -O ihex " + quoted(folder.write("start.bin", image)) + " " + quoted(file));
    ReadPortModel model;
    for (std::uint32_t a = 0; a < 25; ++a) {
        for (std::uint32_t b = 0; b < 4; ++b)
            model.words[a] |= std::uint32_t(std::uint8_t(image[4 * a + b])) << (8 * b);
        model.written[a] = true;
    }

    ZoziriHost::HostOptions options;
    options.file = file;
    options.ram = ram(1024, 8, kReadDepth, 32);
    std::vector<std::string> shownRead;
    std::vector<std::string> shownWrite;
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CMemEditDlg*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow())
            return;
        poll.stop();
        shown = true;
        CMemEditDlg& editor = *dialog;
        selectTab(editor, 1);
        ASSERT_EQ(item<QTabBar>(editor, IDC_TAB_MEM_PORT)->currentIndex(), 1);
        CGridHexEditor* grid = gridOf(editor, kRead);
        expectShown(grid, model, "as read from the file");

        // Paste the table at address 0.
        const std::array<std::uint32_t, kReadDepth> pasted = table();
        QGuiApplication::clipboard()->setText(QString::fromStdString(tableText(pasted)));
        clickCell(grid, 0);
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(recorder.queries.empty()) << recorder.queries[0].identifier << ": " << recorder.queries[0].details;
        model.words = pasted;
        model.written.fill(true);
        expectShown(grid, model, "after the paste");
        EXPECT_EQ(editStatus(editor), "Selected 0\u2013FF (256 words)");
        const ReadPortModel afterPaste = model;

        // The table fills the port: the incrementing pattern goes over its last quarter, and
        // wraps at the word's width.
        selectBlock(grid, 0xC0, 0xFF);
        std::string named;
        onNextModal<CDialog>([&](CDialog& fill) {
            named = fill.GetDlgItem(IDC_STATIC_FILL_RANGE)->property("text").toString().toStdString();
            QWidget* kinds = fill.GetDlgItem(IDC_COMBO_FILL_KIND);
            kinds->setFocus();
            QTest::keyClick(kinds, Qt::Key_Down);
            retype(fill.GetDlgItem(IDC_EDIT_FILL_VALUE), "fffffff0");
            retype(fill.GetDlgItem(IDC_EDIT_FILL_STEP), "1");
            click(fill.GetDlgItem(IDOK));
        });
        QTest::keyClick(grid, Qt::Key_L, Qt::ControlModifier);
        reactivate(editor);
        EXPECT_EQ(named, "Selected C0\u2013FF (64 words)");
        for (std::uint32_t a = 0xC0; a <= 0xFF; ++a)
            model.words[a] = 0xFFFFFFF0u + (a - 0xC0);
        expectShown(grid, model, "after the fill");
        const ReadPortModel afterFill = model;

        // A block back to the default.
        selectBlock(grid, 0x10, 0x1F);
        EXPECT_EQ(editStatus(editor), "Selected 10\u20131F (16 words)");
        QTest::keyClick(grid, Qt::Key_Delete);
        for (std::uint32_t a = 0x10; a <= 0x1F; ++a) {
            model.words[a] = 0;
            model.written[a] = false;
        }
        expectShown(grid, model, "after the clear");
        const ReadPortModel afterClear = model;

        // Find goes on from the block, around the end, to the word.
        onNextModal<CDialog>([](CDialog& find) {
            QTest::keyClicks(find.GetDlgItem(IDC_EDIT_FIND_WORD), "c0ffee00");
            EXPECT_EQ(dynamic_cast<CEdit*>(find.GetDlgItem(IDC_EDIT_FIND_WORD))->GetWindowText().toStdString(), "C0FFEE00");
            click(find.GetDlgItem(IDOK));
        });
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        reactivate(editor);
        EXPECT_EQ(current(grid), kFound);
        EXPECT_TRUE(grid->IsRowSelected(kFound + 1) && !grid->IsRowSelected(kFound) && !grid->IsRowSelected(kFound + 2));
        EXPECT_EQ(editStatus(editor), "Found at 8, searching from the start");
        EXPECT_EQ(inspectorTexts(editor)[0], "C0FFEE00");

        // The found word, changed.
        typeIntoCell(grid, kFound, "600DF00D", editor.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        model.words[kFound] = 0x600DF00D;
        expectShown(grid, model, "after the cell edit");

        // Three steps back, one forward: each puts the current word at its change and says so.
        struct Step {
            Qt::Key key;
            const ReadPortModel& model;
            const char* said;
            std::uint32_t at;
        };
        const Step steps[] = {
            {Qt::Key_Z, afterClear, "Undo: edit of 1 word at 8", kFound},
            {Qt::Key_Z, afterFill, "Undo: clear of 16 words at 10", 0x10},
            {Qt::Key_Z, afterPaste, "Undo: fill of 64 words at C0", 0xC0},
            {Qt::Key_Y, afterFill, "Redo: fill of 64 words at C0", 0xC0},
        };
        for (const Step& step : steps) {
            QTest::keyClick(grid, step.key, Qt::ControlModifier);
            model = step.model;
            expectShown(grid, model, step.said);
            EXPECT_EQ(editStatus(editor), step.said);
            EXPECT_EQ(current(grid), step.at) << step.said;
        }

        // Every word's signed value, the arrow key going down the port.
        clickCell(grid, 0xC0);
        EXPECT_EQ(inspectorTexts(editor), (std::vector<std::string>{"FFFFFFF0", "4294967280", "-16"}));
        clickCell(grid, 0);
        for (std::uint32_t a = 0; a < kReadDepth; ++a) {
            EXPECT_EQ(inspectorTexts(editor)[2], std::to_string(std::int32_t(model.words[a]))) << "address " << a;
            QTest::keyClick(grid, Qt::Key_Down);
        }

        shownRead = shownWords(grid, kReadDepth);
        selectTab(editor, 0);
        shownWrite = shownWords(gridOf(editor, kWrite), 1024);
        click(editor.GetDlgItem(IDC_BUTTON_SAVE));
    });
    poll.start();
    std::ostringstream err;
    const int result = ZoziriHost::editContent(options, err);
    ASSERT_TRUE(shown) << "the editor did not open: " << err.str();
    EXPECT_EQ(result, 0) << err.str();
    EXPECT_TRUE(recorder.queries.empty());

    run("objcopy -I ihex -O binary " + quoted(file) + " " + quoted(folder.path("back.bin")));
    const std::string bytes = readText(folder.path("back.bin"));
    ASSERT_EQ(bytes.size(), 1024u);
    std::string fromRead;
    for (const std::string& word : shownRead) {
        const std::uint32_t value = std::uint32_t(std::stoul(word, nullptr, 16));
        for (int b = 0; b < 4; ++b)
            fromRead += char(value >> (8 * b));
    }
    std::string fromWrite;
    for (const std::string& word : shownWrite)
        fromWrite += char(std::stoul(word, nullptr, 16));
    EXPECT_TRUE(bytes == fromRead) << "the file is not what the read port showed";
    EXPECT_TRUE(bytes == fromWrite) << "the file is not what the write port showed";
    std::vector<std::string> modelWords;
    for (const std::uint32_t word : model.words)
        modelWords.push_back(hex32(word));
    EXPECT_EQ(shownRead, modelWords);
}

} // namespace
