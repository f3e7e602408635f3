// The editor's window as it grows and shrinks: the grid takes the room, every other control
// keeps its distances to the edges it belongs to, and the next editor, in this run or the next,
// opens at the size the user gave the last one.

#include "MemEditDlgTestSupport.h"

#include "CustomDrawingAndFormatting.h"

#include "CDC.h"
#include "CGXDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>

#include <algorithm>
#include <map>

using namespace memedit;

namespace {

// Draws as the module does and writes down the last text drawn for each line of the grid.
class SeenText : public CGXDevice {
public:
    SeenText(CGXDevice& target, std::vector<std::string>& seen) : m_target(target), m_seen(seen) {}
    void TextOut(int x, int y, const char* text, int count) override
    {
        m_seen.emplace_back(text, static_cast<std::size_t>(count));
        m_target.TextOut(x, y, text, count);
    }
    QSize GetTextExtent(const char* text, int count) const override { return m_target.GetTextExtent(text, count); }
    GXTextMetrics GetTextMetrics() const override { return m_target.GetTextMetrics(); }
    QRect GetClipBox() const override { return m_target.GetClipBox(); }
    void IntersectClipRect(const QRect& rect) override { m_target.IntersectClipRect(rect); }
    void SelectClipRgnNone() override { m_target.SelectClipRgnNone(); }
    bool IsMetafile() const override { return m_target.IsMetafile(); }
    bool IsPrinting() const override { return m_target.IsPrinting(); }

private:
    CGXDevice& m_target;
    std::vector<std::string>& m_seen;
};

class RecordingDrawing : public ZoziriEditor::CustomDrawingAndFormatting {
public:
    int GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect, UINT format,
                                    const QRect* clip) override
    {
        SeenText seen(*dc, texts);
        return CustomDrawingAndFormatting::GXDrawTextLikeMultiLineEdit(&seen, text, count, rect, format, clip);
    }
    std::vector<std::string> texts;
};

// What the grid shows when painted now: each text drawn, in drawing order.
std::vector<std::string> paintedTexts(CGridHexEditor* grid)
{
    auto* drawing = new RecordingDrawing;
    GXSetDrawingAndFormatting(drawing);
    grid->grab();
    std::vector<std::string> texts = drawing->texts;
    GXSetDrawingAndFormatting(new ZoziriEditor::CustomDrawingAndFormatting);
    return texts;
}

// The data digits a painted cell shows before its cut.
std::size_t shownDigits(const std::vector<std::string>& texts)
{
    std::size_t digits = 0;
    for (const std::string& text : texts) {
        if (text.starts_with("..."))
            digits = std::max(digits, text.size() - 3);
    }
    return digits;
}

// Distances of a control to the four edges of the dialog's template area.
struct EdgeDistances {
    int left, top, right, bottom;
    bool operator==(const EdgeDistances&) const = default;
};

void PrintTo(const EdgeDistances& d, std::ostream* os)
{
    *os << "{" << d.left << ", " << d.top << ", " << d.right << ", " << d.bottom << "}";
}

EdgeDistances distances(const CMemEditDlg& dialog, int id)
{
    const QWidget* control = dialog.GetDlgItem(id);
    const QWidget* area = control->parentWidget();
    const QRect r = control->geometry();
    return {r.left(), r.top(), area->width() - r.right(), area->height() - r.bottom()};
}

class MemEditDlgWindowTest : public testing::Test {
protected:
    void SetUp() override { application(); }

    // Write and read 64 x 576: a word of 144 hex digits, written at every address.
    static CascadeConverter wideRam()
    {
        CascadeConverter converter(ram(64, 576, 64, 576));
        std::vector<unsigned char> bytes(72);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(0x11 * (i % 15 + 1));
        for (std::uint32_t a = 0; a < 64; ++a)
            converter.getMemory(kWrite)[a] = OrvaneUtils::UnlimitedVoid(bytes.data(), bytes.size(), 576);
        return converter;
    }

    // Every editor opens at the last one's size: the next test starts with nothing kept.
    void TearDown() override { QFile::remove(QSettings().fileName()); }

    QueryRecorder recorder;
};

