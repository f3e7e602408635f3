#pragma once
// The editor dialog on the offscreen platform: the module's resources and the host's icon on
// the chain, the message service answered by a recorder, a way to act inside the modal loop,
// and the user's gestures on the grid and the controls.

#include "CEdit.h"
#include "CGridHexEditor.h"
#include "CStatic.h"
#include "MemEditDlgAccess.h"
#include "ZoziriModule.h"
#include "ZoziriResources.h"

#include "MdbMessages.h"
#include "OrvaneCascade.h"
#include "ResourceChain.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "ModalRun.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace memedit {

using OrvaneCascade::CascadeConverter;
using OrvaneCascade::CascadeCalculator::UserLayerConfig;
using ZoziriEditor::CGridHexEditor;
using ZoziriEditor::CMemEditDlg;
using MemEditDlgProbe = ZoziriEditor::CMemEditDlg::Access;
using Port = CascadeConverter::MemoryPort;

inline constexpr Port kWrite = CascadeConverter::WRITE_PORT;
inline constexpr Port kRead = CascadeConverter::READ_PORT;

// The host's own resources: its icon.
inline constexpr mfc::IconResource kHostIcons[] = {{IDR_MAINFRAME, ":/zoziri-host/zoziri-host.png"}};
inline constexpr mfc::ResourceSet kHostResources{{}, {}, {}, kHostIcons};

inline QApplication& application()
{
    static QApplication* app = [] {
        QApplication* created = &testApplication();
        // The module's units are linked into this program, whose load address is then the
        // module's handle: the host's resources take a handle of their own.
        mfc::registerApplication(&kHostResources, kHostResources);
        ZoziriInitExtensionDLL();
        return created;
    }();
    return *app;
}

// A RAM of write depth x width and read depth x width.
inline UserLayerConfig ram(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth,
                           std::uint32_t readWidth)
{
    return UserLayerConfig{readDepth, readWidth, writeDepth, writeWidth, 0, 0};
}

inline OrvaneUtils::UnlimitedVoid word(std::uint32_t value, unsigned width)
{
    return OrvaneUtils::UnlimitedVoid(value, width);
}

inline std::string hexText(const OrvaneUtils::UnlimitedVoid& w)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(w, NumGeneral::HEXADECIMAL, text);
    return text;
}

inline std::string wordAt(const CascadeConverter& converter, Port port, std::uint32_t address)
{
    return hexText(converter.getMemory(port)[address]);
}

// Everything Cancel must give back: every word of both ports, both default words and the
// configuration.
struct ConverterState {
    std::vector<std::string> words[2];
    std::string defaults[2];
    UserLayerConfig config;
    bool operator==(const ConverterState&) const = default;
};

inline ConverterState stateOf(const CascadeConverter& converter)
{
    ConverterState state;
    for (const Port port : {kWrite, kRead}) {
        const OrvaneMemory::MemoryInterface& memory = converter.getMemory(port);
        for (std::uint32_t a = 0; a < memory.getDataDepth(); ++a)
            state.words[port].push_back(hexText(memory[a]));
        state.defaults[port] = hexText(converter.getDefaultWord(port));
    }
    state.config = converter.getConfig().userLayerConfig;
    return state;
}

struct Query {
    std::string identifier;
    std::vector<MdbArgument> arguments;
    std::string details;  // what the caller added for the box's details
    HWND owner = nullptr;
    int defaultAnswer = 0;  // what the box would answer to Return
};

