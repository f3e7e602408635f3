// The editor's RAM configuration group: the cascade warning, Apply and its messages, and what
// an Apply or a Reset refreshes. The four edits are read-only for the user, so the pending
// values are set from code, as the host could.

#include "MemEditDlgTestSupport.h"

#include "CEdit.h"

#include <QLabel>

#include <array>
#include <ostream>

using namespace memedit;

namespace {

// The order matters: Values, setPending and shownConfig pair entry i with edit i, so a reordered
// list would write depths into width edits.
constexpr int kConfigEdits[] = {IDC_EDIT_WRITE_DEPTH, IDC_EDIT_WRITE_WIDTH, IDC_EDIT_READ_DEPTH, IDC_EDIT_READ_WIDTH};

using Values = std::array<const char*, 4>;  // write depth, write width, read depth, read width

// Sets the four edits one after another, so the dialog passes through mixed states, such as a new
// write depth beside the old widths. Callers look at the result after the fourth. The texts stay
// pending until the focus leaves the group, Return is pressed or Apply is called.
void setPending(const CMemEditDlg& dialog, const Values& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        item<CEdit>(dialog, kConfigEdits[i])->SetWindowText(values[i]);
}

// Reads the edits back in the order of kConfigEdits, so that a test can compare the whole group
// with one list of four strings.
std::vector<std::string> shownConfig(const CMemEditDlg& dialog)
{
    std::vector<std::string> texts;
    for (const int id : kConfigEdits)
        texts.push_back(item<CEdit>(dialog, id)->GetWindowText().toStdString());
    return texts;
}

class MemEditDlgConfigTest : public testing::Test {
protected:
    // Runs before the test body builds its dialog, because Qt allows no widget without an
    // application object.
    void SetUp() override { application(); }
    // The test framework builds a new fixture for each test, so the queries counted here come from
    // one test alone.
    QueryRecorder recorder;
};

constexpr char kProduct[] = "( Write Depth * Write Width )\nMUST EQUAL\n( Read Depth * Read Width )";
constexpr char kMultiple[] = "One width must be a multiple of the other";
// The two single texts joined by a line with AND. It has to change together with kProduct and
// kMultiple.
constexpr char kBoth[] =
    "( Write Depth * Write Width )\nMUST EQUAL\n( Read Depth * Read Width )\nAND\nOne width must be a multiple of "
    "the other";

struct WarningCase {
    Values values;
    const char* warning;  // null: hidden
};

// The cases run in order on one dialog, so the label is seen to appear, vanish and change its
// text. 1024 * 8 = 8192 against 512 * 32 = 16384 breaks the product rule alone. 300 * 12 = 400 * 9
// = 3600, but neither 12 nor 9 is a multiple of the other. 10 * 12 = 120 against 10 * 9 = 90
// breaks both. A zero width or a text that is no number names both rules too, although 8 and 32 in
// the last case would satisfy the second.
TEST_F(MemEditDlgConfigTest, TheWarningNamesTheBrokenRulesAsTheEditsChange)
{
    constexpr WarningCase cases[] = {
        {{"1024", "8", "512", "32"}, kProduct},
        {{"1024", "8", "256", "32"}, nullptr},
        {{"300", "12", "400", "9"}, kMultiple},
        {{"1024", "8", "256", "32"}, nullptr},
        {{"10", "12", "10", "9"}, kBoth},
        {{"1024", "0", "256", "32"}, kBoth},
        {{"1024", "8", "256", "577"}, kBoth},
        {{"x", "8", "256", "32"}, kBoth},
    };
    CascadeConverter converter(ram(1024, 8, 256, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* warning = item<QLabel>(dialog, IDC_STATIC_CASC_WARN);
        // The label is created hidden; to see what it says, its parent must be shown.
        EXPECT_TRUE(warning->isHidden());
        for (const WarningCase& c : cases) {
            setPending(dialog, c.values);
            const std::string where = std::string(c.values[0]) + "x" + c.values[1] + "/" + c.values[2] + "x" + c.values[3];
            // Asks isHidden and not isVisible, since isVisible would also be false when a parent
            // of the label is not shown.
            EXPECT_EQ(warning->isHidden(), c.warning == nullptr) << where;
            if (c.warning) {
                EXPECT_EQ(warning->text().toStdString(), c.warning) << where;
            }
        }
    });
    // Broken values that are merely pending change the label and raise no message.
    EXPECT_TRUE(recorder.queries.empty());
}

// The name becomes part of the test's name, so it must be unique in the suite and made of letters,
// digits or underscores.
struct Refusal {
    const char* name;
    Values values;
    const char* message;
    // Compared as a whole, so the number, order and type of the arguments count.
    std::vector<MdbArgument> arguments;
    int focus;  // the control that has the focus afterwards
};

// Found by argument-dependent lookup, so it must stay in the namespace of Refusal. Without it a
// failure would print the parameter as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os)
{
    *os << r.name;
}

// The parameter comes in through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class RefusalTest : public MemEditDlgConfigTest, public testing::WithParamInterface<Refusal> {};

// Return in a configuration edit applies; a refused value raises one message, even when a
// real message box takes the focus out of the group, and leaves the converter as it was.
TEST_P(RefusalTest, ReturnRaisesOneMessageAndFocusesTheEditAtFault)
{
    const Refusal& r = GetParam();
    CascadeConverter converter(ram(1024, 8, 256, 32));
    const ConverterState before = stateOf(converter);
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    recorder.showBox = true;
    runModal(dialog, [&] {
        QWidget* readWidth = dialog.GetDlgItem(IDC_EDIT_READ_WIDTH);
        // The focus must be inside the group first, so that the message box raised by Return
        // really takes it out of the group.
        click(readWidth);
        setPending(dialog, r.values);
        QTest::keyClick(readWidth, Qt::Key_Return);
        // The focus the dialog gets back once the closed box returns it (the offscreen
        // platform activates no window by itself).
        EXPECT_EQ(dialog.focusWidget(), dialog.GetDlgItem(r.focus));
        // Return must be used up by the edit; in a dialog it could otherwise press the default
        // button and close it.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(gridOf(dialog, kWrite)->GetRowCount(), 1024u);
    });
    // An assertion that ends the test, since the next line indexes the first query.
    ASSERT_EQ(recorder.identifiers(), std::vector<std::string>{r.message});
    EXPECT_EQ(recorder.queries[0].arguments, r.arguments);
    EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 1024u);
    EXPECT_EQ(converter.getMemory(kRead).getDataWidth(), 32u);
    // For COULD_NOT_CASCADE the whole state is not compared here; RefusedOnceTest compares the
    // userLayerConfig for that case.
    if (std::string(r.message) != "COULD_NOT_CASCADE") {
        EXPECT_TRUE(stateOf(converter) == before) << "requirements that throw are not stored";
    }
}