constexpr int kAnchored[] = {IDC_EDIT_GOTO_ADDRESS,       IDC_BUTTON_GO,     IDC_COMBO_ADDRESS_NMODE,
                             IDC_COMBO_DATA_NMODE,        IDC_STATIC_DATA,   IDC_STATIC_DEFAULT_DATA_WRITE,
                             IDC_EDIT_DEFAULT_DATA_WRITE, IDC_BUTTON_RESET,  IDC_BUTTON_IMPORT,
                             IDC_BUTTON_HELP,             IDC_BUTTON_SAVE,   IDC_BUTTON_CANCEL,
                             IDC_EDIT_WRITE_DEPTH,        IDC_GROUP_DATA,    IDC_TAB_MEM_PORT};

TEST_F(MemEditDlgWindowTest, TheSmallestWindowIsTheTemplatesAndItCanBeMaximised)
{
    CascadeConverter converter = wideRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        const QWidget* area = gridOf(dialog, kWrite)->parentWidget();
        const QSize smallest = dialog.MapDialogRect(QRect(0, 0, 303, 423)).size();
        EXPECT_EQ(area->size(), smallest);
        EXPECT_EQ(dialog.size(), QSize(smallest.width(), smallest.height() + dialog.findChild<QMenuBar*>()->height()));
        EXPECT_EQ(dialog.minimumSize(), dialog.size());
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

        dialog.resize(200, 200);
        QApplication::processEvents();
        EXPECT_EQ(area->size(), smallest) << "the window went below its smallest size";
    });
}

TEST_F(MemEditDlgWindowTest, TheGridTakesTheRoomAndTheOtherControlsKeepTheirEdges)
{
    CascadeConverter converter = wideRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        std::map<int, EdgeDistances> before;
        for (const int id : kAnchored)
            before[id] = distances(dialog, id);
        const QRect gridBefore = grid->geometry();
        const int addressBefore = grid->GetColWidth(0);
        const int dataBefore = grid->GetColWidth(1);
        const int editBefore = dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE)->width();
        const std::vector<std::string> smallTexts = paintedTexts(grid);
        const std::size_t digitsBefore = shownDigits(smallTexts);
        ASSERT_GT(digitsBefore, 0u) << "a 576-bit word fits the smallest window";
        ASSERT_LT(digitsBefore, 144u);

        constexpr int dx = 400;
        constexpr int dy = 300;
        dialog.resize(dialog.size() + QSize(dx, dy));
        QApplication::processEvents();

        EXPECT_EQ(grid->geometry(), gridBefore.adjusted(0, 0, dx, dy));
        EXPECT_EQ(grid->GetColWidth(1), dataBefore + dx);
        EXPECT_EQ(grid->GetColWidth(0), addressBefore);
        EXPECT_EQ(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE)->width(), editBefore + dx);
        const std::vector<std::string> largeTexts = paintedTexts(grid);
        int widestDigit = 0;
        for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
            widestDigit = std::max(widestDigit, grid->fontMetrics().horizontalAdvance(digit));
        EXPECT_GE(shownDigits(largeTexts), digitsBefore + std::size_t(dx / widestDigit));
        const int rowHeight = grid->GetRowHeight(1);
        EXPECT_GE(largeTexts.size(), smallTexts.size() + 2 * std::size_t(dy / rowHeight - 1))
            << "rows painted (address and data each)";

        const auto follows = [&](int id, bool right, bool bottom, bool centred) {
            const EdgeDistances& was = before[id];
            const int shift = centred ? dx / 2 : 0;
            return EdgeDistances{was.left + (right ? dx : shift), was.top + (bottom ? dy : 0),
                                 was.right + (right ? 0 : dx - shift), was.bottom + (bottom ? 0 : dy)};
        };
        struct Expected {
            int id;
            EdgeDistances distances;
        };
        const Expected expected[] = {
            {IDC_EDIT_GOTO_ADDRESS, follows(IDC_EDIT_GOTO_ADDRESS, false, false, false)},
            {IDC_BUTTON_GO, follows(IDC_BUTTON_GO, false, false, false)},
            {IDC_COMBO_ADDRESS_NMODE, follows(IDC_COMBO_ADDRESS_NMODE, false, false, false)},
            {IDC_EDIT_WRITE_DEPTH, follows(IDC_EDIT_WRITE_DEPTH, false, false, false)},
            {IDC_COMBO_DATA_NMODE, follows(IDC_COMBO_DATA_NMODE, false, false, true)},
            {IDC_STATIC_DATA, follows(IDC_STATIC_DATA, false, false, true)},
            {IDC_STATIC_DEFAULT_DATA_WRITE, follows(IDC_STATIC_DEFAULT_DATA_WRITE, false, true, false)},
            {IDC_BUTTON_HELP, follows(IDC_BUTTON_HELP, false, true, false)},
            {IDC_BUTTON_RESET, follows(IDC_BUTTON_RESET, true, true, false)},
            {IDC_BUTTON_IMPORT, follows(IDC_BUTTON_IMPORT, true, true, false)},
            {IDC_BUTTON_SAVE, follows(IDC_BUTTON_SAVE, true, true, false)},
            {IDC_BUTTON_CANCEL, follows(IDC_BUTTON_CANCEL, true, true, false)},
            // Stretched across: left and right edges both keep their distances.
            {IDC_EDIT_DEFAULT_DATA_WRITE, {before[IDC_EDIT_DEFAULT_DATA_WRITE].left,
                                           before[IDC_EDIT_DEFAULT_DATA_WRITE].top + dy,
                                           before[IDC_EDIT_DEFAULT_DATA_WRITE].right,
                                           before[IDC_EDIT_DEFAULT_DATA_WRITE].bottom}},
            {IDC_GROUP_DATA, {before[IDC_GROUP_DATA].left, before[IDC_GROUP_DATA].top, before[IDC_GROUP_DATA].right,
                              before[IDC_GROUP_DATA].bottom + dy}},
            {IDC_TAB_MEM_PORT, before[IDC_TAB_MEM_PORT]},
        };
        for (const Expected& e : expected)
            EXPECT_EQ(distances(dialog, e.id), e.distances) << "control " << e.id;

        // Shrinking back gives every control its first place and the grid its first text.
        dialog.resize(dialog.minimumSize());
        QApplication::processEvents();
        for (const int id : kAnchored)
            EXPECT_EQ(distances(dialog, id), before[id]) << "control " << id;
        EXPECT_EQ(grid->geometry(), gridBefore);
        EXPECT_EQ(paintedTexts(grid), smallTexts);
    });
}