// Records every query of the message service and answers it with its default answer, or
// with the answer set for its identifier. With showBox the query also shows a real message
// box for a moment, which takes the focus as the service's own box does.
class QueryRecorder {
public:
    QueryRecorder()
    {
        m_previous = MdbSetQueryHandler([this](const MdbQueryCall& call) {
            queries.push_back({call.identifier, call.arguments, call.reservedText ? call.reservedText : "", call.owner,
                               call.defaultAnswer});
            if (whileAsked)
                whileAsked();
            if (showBox) {
                const ExpectedMessageBoxes expected;
                QMessageBox box(QMessageBox::Warning, "", QString::fromStdString(call.text), QMessageBox::Ok,
                                call.owner);
                box.show();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
                box.close();
                QApplication::processEvents();
            }
            const auto answer = answers.find(call.identifier);
            return answer != answers.end() ? answer->second : call.defaultAnswer;
        });
    }
    ~QueryRecorder() { MdbSetQueryHandler(m_previous); }
    QueryRecorder(const QueryRecorder&) = delete;
    QueryRecorder& operator=(const QueryRecorder&) = delete;

    std::vector<std::string> identifiers() const
    {
        std::vector<std::string> ids;
        for (const Query& q : queries)
            ids.push_back(q.identifier);
        return ids;
    }

    std::vector<Query> queries;
    bool showBox = false;
    std::map<std::string, int> answers;  // by identifier; others get their default answer
    std::function<void()> whileAsked;     // runs as each query is asked, before it is answered

private:
    MdbQueryHandler m_previous;
};

template <class T>
T* item(const CMemEditDlg& dialog, int id)
{
    return dynamic_cast<T*>(dialog.GetDlgItem(id));
}

// The line below the grid: the selection, the current address or what the last command said.
inline std::string editStatus(const CMemEditDlg& dialog)
{
    return item<CStatic>(dialog, IDC_STATIC_EDIT_STATUS)->text().toStdString();
}

// What the inspector shows: hexadecimal, unsigned, signed.
inline std::vector<std::string> inspectorTexts(const CMemEditDlg& dialog)
{
    std::vector<std::string> texts;
    for (const int id : {IDC_EDIT_INSPECT_HEX, IDC_EDIT_INSPECT_UNSIGNED, IDC_EDIT_INSPECT_SIGNED})
        texts.push_back(item<CEdit>(dialog, id)->GetWindowText().toStdString());
    return texts;
}

inline CGridHexEditor* gridOf(const CMemEditDlg& dialog, Port port)
{
    return item<CGridHexEditor>(dialog, port == kWrite ? IDC_GRID_WRITE_PORT : IDC_GRID_READ_PORT);
}

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

inline void clickCell(CGridHexEditor* grid, std::uint32_t address, int col = 1)
{
    grid->ScrollCellInView(address + 1, ROWCOL(col));
    const QRect cell = grid->CalcRectFromRowCol(address + 1, ROWCOL(col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Drags the left button over the data cells from one address to another (both on the screen).
inline void dragCells(CGridHexEditor* grid, std::uint32_t from, std::uint32_t to)
{
    const auto at = [grid](std::uint32_t address) { return grid->CalcRectFromRowCol(address + 1, 1).center(); };
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at(from));
    for (std::uint32_t address = from; address != to; from < to ? ++address : --address)
        QTest::mouseMove(grid->viewport(), at(address));
    QTest::mouseMove(grid->viewport(), at(to));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at(to));
}

// Opens the editor of the data cell of address, replaces its text by what the user types,
// and leaves the cell by clicking the control leaveTo.
inline void typeIntoCell(CGridHexEditor* grid, std::uint32_t address, const QString& text, QWidget* leaveTo)
{
    clickCell(grid, address);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid) << "no cell editor opened";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    click(leaveTo);
}

// Replaces an edit's text as the user does: select all, type.
inline void retype(QWidget* edit, const QString& text)
{
    click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline void selectTab(const CMemEditDlg& dialog, int tab)
{
    auto* tabs = item<QTabBar>(dialog, IDC_TAB_MEM_PORT);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
}

inline bool hasCurrentCell(CGridHexEditor* grid)
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return grid->GetCurrentCell(row, col) != FALSE;
}

// The text a grid cell shows: the value of its composed style.
inline std::string cellText(CGridHexEditor* grid, ROWCOL row, ROWCOL col)
{
    CGXStyle style;
    grid->ComposeStyleRowCol(row, col, style);
    return style.GetValue();
}

} // namespace memedit
