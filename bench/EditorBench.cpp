// The editor's cost must not grow with the RAM's depth or width: it opens a 1,048,575 x
// 576-bit RAM and a 16 x 8-bit RAM offscreen, times construction to first paint and a scroll
// from the top to the last row with its repaint, and counts the cells a paint formats
// against the cells on the screen.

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

constexpr int kRuns = 7;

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

Timings timeEditor(CascadeConverter& converter)
{
    std::vector<double> open;
    std::vector<double> scroll;
    for (int run = 0; run < kRuns; ++run) {
        CMemEditDlg::ConfigStruct config;
        QElapsedTimer clock;
        clock.start();
        CMemEditDlg dialog(&converter, &config, nullptr);
        auto* drawing = new CountingDrawing;  // the kit owns it
        GXSetDrawingAndFormatting(drawing);
        QTimer::singleShot(0, &dialog, [&] {
            while (drawing->calls == 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            open.push_back(double(clock.nsecsElapsed()) / 1e6);

            CGridHexEditor* grid = writeGrid(dialog);
            drawing->calls = 0;
            clock.restart();
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            grid->viewport()->repaint();
            scroll.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (drawing->calls == 0)
                std::fprintf(stderr, "editor_bench: the scroll repainted nothing\n");
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }
    return {median(open), median(scroll)};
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZoziriInitExtensionDLL();

    const Shape large{"1048575 x 576", 1048575, 576};
    const Shape small{"16 x 8", 16, 8};
    // Deep but narrow: what depth alone costs, apart from the text of wide words.
    const Shape deep{"1048575 x 8", 1048575, 8};
    CascadeConverter largeRam = makeRam(large);
    CascadeConverter smallRam = makeRam(small);
    CascadeConverter deepRam = makeRam(deep);

    const Timings largeTime = timeEditor(largeRam);
    const Timings smallTime = timeEditor(smallRam);
    const Timings deepTime = timeEditor(deepRam);

    QSize gridSize;
    {
        CMemEditDlg::ConfigStruct config;
        CMemEditDlg dialog(&smallRam, &config, nullptr);
        QTimer::singleShot(0, &dialog, [&] {
            gridSize = writeGrid(dialog)->size();
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }

    std::printf("editor benchmark (median of %d runs, offscreen)\n", kRuns);
    std::printf("%-16s %12s %12s\n", "RAM", "open ms", "scroll ms");
    for (const auto& [shape, time] : {std::pair{large, largeTime}, {small, smallTime}, {deep, deepTime}})
        std::printf("%-16s %12.2f %12.2f\n", shape.name, time.openMs, time.scrollMs);
    std::printf("ratio %s / %s: open %.2f, scroll %.2f (goal <= 1.30)\n", large.name, small.name,
                largeTime.openMs / smallTime.openMs, largeTime.scrollMs / smallTime.scrollMs);
    std::printf("ratio %s / %s: open %.2f, scroll %.2f\n", deep.name, small.name, deepTime.openMs / smallTime.openMs,
                deepTime.scrollMs / smallTime.scrollMs);
    std::printf("cells formatted per paint (GetStyleRowCol calls for rows >= 1) vs cells on the screen:\n");
    for (const auto& [shape, converter] : {std::pair{large, &largeRam}, {small, &smallRam}}) {
        const Counts counts = countFormats(*converter, gridSize);
        std::printf("%-16s at the top %ld, at the last row %ld, on the screen %ld\n", shape.name, counts.top,
                    counts.bottom, counts.visible);
    }
    return 0;
}
