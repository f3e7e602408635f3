// The clipboard and the history on the largest RAM, through the editor as a user drives it
// (offscreen): Ctrl+A Ctrl+C and Ctrl+V of every word of 1,048,575 x 576 and of 1,048,575 x 8,
// each timed with its peak memory against the image and the text; then ten constant fills of
// the whole largest RAM in a row (one word pasted into the whole selection), the undo steps
// they leave and the peak. Each time is the median of a few runs.

#include "CGridHexEditor.h"
#include "ProcessMemory.h"
#include "ZoziriMemEditDlg.h"
#include "ZoziriModule.h"

#include "MdbMessages.h"
#include "OrvaneCascade.h"
#include "OrvaneRange.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using ZoziriBench::resetPeak;
using ZoziriBench::statusKib;
using ZoziriEditor::CGridHexEditor;
using ZoziriEditor::CMemEditDlg;

constexpr std::uint32_t kDepth = CascadeConverter::kMaxDepth;
constexpr int kRuns = 3;
constexpr int kFills = 10;

double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Distinct words all over, so that no page is shared before the commands run.
CascadeConverter makeRam(std::uint32_t width)
{
    CascadeConverter converter({kDepth, width, kDepth, width, 0, 0});
    OrvaneCascade::CascadeRange(converter, CascadeConverter::WRITE_PORT)
        .fillSequence(0, kDepth - 1, OrvaneUtils::UnlimitedVoid(0x1234567u, width),
                      OrvaneUtils::UnlimitedVoid(0x9E3779B9u, width), false);
    return converter;
}

struct Measure {
    double ms;
    double peakMib;  // above the resident memory before the command
};

Measure measure(const std::function<void()>& command)
{
    const long baseKib = statusKib("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    command();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    return {ms, static_cast<double>(statusKib("VmHWM:") - baseKib) / 1024.0};
}

// Runs steps inside the editor on the RAM, with the write port's grid.
void inEditor(CascadeConverter& converter, const std::function<void(CMemEditDlg&, CGridHexEditor&)>& steps)
{
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowActive(&dialog))
            std::fprintf(stderr, "the editor's window never became active\n");
        auto* grid = dynamic_cast<CGridHexEditor*>(dialog.GetDlgItem(1028));
        grid->setFocus();
        grid->showWord(0);
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        steps(dialog, *grid);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

void copyAndPaste(std::uint32_t width, double goalMs)
{
    const double imageMib = double{kDepth} * ((width + 7) / 8) / (1 << 20);
    std::vector<double> copyMs, pasteMs, copyPeak, pastePeak;
    double textMib = 0;
    for (int run = 0; run < kRuns; ++run) {
        CascadeConverter converter = makeRam(width);
        inEditor(converter, [&](CMemEditDlg&, CGridHexEditor& grid) {
            const Measure copy = measure([&] { QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier); });
            textMib = static_cast<double>(QGuiApplication::clipboard()->mimeData()->data("text/plain;charset=utf-8").size())
                      / double(1 << 20);
            const Measure paste = measure([&] { QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier); });
            copyMs.push_back(copy.ms);
            pasteMs.push_back(paste.ms);
            copyPeak.push_back(copy.peakMib);
            pastePeak.push_back(paste.peakMib);
        });
        QGuiApplication::clipboard()->clear();
    }
    std::printf("%u x %u bits: image %.1f MiB, text %.1f MiB\n", kDepth, width, imageMib, textMib);
    const double goalMib = 2 * imageMib + textMib;
    const auto report = [&](const char* what, double ms, double peak) {
        std::printf("  %-28s %7.1f ms  goal <= %3.0f ms %-7s  peak +%6.1f MiB  goal <= 2x image + text = %6.1f MiB %s\n",
                    what, ms, goalMs, ms <= goalMs ? "met" : "NOT met", peak, goalMib, peak <= goalMib ? "met" : "NOT met");
    };
    report("Ctrl+A Ctrl+C of every word", median(copyMs), median(copyPeak));
    report("Ctrl+V of that text", median(pasteMs), median(pastePeak));
}

void constantFills()
{
    constexpr std::uint32_t kWidth = CascadeConverter::kMaxWidth;
    const double imageMib = double{kDepth} * kWidth / 8 / (1 << 20);
    const long baseKib = statusKib("VmRSS:");
    resetPeak();
    CascadeConverter converter = makeRam(kWidth);
    int steps = 0;
    inEditor(converter, [&](CMemEditDlg& dialog, CGridHexEditor& grid) {
        for (int fill = 1; fill <= kFills; ++fill) {
            QGuiApplication::clipboard()->setText(QString::number(fill, 16));
            QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
        }
        QAction* undo = dialog.findChild<QMenuBar*>()->actions()[1]->menu()->actions()[0];
        while (undo->isEnabled() && steps <= kFills) {
            QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
            ++steps;
        }
    });
    const double peak = static_cast<double>(statusKib("VmHWM:") - baseKib) / 1024.0 / imageMib;
    std::printf("%d constant fills of the whole %u x %u RAM: %d undo steps (goal %d) %s, peak %.2fx the image "
                "(the RAM, its saved copy and the history; goal <= 2.2x) %s\n",
                kFills, kDepth, kWidth, steps, kFills, steps == kFills ? "met" : "NOT met", peak,
                peak <= 2.2 ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ZoziriInitExtensionDLL();
    // A refused command must not wait for a click: it is told here instead.
    MdbSetQueryHandler([](const MdbQueryCall& call) {
        std::fprintf(stderr, "message: %s\n", call.text.c_str());
        return call.defaultAnswer;
    });
    std::printf("clipboard and history through the editor (median of %d runs, offscreen):\n", kRuns);
    copyAndPaste(CascadeConverter::kMaxWidth, 500);
    copyAndPaste(8, 25);
    constantFills();
    return 0;
}
