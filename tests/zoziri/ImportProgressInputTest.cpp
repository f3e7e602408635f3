// The user's input during a long import waits until the file is read. Qt Test's offscreen
// events are delivered at once, bypassing the progress loop; a click queued as the window
// system queues it is delivered by whatever loop runs next, so it shows what that loop lets in.

#include "ContentFileDialogTestSupport.h"

#include <qpa/qwindowsysteminterface.h>

using namespace contentfile;

namespace {

// Queues a click on a button, as the window system would, when the import's reading
// progress shows.
class ClickWhileReading : public QObject {
public:
    ClickWhileReading(QWidget* button, bool& queued) : m_button(button), m_queued(queued)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~ClickWhileReading() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* progress = qobject_cast<QProgressDialog*>(watched);
        if (event->type() == QEvent::Show && progress && progress->labelText().startsWith("Reading") && !m_queued) {
            QWindow* window = m_button->window()->windowHandle();
            const QPoint local = m_button->mapTo(m_button->window(), m_button->rect().center());
            const QPoint global = m_button->mapToGlobal(m_button->rect().center());
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    window, local, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::LeftButton, type);
            }
            m_queued = true;
        }
        return false;
    }

private:
    QWidget* m_button;
    bool& m_queued;
};

// Cancel pressed while a file is read cancels the editor with the import: the editor is
// still open when the words are in, and Cancel then asks and gives back the memory as it was.
TEST(ImportProgressInput, CancelPressedDuringTheReadIsHandledAfterItAndDropsTheImport)
{
    application();
    const ScratchFolder folder;
    QueryRecorder recorder;
    recorder.answers["DISCARD_CHANGES"] = MdbYES;
    // Enough records for the reading to report its progress.
    std::string records;
    for (std::uint32_t a = 0; a < 0x8000; a += 4)
        records += intelHexRecord(std::uint16_t(a), {0x11, 0x22, 0x33, 0x44});
    const std::string path = folder.write("big.hex", records + kIntelHexEnd);
    CascadeConverter converter(ram(0x8000, 8, 0x2000, 32));
    const ConverterState before = stateOf(converter);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    MemEditDlgProbe::setProgressShowDelay(0);
    bool queued = false;
    bool openAfterTheRead = false;
    std::string shownAfterTheRead;
    const INT_PTR result = runModal(dialog, [&] {
        onNextModal<QFileDialog>([&](QFileDialog& files) { confirmName(files, path); });
        {
            const ClickWhileReading cancel(dialog.GetDlgItem(IDC_BUTTON_CANCEL), queued);
            click(dialog.GetDlgItem(IDC_BUTTON_IMPORT));
        }
        openAfterTheRead = dialog.isVisible();
        shownAfterTheRead = cellText(gridOf(dialog, kWrite), 0x8000, 1);
        // The click waits in the window system's queue for the editor's own loop.
        QCoreApplication::processEvents();
    });
    MemEditDlgProbe::setProgressShowDelay(500);
    ASSERT_TRUE(queued) << "the reading showed no progress";
    EXPECT_TRUE(openAfterTheRead) << "Cancel was handled in the middle of the read";
    EXPECT_EQ(shownAfterTheRead, "44");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stateOf(converter) == before) << "the import outlived Cancel";
    EXPECT_EQ(recorder.identifiers(), std::vector<std::string>{"DISCARD_CHANGES"});
}

} // namespace
