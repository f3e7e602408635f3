// The editor's import and export against the real peers: files that objcopy and srec_cat
// write import through the file dialog to the words that zoziri-host convert reads from
// them, and every format exported through the export dialog reads back in its peer
// (objcopy, srec_cat, Icarus Verilog's $readmemh) to the port's words.

#include "ContentFileDialogTestSupport.h"

#include "PeerPrograms.h"

#include <random>

using namespace contentfile;

namespace {

// Write 2048 x 16, read 1024 x 32: 4 KiB of memory.
constexpr char kRam[] = "2048x16/1024x32";
UserLayerConfig peerRam()
{
    return ram(2048, 16, 1024, 32);
}

std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// One line per word, as a Verilog memory file holds them.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::toupper(c); });
        lines.push_back(line);
    }
    return lines;
}

class ImportExportPeerTest : public ExportFolderTest {
protected:

    static void importThroughMenu(CMemEditDlg& dialog, Port port, const std::string& path)
    {
        onNextModal<QFileDialog>([path](QFileDialog& files) { confirmName(files, path); });
        triggerCommand(dialog, port == kWrite ? ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT
                                              : ID_IMPORTMEMORYCONTENT_THROUGHREADPORT);
    }

    // Exports through the port in the format at position type of the File Type list.
    static void exportThroughMenu(CMemEditDlg& dialog, Port port, const QString& prefix, int type)
    {
        onNextModal<CDialog>([prefix, type](CDialog& exporter) {
            retype(exporter.GetDlgItem(IDC_EDIT_FILE_PREFIX), prefix);
            QWidget* types = exporter.GetDlgItem(IDC_COMBO_FILE_TYPE);
            types->setFocus();
            // The dialog starts from the last export's type.
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < type; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            click(exporter.GetDlgItem(IDC_BUTTON_EXPORT));
        });
        triggerCommand(dialog, port == kWrite ? ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT
                                              : ID_EXPORTMEMORYCONTENT_THROUGHREADPORT);
    }

};

struct PeerFile {
    const char* name;
    std::string peer;
    std::string command;  // {bin} the image, {out} the file it writes
    Port port;
};

void PrintTo(const PeerFile& c, std::ostream* os)
{
    *os << c.name;
}

class PeerFileImport : public ImportExportPeerTest, public testing::WithParamInterface<PeerFile> {};

TEST_P(PeerFileImport, GivesTheWordsThatTheHostProgramReads)
{
    const PeerFile& c = GetParam();
    if (!havePeer(c.peer))
        GTEST_SKIP() << c.peer << " is not installed";
    const std::string bin = folder.write("image.bin", randomBytes(4096 - 6, 7));
    const std::string peerFile = folder.path("peer.file");
    std::string command = c.command;
    command.replace(command.find("{bin}"), 5, quoted(bin));
    command.replace(command.find("{out}"), 5, quoted(peerFile));
    run(command);
    const std::string side = c.port == kWrite ? "write" : "read";
    run(quoted(ZOZIRI_HOST_PROGRAM) + " convert " + quoted(peerFile) + " " + quoted(folder.path("host.mem")) +
        " --ram " + kRam + " --from " + side + " --to " + side);

    CascadeConverter converter(peerRam());
    converter.getMemory(c.port)[2047u / (c.port == kWrite ? 1u : 2u)] = word(0xFFFF, 16);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] { importThroughMenu(dialog, c.port, peerFile); });
    EXPECT_TRUE(recorder.queries.empty());
    EXPECT_EQ(stateOf(converter).words[c.port], linesOf(readText(folder.path("host.mem"))));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, PeerFileImport,
    testing::Values(PeerFile{"objcopy_ihex_through_write_port", "objcopy", "objcopy -I binary -O ihex {bin} {out}", kWrite},
                    PeerFile{"objcopy_srec_through_read_port", "objcopy", "objcopy -I binary -O srec {bin} {out}", kRead},
                    PeerFile{"srec_cat_motorola_through_write_port", "srec_cat",
                             "srec_cat {bin} -binary -o {out} -motorola -address-length=3", kWrite},
                    PeerFile{"srec_cat_intel_through_read_port", "srec_cat",
                             "srec_cat {bin} -binary -o {out} -intel -obs=32", kRead}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The memory with random content, its last words left to the default.
CascadeConverter randomRam()
{
    CascadeConverter converter(peerRam());
    converter.setDefaultWord(word(0x5A5A, 16), kWrite);
    std::mt19937 random(11);
    for (std::uint32_t a = 0; a < 2000; ++a)
        converter.getMemory(kWrite)[a] = word(random() & 0xFFFF, 16);
    return converter;
}

// The port's words as the bytes of a byte-oriented file.
std::string portBytes(const CascadeConverter& converter, Port port)
{
    std::string bytes;
    const auto& memory = converter.getMemory(port);
    for (std::uint32_t a = 0; a < memory.getDataDepth(); ++a) {
        const OrvaneUtils::UnlimitedVoid word = memory[a];
        bytes.append(word.getBytes().begin(), word.getBytes().begin() + memory.getDataWidth() / 8);
    }
    return bytes;
}

TEST_F(ImportExportPeerTest, EveryExportedFormatReadsBackInItsPeerToThePortsWords)
{
    CascadeConverter converter = randomRam();
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        exportThroughMenu(dialog, kWrite, "ours", 0);
        exportThroughMenu(dialog, kRead, "ours", 1);
        exportThroughMenu(dialog, kRead, "ours", 2);
    });
    ASSERT_TRUE(recorder.queries.empty());

    struct Reader {
        std::string peer;
        std::string command;  // {in} our file, {bin} the image it writes
        std::string file;
        Port port;
    };
    const Reader readers[] = {
        {"objcopy", "objcopy -I ihex -O binary {in} {bin}", "ours.hex", kWrite},
        {"srec_cat", "srec_cat {in} -intel -o {bin} -binary", "ours.hex", kWrite},
        {"objcopy", "objcopy -I srec -O binary {in} {bin}", "ours.s", kRead},
        {"srec_cat", "srec_cat {in} -motorola -o {bin} -binary", "ours.s", kRead},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.command);
        if (!havePeer(r.peer))
            continue;
        std::string command = r.command;
        command.replace(command.find("{in}"), 4, quoted(folder.path(r.file)));
        command.replace(command.find("{bin}"), 5, quoted(folder.path("peer.bin")));
        run(command);
        EXPECT_TRUE(readText(folder.path("peer.bin")) == portBytes(converter, r.port));
    }

    if (!havePeer("iverilog") || !havePeer("vvp"))
        GTEST_SKIP() << "Icarus Verilog is not installed";
    const std::string bench = folder.write("tb.v", "module tb;\n  reg [31:0] mem [0:1023];\n  integer i, f;\n"
                                                   "  initial begin\n    $readmemh(\"" + folder.path("ours.mem") +
                                                   "\", mem);\n    f = $fopen(\"" + folder.path("shown.txt") +
                                                   "\", \"w\");\n    for (i = 0; i < 1024; i = i + 1) "
                                                   "$fdisplay(f, \"%h\", mem[i]);\n    $fclose(f);\n  end\nendmodule\n");
    run("iverilog -o " + quoted(folder.path("tb.vvp")) + " " + quoted(bench));
    run("vvp -n " + quoted(folder.path("tb.vvp")) + " >/dev/null");
    EXPECT_EQ(linesOf(readText(folder.path("shown.txt"))), stateOf(converter).words[kRead]);
}

} // namespace