// The file of the application's settings, and its text now ("" when there is none).
QString settingsFile()
{
    return QSettings().fileName();
}

QByteArray settingsText()
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings' group of the editor's dialog: its module's file name (here the test's program,
// which holds the module) and its id.
QByteArray editorGroup()
{
    const std::string module = mfc::moduleFileOf(mfc::findDialogTemplate(IDD_ZOZIRI_MEMEDIT_DIALOG));
    return QFileInfo(QString::fromStdString(module)).baseName().toUtf8();
}

void writeSettingsText(const QByteArray& text)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The editor's kept size as another run reads it from the disk: a copy of the file is a file
// no settings object of this process has read.
QVariant keptOnDisk(const QString& name)
{
    const QString copy = QFileInfo(settingsFile()).path() + QStringLiteral("/copy.conf");
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(settingsFile(), copy));
    return QSettings(copy, QSettings::IniFormat).value(editorGroup() + "/dialog102/" + name);
}

TEST_F(MemEditDlgWindowTest, TheSizeTheUserGaveIsKeptOnDiskAndTheNextEditorOpensAtIt)
{
    CascadeConverter converter = wideRam();
    CMemEditDlg::ConfigStruct config;
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        QFile::remove(settingsFile());
        QSize grown;
        {
            CMemEditDlg first(&converter, &config, nullptr);
            runModal(first, [&] {
                grown = first.size() + QSize(120, 20);
                first.resize(grown);
                if (maximised)
                    first.showMaximized();
                QApplication::processEvents();
                click(first.GetDlgItem(IDC_BUTTON_CANCEL));
            });
        }
        EXPECT_EQ(keptOnDisk(QStringLiteral("size")).toSize(), grown) << "kept though the user cancelled";
        EXPECT_EQ(keptOnDisk(QStringLiteral("maximised")).toBool(), maximised);

        CMemEditDlg second(&converter, &config, nullptr);
        runModal(second, [&] {
            EXPECT_EQ(second.isMaximized(), maximised);
            if (maximised) {
                EXPECT_EQ(second.frameGeometry(), second.screen()->availableGeometry());
                second.showNormal();
            }
            QTRY_COMPARE(second.size(), grown);
            CGridHexEditor* grid = gridOf(second, kWrite);
            EXPECT_EQ(grid->GetColWidth(1), second.GetDlgItem(IDC_GROUP_DATA)->width() - 2)
                << "the data column follows its heading at the kept size";
        });
    }
}