using S = std::string;

// 1048576 and 577 are one above the largest depth and width. The range cases break the product
// rule as well, and still the range is the one message. The eleven-digit depth must come back in
// the message as it was entered, not cut to 32 bits. Zero and "3x" count as invalid parameters,
// not as range errors. NoCascade passes both rules: 300 * 12 = 100 * 36 = 3600 and 36 = 3 * 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(
        Refusal{"WriteDepthTooLarge", {"1048576", "8", "256", "32"}, "BAD_RANGE",
                {S("Data write depth"), S("1048576"), 1, 1048575}, IDC_EDIT_WRITE_DEPTH},
        Refusal{"WriteDepthBeyond32Bits", {"99999999999", "8", "256", "32"}, "BAD_RANGE",
                {S("Data write depth"), S("99999999999"), 1, 1048575}, IDC_EDIT_WRITE_DEPTH},
        Refusal{"WriteWidthTooLarge", {"1024", "577", "256", "32"}, "BAD_RANGE",
                {S("Data write width"), S("577"), 1, 576}, IDC_EDIT_WRITE_WIDTH},
        Refusal{"ReadDepthZero", {"1024", "8", "0", "32"}, "INVALID_PARAMETER", {S("data read depth")},
                IDC_EDIT_READ_DEPTH},
        Refusal{"ReadWidthNoNumber", {"1024", "8", "256", "3x"}, "INVALID_PARAMETER", {S("data read width")},
                IDC_EDIT_READ_WIDTH},
        Refusal{"ReadDepthTooLarge", {"1024", "8", "2000000", "32"}, "BAD_RANGE",
                {S("Data read depth"), S("2000000"), 1, 1048575}, IDC_EDIT_READ_DEPTH},
        Refusal{"ProductRule", {"1024", "8", "512", "32"}, "WDXWW_MUST_EQUAL_RDXRW", {}, IDC_EDIT_WRITE_DEPTH},
        Refusal{"MultipleRule", {"300", "12", "400", "9"}, "WW_AND_RW_NOT_MULTIPLES", {}, IDC_EDIT_WRITE_DEPTH},
        // Both rules hold and still no block RAM has these ports: the focus stays.
        Refusal{"NoCascade", {"300", "12", "100", "36"}, "COULD_NOT_CASCADE", {}, IDC_EDIT_READ_WIDTH}),
    [](const testing::TestParamInfo<Refusal>& r) { return r.param.name; });

struct RefusedOnce {
    const char* name;
    Values values;
    const char* message;
};

