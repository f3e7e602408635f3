// The dialogs of the Edit commands on their own, driven by real keys: what goes into their
// radix data edits, what OK takes and what it refuses with a message.

#include "CFillSelectionDlg.h"
#include "CFindWordDlg.h"

#include "MemEditDlgTestSupport.h"

#include "CComboBox.h"
#include "CEdit.h"
#include "CStatic.h"
#include "Win32Functions.h"

using namespace memedit;
using ZoziriEditor::CFillSelectionDlg;
using ZoziriEditor::CFindWordDlg;
using ZoziriEditor::WordCodec;

namespace {

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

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
    {"hex_word_in_the_grids_case", NumGeneral::HEXADECIMAL, 8, "a5", "A5", {}, "A5"},
    {"letters_beyond_the_radix_do_not_go_in", NumGeneral::HEXADECIMAL, 8, "xg1z", "1", {}, "01"},
    {"a_value_wider_than_the_port_does_not_go_in", NumGeneral::HEXADECIMAL, 4, "12", "1", {}, "1"},
    {"binary", NumGeneral::BINARY, 3, "1021", "101", {}, "5"},
    {"decimal_at_the_largest", NumGeneral::DECIMAL, 8, "255", "255", {}, "FF"},
    {"decimal_above_the_largest_is_told", NumGeneral::DECIMAL, 8, "256", "256", {"TOO_LARGE"}, nullptr},
    {"decimal_digits_past_the_largest_values_length", NumGeneral::DECIMAL, 8, "9999", "999", {"TOO_LARGE"}, nullptr},
    {"hex_prefix", NumGeneral::HEXADECIMAL, 8, "0x3C", "0X3C", {}, "3C"},
    {"hex_prefix_with_too_many_digits", NumGeneral::HEXADECIMAL, 8, "0xFFF", "0XFF", {}, "FF"},
    {"no_prefix_in_decimal", NumGeneral::DECIMAL, 8, "0x3C", "03", {}, "03"},
    {"binary_prefix", NumGeneral::BINARY, 3, "0b101", "0B101", {}, "5"},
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

std::string editText(const CDialog& dialog, int id)
{
    return dynamic_cast<CEdit*>(dialog.GetDlgItem(id))->GetWindowText().toStdString();
}

struct FillCase {
    const char* name;
    int kind;  // list position
    const char* value;
    const char* step;
    const char* pattern;
    std::vector<std::string> queries;
    std::vector<std::string> words;  // value and step, or the pattern's words, in hexadecimal; empty when refused
    int beeps = 0;                   // keys that could not make a word's text
};

const FillCase kFillCases[] = {
    {"constant", 0, "3C", "", "", {}, {"3C"}},
    {"incrementing", 1, "0", "2", "", {}, {"00", "02"}},
    {"decrementing", 2, "FF", "10", "", {}, {"FF", "10"}},
    {"pattern_separated_by_blanks_and_commas", 3, "", "", "1 2, A3", {}, {"01", "02", "A3"}},
    {"an_empty_word_between_two_commas", 3, "", "", "1,,2", {"INVALID_PARAMETER"}, {}},
    {"a_pattern_value_past_the_words_length_does_not_go_in", 3, "", "", "1 2FF", {}, {"01", "2F"}, 1},
    {"a_constant_past_the_words_length_does_not_go_in", 0, "100", "", "", {}, {"10"}, 1},
    {"a_step_past_the_words_length_does_not_go_in", 1, "0", "1FF", "", {}, {"00", "1F"}, 1},
    {"prefixes_in_every_field", 1, "0xFF", "0x10", "", {}, {"FF", "10"}},
    {"prefixes_in_the_pattern", 3, "", "", "0x1,0xA3 7", {}, {"01", "A3", "07"}},
    {"a_prefix_alone_is_no_number", 0, "0x", "", "", {"BAD_NUMBER_STRING"}, {}},
    {"an_empty_value", 0, "", "", "", {"INVALID_PARAMETER"}, {}},
    {"an_empty_step", 1, "5", "", "", {"INVALID_PARAMETER"}, {}},
    {"an_empty_pattern", 3, "", "", " , ", {"INVALID_PARAMETER"}, {}},
};

class FillDialog : public EditDialogsTest, public testing::WithParamInterface<FillCase> {};

TEST_P(FillDialog, TakesTheValuesOfTheChosenFillOnly)
{
    const FillCase& c = GetParam();
    CFillSelectionDlg dialog(WordCodec(NumGeneral::HEXADECIMAL, 8), "Selected 10\u20131F (16 words)", {}, nullptr);
    bool stayed = false;
    int beeps = 0;
    const INT_PTR result = runModal(dialog, [&] {
        mfc::resetBeepCount();
        EXPECT_EQ(dynamic_cast<CStatic*>(dialog.GetDlgItem(IDC_STATIC_FILL_RANGE))->text().toStdString(),
                  "Selected 10\u20131F (16 words)");
        QWidget* kinds = dialog.GetDlgItem(IDC_COMBO_FILL_KIND);
        kinds->setFocus();
        for (int i = 0; i < c.kind; ++i)
            QTest::keyClick(kinds, Qt::Key_Down);
        const bool uses[] = {c.kind != 3, c.kind == 1 || c.kind == 2, c.kind == 3};
        const int edits[] = {IDC_EDIT_FILL_VALUE, IDC_EDIT_FILL_STEP, IDC_EDIT_FILL_PATTERN};
        const char* texts[] = {c.value, c.step, c.pattern};
        for (int i = 0; i < 3; ++i) {
            QWidget* edit = dialog.GetDlgItem(edits[i]);
            EXPECT_EQ(edit->isEnabled(), uses[i]) << edits[i];
            if (uses[i])
                retype(edit, QString::fromUtf8(texts[i]));
        }
        beeps = mfc::beepCount();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        stayed = dialog.isVisible();
    });
    EXPECT_EQ(recorder.identifiers(), c.queries);
    EXPECT_EQ(beeps, c.beeps);
    if (c.words.empty()) {
        EXPECT_TRUE(stayed);
        return;
    }
    ASSERT_EQ(result, IDOK);
    std::vector<std::string> words;
    if (c.kind == 3) {
        for (const OrvaneUtils::UnlimitedVoid& w : dialog.getFill().words)
            words.push_back(hexText(w));
    } else {
        words.push_back(hexText(dialog.getFill().start));
        if (c.kind != 0)
            words.push_back(hexText(dialog.getFill().step));
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(int(dialog.getTexts().kind), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Fills, FillDialog, testing::ValuesIn(kFillCases),
                         [](const testing::TestParamInfo<FillCase>& p) { return std::string(p.param.name); });

TEST_F(EditDialogsTest, FillStartsWithTheLastFillsTextsAndCancelTakesNothing)
{
    CFillSelectionDlg::Texts last{CFillSelectionDlg::DECREMENT, "80", "4", "1 2"};
    CFillSelectionDlg dialog(WordCodec(NumGeneral::HEXADECIMAL, 8), "", last, nullptr);
    const INT_PTR result = runModal(dialog, [&] {
        EXPECT_EQ(dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_COMBO_FILL_KIND))->GetCurSel(), 2);
        EXPECT_EQ(editText(dialog, IDC_EDIT_FILL_VALUE), "80");
        EXPECT_EQ(editText(dialog, IDC_EDIT_FILL_STEP), "4");
        EXPECT_FALSE(dialog.GetDlgItem(IDC_EDIT_FILL_PATTERN)->isEnabled());
        retype(dialog.GetDlgItem(IDC_EDIT_FILL_VALUE), "7");
        click(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.getTexts().value, "80");
}

} // namespace
