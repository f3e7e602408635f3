// The editor's cost must not grow with the RAM's depth: it opens the largest RAM (1,048,575 x
// 576 bits) offscreen beside RAMs of the same width and of the smallest shape, times
// construction to first paint and a scroll from the top to the last row with its repaint, and
// counts the cells a paint formats against the cells on the screen. The shapes run in turns,
// after a warm-up, so that one-time costs and drift fall on none of them.

#include "CGridHexEditor.h"
#include "CustomDrawingAndFormatting.h"
#include "ZoziriMemEditDlg.h"
#include "ZoziriModule.h"

#include "OrvaneCascade.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using ZoziriEditor::CGridHexEditor;
using ZoziriEditor::CMemEditDlg;

constexpr int kRuns = 21;

struct Shape {
    const char* name;
    std::uint32_t depth;
    std::uint32_t width;
};

struct Timings {
    double openMs;    // construction to the first paint of the grid
    double scrollMs;  // top to last row, with its repaint
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

CascadeConverter makeRam(const Shape& shape)
{
    CascadeConverter converter(
        OrvaneCascade::CascadeCalculator::UserLayerConfig{shape.depth, shape.width, shape.depth, shape.width, 0, 0});
    OrvaneMemory::MemoryInterface& memory = converter.getMemory(CascadeConverter::WRITE_PORT);
    for (std::uint32_t a = 0; a < std::min<std::uint32_t>(shape.depth, 64); ++a)
        memory[shape.depth - 1 - a] = OrvaneUtils::UnlimitedVoid(0xA5A5A5A5u ^ a, shape.width);
    return converter;
}

CGridHexEditor* writeGrid(const CMemEditDlg& dialog)
{
    return dynamic_cast<CGridHexEditor*>(dialog.GetDlgItem(1028));
}

// Counts the cell texts drawn, so that a timing can wait for a paint that really happened.
class CountingDrawing : public ZoziriEditor::CustomDrawingAndFormatting {
public:
    int GXDrawTextLikeMultiLineEdit(CGXDevice* dc, const char* text, int count, QRect rect, UINT format,
                                    const QRect* clip) override
    {
        ++calls;
        return CustomDrawingAndFormatting::GXDrawTextLikeMultiLineEdit(dc, text, count, rect, format, clip);
    }

    long calls = 0;
};

Timings timeEditorOnce(CascadeConverter& converter)
{
    Timings timings{};
    CMemEditDlg::ConfigStruct config;
    QElapsedTimer clock;
    clock.start();
    CMemEditDlg dialog(&converter, &config, nullptr);
    auto* drawing = new CountingDrawing;  // the kit owns it
    GXSetDrawingAndFormatting(drawing);
    QTimer::singleShot(0, &dialog, [&] {
        while (drawing->calls == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timings.openMs = double(clock.nsecsElapsed()) / 1e6;

        CGridHexEditor* grid = writeGrid(dialog);
        drawing->calls = 0;
        clock.restart();
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        grid->viewport()->repaint();
        timings.scrollMs = double(clock.nsecsElapsed()) / 1e6;
        if (drawing->calls == 0)
            std::fprintf(stderr, "editor_bench: the scroll repainted nothing\n");
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
    return timings;
}

// The same grid outside the dialog, counting what it is asked to format.
class CountingGrid : public CGridHexEditor {
public:
    using CGridHexEditor::CGridHexEditor;

    BOOL GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType modifyType, int styleKind) override
    {
        if (row >= 1)
            ++cellCalls;
        return CGridHexEditor::GetStyleRowCol(row, col, style, modifyType, styleKind);
    }

    long cellCalls = 0;
};

struct Counts {
    long top;       // cell formats of one paint at the top
    long bottom;    // cell formats of one paint at the last row
    long visible;   // cells on the screen
};

Counts countFormats(CascadeConverter& converter, QSize size)
{
    CountingGrid grid(converter.getMemory(CascadeConverter::WRITE_PORT), NumGeneral::HEXADECIMAL,
                      NumGeneral::HEXADECIMAL);
    grid.resize(size);
    grid.Initialize();
    grid.SetColWidth(0, 0, size.width() / 3);
    grid.SetColWidth(1, 1, size.width() * 2 / 3);
    grid.show();
    QApplication::processEvents();

    const auto paintCalls = [&grid] {
        grid.cellCalls = 0;
        grid.viewport()->repaint();
        return grid.cellCalls;
    };
    Counts counts{};
    counts.top = paintCalls();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    counts.bottom = paintCalls();
    const int rowHeight = std::max(1, grid.rowHeight(0));
    const long rows = (grid.viewport()->height() + rowHeight - 1) / rowHeight;
    counts.visible = std::min<long>(rows, long(grid.GetRowCount())) * 2;
    return counts;
}

void printGoal(const char* what, double ratio, double goal)
{
    std::printf("goal: %-58s ratio %5.2f (<= %.2f) %s\n", what, ratio, goal, ratio <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZoziriInitExtensionDLL();

    const Shape shapes[] = {
        {"1048575 x 576", 1048575, 576},
        {"16 x 576", 16, 576},
        {"16 x 8", 16, 8},
        // Deep but narrow: what depth alone costs, apart from the text of wide words.
        {"1048575 x 8", 1048575, 8},
        // The same width with a scroll bar: the baseline of a scroll to the last row.
        {"40 x 576", 40, 576},
    };
    enum { kLarge, kWide, kSmall, kDeep, kFortyRows, kShapes };
    std::vector<CascadeConverter> rams;
    for (const Shape& shape : shapes)
        rams.push_back(makeRam(shape));

    timeEditorOnce(rams[kSmall]);
    std::vector<double> open[kShapes];
    std::vector<double> scroll[kShapes];
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < kShapes; ++i) {
            const Timings timings = timeEditorOnce(rams[static_cast<std::size_t>(i)]);
            open[i].push_back(timings.openMs);
            scroll[i].push_back(timings.scrollMs);
        }
    }
    Timings time[kShapes];
    for (int i = 0; i < kShapes; ++i)
        time[i] = {median(open[i]), median(scroll[i])};

    QSize gridSize;
    {
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&rams[kSmall], &config, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            gridSize = writeGrid(dialog)->size();
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }

    std::printf("editor benchmark in process (median of %d runs, offscreen)\n", kRuns);
    std::printf("%-16s %12s %12s\n", "RAM", "open ms", "scroll ms");
    for (int i = 0; i < kShapes; ++i)
        std::printf("%-16s %12.2f %12.2f\n", shapes[i].name, time[i].openMs, time[i].scrollMs);
    printGoal("open 1048575 x 576 / 16 x 576", time[kLarge].openMs / time[kWide].openMs, 1.3);
    printGoal("open 1048575 x 576 / 16 x 8", time[kLarge].openMs / time[kSmall].openMs, 1.5);
    printGoal("scroll to the last row, 1048575 x 576 / 40 x 576", time[kLarge].scrollMs / time[kFortyRows].scrollMs,
              1.2);
    std::printf("open 1048575 x 8 / 16 x 8: ratio %.2f (depth alone)\n", time[kDeep].openMs / time[kSmall].openMs);
    std::printf("cells formatted per paint (GetStyleRowCol calls for rows >= 1) vs cells on the screen:\n");
    for (const int i : {kLarge, kSmall}) {
        const Counts counts = countFormats(rams[static_cast<std::size_t>(i)], gridSize);
        std::printf("%-16s at the top %ld, at the last row %ld, on the screen %ld\n", shapes[i].name, counts.top,
                    counts.bottom, counts.visible);
    }
    return 0;
}
