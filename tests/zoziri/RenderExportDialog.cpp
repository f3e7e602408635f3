// Renders the editor's export dialog to a PNG, off screen, for the README (scripts/render-pictures
// runs it): render_export_dialog PNG. The dialog starts from DESDIR and DESIGN, as a user's do.

#include "ContentFileDialogTestSupport.h"

#include <cstdio>

using namespace contentfile;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_export_dialog PNG\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application();
    CascadeConverter converter(ram(1024, 8, 256, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg editor(&converter, &config, nullptr);
    bool saved = false;
    runModal(editor, [&] {
        onNextModal<CDialog>([&](CDialog& exporter) { saved = exporter.grab().save(QString::fromLocal8Bit(argv[1]), "PNG"); });
        triggerCommand(editor, ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT);
    });
    if (!saved)
        std::fprintf(stderr, "render_export_dialog: cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
