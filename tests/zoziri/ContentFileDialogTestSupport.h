#pragma once
// The editor's import and export driven as a user drives them: the File menu's commands, the
// file dialog and the export dialog acted on from inside their own modal loops, content files
// in a scratch folder, and the progress dialogs that showed.

#include "MemEditDlgTestSupport.h"


#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace contentfile {

using namespace memedit;

// The menu command as the user picks it from the editor's menu bar.
inline void triggerCommand(CMemEditDlg& dialog, int command)
{
    auto* bar = dialog.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* action : bar->findChildren<QAction*>()) {
        if (action->data().toInt() == command) {
            action->trigger();
            return;
        }
    }
    FAIL() << "no menu command " << command;
}

// Runs steps on the modal dialog that opens next, from inside its loop, and closes it with
// IDCANCEL when the steps left it open.
template <class Dialog>
void onNextModal(std::function<void(Dialog&)> steps)
{
    QTimer::singleShot(0, [steps] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no such dialog open";
        steps(*dialog);
        if (dialog->isVisible())
            static_cast<QDialog*>(dialog)->reject();
    });
}

// Puts the name into the file dialog's name box, as picking it in the list does, and
// confirms it with Return.
inline void confirmName(QFileDialog& dialog, const std::string& name)
{
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    dialog.selectFile(QString::fromStdString(name));
    QTest::keyClick(edit, Qt::Key_Return);
}

inline QPushButton* fileDialogAcceptButton(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

class ScratchFolder {
public:
    std::string path(const std::string& name) const { return m_dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string directory() const { return m_dir.path().toStdString() + "/"; }
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            found.push_back(name.toStdString());
        return found;
    }

private:
    QTemporaryDir m_dir;
};

// Exports go to a scratch folder: the folder setting names it, the prefix setting is unset.
class ExportFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        unsetenv("DESIGN");
        setenv("DESDIR", folder.directory().c_str(), 1);
    }
    void TearDown() override { unsetenv("DESDIR"); }

    QueryRecorder recorder;
    ScratchFolder folder;
};

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One Intel-HEX record at a 16-bit address, data unless another type is given.
inline std::string intelHexRecord(std::uint16_t address, const std::vector<std::uint8_t>& bytes,
                                  std::uint8_t type = 0)
{
    std::vector<std::uint8_t> record = {std::uint8_t(bytes.size()), std::uint8_t(address >> 8), std::uint8_t(address),
                                        type};
    record.insert(record.end(), bytes.begin(), bytes.end());
    unsigned sum = 0;
    std::string text = ":";
    char digits[3];
    for (const std::uint8_t byte : record) {
        sum += byte;
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += digits;
    }
    std::snprintf(digits, sizeof digits, "%02X", (0x100 - sum % 0x100) % 0x100);
    return text + digits + "\n";
}

inline constexpr char kIntelHexEnd[] = ":00000001FF\n";

// Every progress dialog that showed, with what it said.
class ProgressWatcher : public QObject {
public:
    struct Shown {
        std::string label;
        bool cancellable;
    };
    ProgressWatcher() { QApplication::instance()->installEventFilter(this); }
    ~ProgressWatcher() override { QApplication::instance()->removeEventFilter(this); }

    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* progress = qobject_cast<QProgressDialog*>(watched))
                shown.push_back({progress->labelText().toStdString(), progress->findChild<QPushButton*>() != nullptr});
        }
        return false;
    }
};

} // namespace contentfile
