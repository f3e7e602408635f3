// A design tool's use of the installed module: load it by its SONAME, initialise it, read its
// version, and edit a RAM in its dialog until a timer presses OK. Exit status 0 when the
// memory came back as edited; otherwise each failed check is printed.

#include "OrvaneCascade.h"
#include "ZoziriMemEditDlg.h"
#include "ZoziriModule.h"
#include "ZoziriResources.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void check(bool holds, const char* what)
{
    std::printf("%s: %s\n", holds ? "ok" : "FAILED", what);
    failures += holds ? 0 : 1;
}

template <typename Function>
Function* entryPoint(void* module, const char* name)
{
    return reinterpret_cast<Function*>(dlsym(module, name));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    void* module = dlopen(ZOZIRI_SONAME, RTLD_NOW);
    check(module != nullptr, "the module loads by its SONAME");
    if (!module) {
        std::printf("%s\n", dlerror());
        return 1;
    }
    auto* init = entryPoint<int(HINSTANCE)>(module, "ZoziriInit");
    auto* versionInfo = entryPoint<ZoziriVersionInfo()>(module, "ZoziriGetVersionInfo");
    check(init && versionInfo, "ZoziriInit and ZoziriGetVersionInfo are exported");
    if (!init || !versionInfo)
        return 1;
    check(init(ZoziriGetResourceHandle()) == 0, "ZoziriInit returns 0");
    const ZoziriVersionInfo version = versionInfo();
    check(std::strcmp(version.programName, "zoziri") == 0 && std::strcmp(version.versionText, "0") == 0,
          "the version record names the module");
    check(ZoziriInitExtensionDLL() != nullptr, "the module's resources join the chain");

    // Write port 16 x 8, read port 4 x 32; two words written, the rest the default's.
    using OrvaneCascade::CascadeConverter;
    CascadeConverter converter({4, 32, 16, 8, 0, 0});
    OrvaneMemory::MemoryInterface& memory = converter.getMemory(CascadeConverter::WRITE_PORT);
    memory[0] = OrvaneUtils::UnlimitedVoid(0x12, 8);
    memory[1] = OrvaneUtils::UnlimitedVoid(0x34, 8);

    ZoziriEditor::CMemEditDlg::ConfigStruct config;
    ZoziriEditor::CMemEditDlg dialog(&converter, &config, nullptr);
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto* defaultData = qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE));
        auto* ok = qobject_cast<QPushButton*>(dialog.GetDlgItem(IDC_BUTTON_SAVE));
        check(defaultData && ok, "the dialog shows the default value and OK");
        if (defaultData)
            defaultData->setText("A5");
        if (ok)
            ok->click();
        else
            dialog.EndDialog(IDCANCEL);
    });
    check(dialog.DoModal() == IDOK, "the dialog ends with OK");

    const CascadeConverter& edited = converter;
    const OrvaneMemory::MemoryInterface& writePort = edited.getMemory(CascadeConverter::WRITE_PORT);
    check(writePort[0] == OrvaneUtils::UnlimitedVoid(0x12, 8) && writePort[1] == OrvaneUtils::UnlimitedVoid(0x34, 8),
          "the written words come back");
    check(writePort[2] == OrvaneUtils::UnlimitedVoid(0xA5, 8)
              && edited.getMemory(CascadeConverter::READ_PORT)[3] == OrvaneUtils::UnlimitedVoid(0xA5A5A5A5, 32),
          "the words never written read as the new default through both ports");
    return failures == 0 ? 0 : 1;
}