void PrintTo(const RefusedOnce& r, std::ostream* os)
{
    *os << r.name;
}

class RefusedOnceTest : public MemEditDlgConfigTest, public testing::WithParamInterface<RefusedOnce> {};

// A refused Apply leaves requirements and ports agreeing, so Reset shows them and OK keeps
// them; leaving the group with the texts just refused does not tell the user again.
TEST_P(RefusedOnceTest, ResetAndOkShowAndKeepThePortsThere)
{
    const RefusedOnce& r = GetParam();
    CascadeConverter converter(ram(1024, 8, 256, 32));
    const UserLayerConfig before = converter.getConfig().userLayerConfig;
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QWidget* readWidth = dialog.GetDlgItem(IDC_EDIT_READ_WIDTH);
        click(readWidth);
        setPending(dialog, r.values);
        QTest::keyClick(readWidth, Qt::Key_Return);
        EXPECT_TRUE(converter.getConfig().userLayerConfig == before);
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "an edit of the group keeps the focus";
        // This click takes the focus out of the group while the refused texts are still in the
        // edits, which is the moment a second message could appear. The check of the identifiers
        // after the dialog closes would count it.
        click(dialog.GetDlgItem(IDC_BUTTON_RESET));
        EXPECT_EQ(shownConfig(dialog), (std::vector<std::string>{"1024", "8", "256", "32"}));
        EXPECT_TRUE(item<QLabel>(dialog, IDC_STATIC_CASC_WARN)->isHidden());
        EXPECT_EQ(gridOf(dialog, kWrite)->GetRowCount(), 1024u);
        click(dialog.GetDlgItem(IDC_BUTTON_SAVE));
    });
    EXPECT_EQ(recorder.identifiers(), std::vector<std::string>{r.message});
    EXPECT_TRUE(converter.getConfig().userLayerConfig == before);
    EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 1024u);
    EXPECT_EQ(converter.getMemory(kRead).getDataWidth(), 32u);
}

// One case is refused by the product rule, the other passes both rules and fails in the cascade
// itself, so both ways to a refusal are followed by Reset and OK.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedOnceTest,
                         testing::Values(RefusedOnce{"NoCascade", {"300", "12", "100", "36"}, "COULD_NOT_CASCADE"},
                                         RefusedOnce{"ProductRule", {"1024", "8", "512", "32"},
                                                     "WDXWW_MUST_EQUAL_RDXRW"}),
                         [](const testing::TestParamInfo<RefusedOnce>& r) { return r.param.name; });

// Seven characters hold the largest depth, 1048575, and three the largest width, 576. The limits
// still let 2000000 or 577 through, so the range check in Apply remains necessary.
TEST_F(MemEditDlgConfigTest, DepthEditsTakeSevenCharactersAndWidthEditsThree)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        for (const auto& [id, limit] : {std::pair{IDC_EDIT_WRITE_DEPTH, 7}, std::pair{IDC_EDIT_WRITE_WIDTH, 3},
                                        std::pair{IDC_EDIT_READ_DEPTH, 7}, std::pair{IDC_EDIT_READ_WIDTH, 3}})
            EXPECT_EQ(item<CEdit>(dialog, id)->GetLimitText(), limit) << id;
    });
}

// The application losing the focus leaves the group too.
TEST_F(MemEditDlgConfigTest, LosingTheFocusToNoWindowApplies)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        click(dialog.GetDlgItem(IDC_EDIT_WRITE_DEPTH));
        // Values that can be applied without a message: 32 * 4 = 4 * 32 = 128, and 32 is a
        // multiple of 4.
        setPending(dialog, {"32", "4", "4", "32"});
        QApplication::setActiveWindow(nullptr);
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
        // Checked while the dialog is still open, so the change comes from the lost focus and not
        // from closing.
        EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 32u);
        EXPECT_EQ(gridOf(dialog, kWrite)->GetRowCount(), 32u);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