// What an earlier run left in the settings: the editor opens at it, fitted to this screen, and
// ignores what is broken; left as it opened, it writes nothing.
TEST_F(MemEditDlgWindowTest, AKeptSizeOpensFittedToTheScreenAndABrokenOneIsIgnored)
{
    CascadeConverter converter = wideRam();
    CMemEditDlg::ConfigStruct config;
    const auto kept = [](const char* size, const char* maximised) {
        return "[" + editorGroup() + "]\ndialog102\\size=" + size + "\ndialog102\\maximised=" + maximised + "\n";
    };
    struct Case {
        const char* name;
        QByteArray stored;
        QSize shown;  // at least the smallest size; -1 for the screen's room
        bool maximised;
    };
    const Case cases[] = {
        {"none", "", {0, 0}, false},
        {"kept", kept("@Size(650 780)", "false"), {650, 780}, false},
        {"larger_than_the_screen", kept("@Size(20000 30000)", "false"), {-1, -1}, false},
        {"maximised", kept("@Size(650 780)", "true"), {-1, -1}, true},
        {"not_a_size", kept("wide", "false"), {0, 0}, false},
        {"a_size_of_nothing", kept("@Size(0 780)", "false"), {0, 0}, false},
        {"negative", kept("@Size(-650 -780)", "false"), {0, 0}, false},
        {"maximised_neither_true_nor_false", kept("@Size(650 780)", "perhaps"), {0, 0}, false},
        {"another_modules_dialog", "[libother]\ndialog102\\size=@Size(650 780)\n", {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettingsText(c.stored);
        CMemEditDlg dialog(&converter, &config, nullptr);
        runModal(dialog, [&] {
            const QRect room = dialog.screen()->availableGeometry();
            // The room for the window less its frame.
            const QSize inner = room.size() - (dialog.frameGeometry().size() - dialog.size());
            const QSize expected(c.shown.width() < 0 ? inner.width() : c.shown.width(),
                                 c.shown.height() < 0 ? inner.height() : c.shown.height());
            EXPECT_EQ(dialog.size(), expected.expandedTo(dialog.minimumSize()));
            EXPECT_EQ(dialog.isMaximized(), c.maximised);
            EXPECT_TRUE(room.contains(dialog.frameGeometry())) << "the whole window is on the screen";
            click(dialog.GetDlgItem(IDC_BUTTON_CANCEL));
        });
        EXPECT_EQ(settingsText().toStdString(), c.stored.toStdString()) << "nothing written";
    }
}

// A window kept maximised goes back to its kept size fitted to the screen, when the user
// makes it normal again.
TEST_F(MemEditDlgWindowTest, AWindowKeptMaximisedIsRestoredToItsKeptSize)
{
    CascadeConverter converter = wideRam();
    CMemEditDlg::ConfigStruct config;
    for (const int height : {780, 30000}) {
        SCOPED_TRACE(height);
        writeSettingsText("[" + editorGroup() + "]\ndialog102\\size=@Size(650 " + QByteArray::number(height)
                          + ")\ndialog102\\maximised=true\n");
        CMemEditDlg dialog(&converter, &config, nullptr);
        runModal(dialog, [&] {
            ASSERT_TRUE(dialog.isMaximized());
            dialog.showNormal();
            const QRect room = dialog.screen()->availableGeometry();
            const int frame = dialog.frameGeometry().height() - dialog.height();
            QTRY_COMPARE(dialog.size(), QSize(650, std::min(height, room.height() - frame)));
            EXPECT_TRUE(room.contains(dialog.frameGeometry()));
            click(dialog.GetDlgItem(IDC_BUTTON_CANCEL));
        });
        EXPECT_EQ(keptOnDisk(QStringLiteral("size")).toSize(), QSize(650, dialog.height())) << "made normal: kept so";
        EXPECT_FALSE(keptOnDisk(QStringLiteral("maximised")).toBool());
    }
}

} // namespace
