// The dialogs of the Edit commands on their own, driven by real keys: what goes into their
// radix data edits, what OK takes and what it refuses with a message.

#include "CFindWordDlg.h"

#include "MemEditDlgTestSupport.h"

#include "CEdit.h"
#include "Win32Functions.h"

using namespace memedit;
using ZoziriEditor::CFindWordDlg;
using ZoziriEditor::WordCodec;

namespace {

class EditDialogsTest : public testing::Test {
protected:
    // The module's units are linked into the test itself: its resources are the program's,
    // with no host icon beside them under the same handle.
    void SetUp() override
    {
        testApplication();
        static const bool registered = ZoziriInitExtensionDLL() != nullptr;
        ASSERT_TRUE(registered);
    }
    QueryRecorder recorder;
};

struct FindCase {
    const char* name;
    NumGeneral::NumFormat format;
    unsigned width;
    const char* typed;
    const char* shown;                     // what the edit holds: only digits of the radix, within the width
    std::vector<std::string> queries;      // what OK raised
    const char* found;                     // the word taken, in hexadecimal; null when refused
};

const FindCase kFindCases[] = {
    {"hex_word", NumGeneral::HEXADECIMAL, 8, "a5", "a5", {}, "A5"},
    {"letters_beyond_the_radix_do_not_go_in", NumGeneral::HEXADECIMAL, 8, "xg1z", "1", {}, "01"},
    {"a_value_wider_than_the_port_does_not_go_in", NumGeneral::HEXADECIMAL, 4, "12", "1", {}, "1"},
    {"binary", NumGeneral::BINARY, 3, "1021", "101", {}, "5"},
    {"decimal_at_the_largest", NumGeneral::DECIMAL, 8, "255", "255", {}, "FF"},
    {"decimal_above_the_largest", NumGeneral::DECIMAL, 8, "256", "25", {}, "19"},
    {"nothing_typed_is_refused", NumGeneral::HEXADECIMAL, 8, "", "", {"INVALID_PARAMETER"}, nullptr},
};

class FindDialog : public EditDialogsTest, public testing::WithParamInterface<FindCase> {};

TEST_P(FindDialog, TakesOnlyAWordOfTheRadixAndThePortsWidth)
{
    const FindCase& c = GetParam();
    CFindWordDlg dialog(WordCodec(c.format, c.width), "", nullptr);
    bool stayed = false;
    const INT_PTR result = runModal(dialog, [&] {
        QWidget* edit = dialog.GetDlgItem(IDC_EDIT_FIND_WORD);
        ASSERT_EQ(QApplication::focusWidget(), edit) << "the word's edit starts with the focus";
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(dynamic_cast<CEdit*>(dialog.GetDlgItem(IDC_EDIT_FIND_WORD))->GetWindowText().toStdString(), c.shown);
        QTest::keyClick(edit, Qt::Key_Return);
        stayed = dialog.isVisible();
    });
    EXPECT_EQ(recorder.identifiers(), c.queries);
    if (!c.found) {
        EXPECT_TRUE(stayed) << "a refused word closed the dialog";
        EXPECT_EQ(result, kLeftOpen);
        return;
    }
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(hexText(dialog.getWord()), c.found);
    EXPECT_EQ(dialog.getText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Words, FindDialog, testing::ValuesIn(kFindCases),
                         [](const testing::TestParamInfo<FindCase>& p) { return std::string(p.param.name); });

TEST_F(EditDialogsTest, FindStartsWithTheWordLookedForLastAndCancelTakesNothing)
{
    CFindWordDlg dialog(WordCodec(NumGeneral::HEXADECIMAL, 16), "BEEF", nullptr);
    const INT_PTR result = runModal(dialog, [&] {
        EXPECT_EQ(dynamic_cast<CEdit*>(dialog.GetDlgItem(IDC_EDIT_FIND_WORD))->GetWindowText().toStdString(), "BEEF");
        click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.getText(), "BEEF");
    EXPECT_TRUE(recorder.queries.empty());
}

} // namespace
