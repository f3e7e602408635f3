#include "KelfaBrowseDirectory.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

BOOL KelfaBrowseDirectory(const char* caption, std::string& folder, HWND parent)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    QFileDialog dialog(parent, QString::fromUtf8(caption ? caption : ""), QFile::decodeName(folder.c_str()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FALSE;
    folder = QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
    return TRUE;
}
