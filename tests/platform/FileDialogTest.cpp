#include "CFileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Refuses every name but the one it is told to accept, remembering what it was asked.
class AcceptingDialog : public CFileDialog {
public:
    AcceptingDialog(const QString& acceptable, DWORD flags)
        : CFileDialog(TRUE, nullptr, nullptr, flags, "Intel-Hex (*.hex)|*.hex|All Files (*.*)|*.*||"),
          m_acceptable(acceptable)
    {
    }
    std::vector<QString> asked;

    BOOL OnInitDialog() override
    {
        SetControlText(IDOK, "OK");
        return CFileDialog::OnInitDialog();
    }

protected:
    BOOL OnFileNameOK() override
    {
        asked.push_back(GetPathName());
        return GetPathName() == m_acceptable ? FALSE : TRUE;
    }

private:
    QString m_acceptable;
};

void confirm(QFileDialog& dialog, const QString& name)
{
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

QPushButton* acceptButton(QFileDialog& dialog)
{
    auto* box = dialog.findChild<QDialogButtonBox*>("buttonBox");
    return box ? box->button(box->standardButtons() & QDialogButtonBox::Open ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
}

TEST(FileDialogTest, FileNameOkKeepsTheDialogOpenUntilItAcceptsAName)
{
    testApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath("missing.hex");
    const QString good = folder.filePath("good.hex");
    QFile(good).open(QIODevice::WriteOnly);

    AcceptingDialog dialog(good, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    dialog.setDirectory(folder.path());
    bool stayedOpen = false;
    QString buttonText;
    QTimer::singleShot(0, &dialog, [&] {
        QPushButton* button = acceptButton(dialog);
        buttonText = button ? button->text() : QString();
        confirm(dialog, "missing.hex");
        stayedOpen = dialog.isVisible();
        confirm(dialog, "good.hex");
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.asked, (std::vector<QString>{missing, good})) << "a missing file reaches the test too";
    EXPECT_EQ(dialog.GetPathName(), good);
    EXPECT_EQ(buttonText, "OK");
}

// The list keeps the refused file selected; the name pasted over it is the one confirmed.
TEST(FileDialogTest, ANamePastedAfterARefusedExistingFileIsTheOneTested)
{
    testApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString refused = folder.filePath("refused.hex");
    const QString good = folder.filePath("good.hex");
    QFile(refused).open(QIODevice::WriteOnly);
    QFile(good).open(QIODevice::WriteOnly);

    AcceptingDialog dialog(good, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    dialog.setDirectory(folder.path());
    QTimer::singleShot(0, &dialog, [&] {
        confirm(dialog, "refused.hex");
        confirm(dialog, "good.hex");
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.asked, (std::vector<QString>{refused, good}));
    EXPECT_EQ(dialog.GetPathName(), good);
}

// The layer finds Qt's file-name field by its object name, which Qt does not promise to keep:
// this fails the day Qt renames it.
TEST(FileDialogTest, QtsFileNameFieldIsStillFoundByItsName)
{
    testApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AcceptingDialog dialog(QString(), OFN_HIDEREADONLY);
    dialog.setDirectory(folder.path());
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr) << "Qt's file dialog has no line edit named fileNameEdit any more";
    QTest::keyClicks(edit, "typed.hex");
    EXPECT_EQ(dialog.selectedFiles(), QStringList{folder.filePath("typed.hex")}) << "the named edit is not the name field";
    dialog.reject();
}

TEST(FileDialogTest, CancelReturnsIdcancelWithoutAskingForTheName)
{
    testApplication();
    AcceptingDialog dialog({}, OFN_HIDEREADONLY);
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.asked.empty());
}

TEST(FileDialogTest, Win32FiltersBecomeQtNameFilters)
{
    EXPECT_EQ(CFileDialog::nameFilters("Intel-Hex (*.hex)|*.hex|Motorola-S (*.s)|*.s|All Files (*.*)|*.*||"),
              (QStringList{"Intel-Hex (*.hex)", "Motorola-S (*.s)", "All Files (*)"}));
    EXPECT_EQ(CFileDialog::nameFilters("Images|*.png;*.jpg||ignored|*.x"), QStringList{"Images (*.png *.jpg)"});
    EXPECT_TRUE(CFileDialog::nameFilters("").isEmpty());
}

} // namespace