TEST_F(MemEditDlgConfigTest, LeavingTheGroupAppliesAndMovingInsideItDoesNot)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        // Typed while a write word has 8 bits; the Apply below narrows it to 4 bits, and 3C must
        // then become C.
        retype(dialog.GetDlgItem(IDC_EDIT_DEFAULT_DATA_WRITE), "3C");
        click(dialog.GetDlgItem(IDC_EDIT_WRITE_DEPTH));
        setPending(dialog, {"32", "4", "4", "32"});
        click(dialog.GetDlgItem(IDC_EDIT_READ_WIDTH));
        EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 16u) << "still inside the group";
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 32u);
        EXPECT_EQ(converter.getMemory(kWrite).getDataWidth(), 4u);
        CGridHexEditor* grid = gridOf(dialog, kWrite);
        EXPECT_EQ(grid->GetRowCount(), 32u);
        // Row 0 is the header, so address a stands in row a + 1: row 32 shows address 31, which is
        // 1F.
        EXPECT_EQ(cellText(grid, 32, 0), "1F");
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetLimitText(), 1);
        // The default's old unit, repeated, gives the narrower unit its bits.
        EXPECT_EQ(item<CEdit>(dialog, IDC_EDIT_DEFAULT_DATA_WRITE)->GetWindowText(), "C");
        // Word 0 was never written, so its cell shows the narrowed default.
        EXPECT_EQ(cellText(grid, 1, 1), "C");
        EXPECT_EQ(shownConfig(dialog), (std::vector<std::string>{"32", "4", "4", "32"}));
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// The template hides the Apply button; a host that shows it keeps it inside the group.
TEST_F(MemEditDlgConfigTest, FocusMovingToTheApplyButtonStaysInsideTheGroup)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        QWidget* apply = dialog.GetDlgItem(IDC_BUTTON_APPLY);
        // Qt gives a hidden widget no focus, so the button has to be shown before setFocus.
        apply->show();
        click(dialog.GetDlgItem(IDC_EDIT_WRITE_DEPTH));
        setPending(dialog, {"32", "4", "4", "32"});
        // Moves the focus without a click, because a click would press Apply and change the ports
        // by itself.
        apply->setFocus(Qt::TabFocusReason);
        // Without this the next check would also pass if the focus had never left the edit.
        ASSERT_EQ(QApplication::focusWidget(), apply);
        EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 16u) << "still inside the group";
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        EXPECT_EQ(converter.getMemory(kWrite).getDataDepth(), 32u);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// C7 is 199, the last address of 200 words. With 100 words the last one is 99, so the edit must
// show 63, and Go lands in row 100.
TEST_F(MemEditDlgConfigTest, AnApplyThatShrinksThePortBringsTheGoToAddressInside)
{
    CascadeConverter converter(ram(200, 8, 50, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        retype(goTo, "c7");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        click(dialog.GetDlgItem(IDC_EDIT_WRITE_DEPTH));
        setPending(dialog, {"100", "8", "25", "32"});
        click(goTo);
        EXPECT_EQ(goTo->GetWindowText(), "63");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(gridOf(dialog, kWrite)->GetCurrentCell(row, col));
        EXPECT_EQ(row, 100u);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

// The go-to edit takes the digits of the new last address as soon as an Apply grows the port.
TEST_F(MemEditDlgConfigTest, AnApplyThatGrowsThePortLetsTheGoToEditTakeItsLastAddress)
{
    // The last address grows from FF to FFF, from two digits to three.
    CascadeConverter converter(ram(256, 8, 64, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        auto* goTo = item<CEdit>(dialog, IDC_EDIT_GOTO_ADDRESS);
        click(dialog.GetDlgItem(IDC_EDIT_WRITE_DEPTH));
        setPending(dialog, {"4096", "8", "1024", "32"});
        // This click leaves the group and so applies the new depth; it must come before the
        // retyping, or the edit would still have the limit of the smaller port.
        click(goTo);
        retype(goTo, "FFF");
        EXPECT_EQ(goTo->GetWindowText(), "FFF");
        click(dialog.GetDlgItem(IDC_BUTTON_GO));
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(gridOf(dialog, kWrite)->GetCurrentCell(row, col));
        EXPECT_EQ(row, 4096u);
    });
    EXPECT_TRUE(recorder.queries.empty());
}

TEST_F(MemEditDlgConfigTest, ResetRewritesTheConfigurationEditsFromTheConverter)
{
    CascadeConverter converter(ram(16, 8, 4, 32));
    CMemEditDlg::ConfigStruct config;
    CMemEditDlg dialog(&converter, &config, nullptr);
    runModal(dialog, [&] {
        // Puts the focus outside the group before the values are set, so the click on Reset is no
        // leaving of the group and tries no Apply of 999 * 8 against 4 * 32.
        click(dialog.GetDlgItem(IDC_EDIT_GOTO_ADDRESS));
        setPending(dialog, {"999", "8", "4", "32"});
        // Makes sure the warning was showing, so that finding it hidden after Reset proves
        // something.
        ASSERT_FALSE(item<QLabel>(dialog, IDC_STATIC_CASC_WARN)->isHidden());
        click(dialog.GetDlgItem(IDC_BUTTON_RESET));
        EXPECT_EQ(shownConfig(dialog), (std::vector<std::string>{"16", "8", "4", "32"}));
        EXPECT_TRUE(item<QLabel>(dialog, IDC_STATIC_CASC_WARN)->isHidden());
    });
    EXPECT_TRUE(recorder.queries.empty());
}

} // namespace
