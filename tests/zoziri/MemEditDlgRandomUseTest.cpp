// The editor under random use: seeded sequences of what a user does (cell edits good and
// refused, left with Return, Tab, Shift+Tab, Escape or a click; radix changes from the lists
// and the menu; tab switches; default-value typing; go-to; Reset; imports of good and bad
// files; exports), each step checked against a plain model of the memory and of what the
// dialog shows. A failing sequence prints its seed and its steps; ZOZIRI_RANDOM_USE_SEED=<seed>
// (and ZOZIRI_RANDOM_USE_STEPS=<n>) replays it in RandomUseReplay.Replay.

#include "ContentFileDialogTestSupport.h"
#include "RamContentModel.h"

#include "CComboBox.h"
#include "CEdit.h"
#include "CStatic.h"
#include "Win32Functions.h"

#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>

#include <cctype>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <sstream>

using namespace contentfile;
using namespace ramcontent;

namespace {

// Used for the seeded runs and as the default length of a replay, so that a seed replayed without
// a step count runs as far as it did in the suite.
constexpr int kStepsPerSequence = 200;

// splitmix64: the same numbers from a seed with every compiler and library.
class Rng {
public:
    // A seed fixes the whole sequence, since all choices are drawn from this one generator. An
    // added, removed or reordered draw therefore changes what the known seeds do from that point
    // on.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // The state moves on by a fixed odd step and wraps at 64 bits, which is well defined for
        // unsigned numbers; the lines below only mix a copy of it into the result.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, so n must not be 0. The callers that draw from a list or a pool make sure
    // that it has an entry.
    std::uint32_t below(std::uint64_t n) { return std::uint32_t(next() % n); }
    // With p = 30 the draws 0 to 29 out of 100 count as true.
    bool percent(unsigned p) { return below(100) < p; }
    template <class T>
    T pick(std::initializer_list<T> choices)
    {
        return choices.begin()[below(choices.size())];
    }

private:
    std::uint64_t m_state;
};

// Write depth x width / read depth x width, the narrower port's word the unit.
constexpr Shape kShapes[] = {
    {{16, 4}, {8, 32}},
    {{32, 8}, {4, 16}},
    {{8, 8}, {16, 16}},
    {{12, 6}, {6, 12}},
    {{8, 2}, {16, 64}},
    {{1024, 256}, {8, 32}},
    {{64, 2}, {1, 32}},
};

// The order is shared: listPosition gives an index into this table that is also the position in
// the two radix lists and the index into the command tables below. All of them have to change
// together.
constexpr NumFormat kFormats[] = {NumGeneral::HEXADECIMAL, NumGeneral::BINARY, NumGeneral::DECIMAL};
constexpr int kDataCommands[] = {ID_DATA_HEXADECIMAL, ID_DATA_BINARY, ID_DATA_DECIMAL};
constexpr int kAddressCommands[] = {ID_ADDRESS_HEXADECIMAL, ID_ADDRESS_BINARY, ID_ADDRESS_DECIMAL};
// This table and the next two are indexed by port, 0 for write and 1 for read.
constexpr int kImportCommands[] = {ID_IMPORTMEMORYCONTENT_THROUGHWRITEPORT, ID_IMPORTMEMORYCONTENT_THROUGHREADPORT};
constexpr int kExportCommands[] = {ID_EXPORTMEMORYCONTENT_THROUGHWRITEPORT, ID_EXPORTMEMORYCONTENT_THROUGHREADPORT};
constexpr int kDefaultEdits[] = {IDC_EDIT_DEFAULT_DATA_WRITE, IDC_EDIT_DEFAULT_DATA_READ};
// In the order of the export dialog's type list, which exportFile walks with one Down key for each
// position.
constexpr const char* kExtensions[] = {"hex", "s", "mem"};
// The exact text that a cell or a default edit shows in decimal when its port is wider than 32
// bits.
constexpr char kPlaceholder[] = "Too large to display as decimal #";

int listPosition(NumFormat format)
{
    // Gives 0, 1 or 2. A format outside the table would give 3, past the end of the command tables
    // that callers index with it.
    return int(std::find(std::begin(kFormats), std::end(kFormats), format) - std::begin(kFormats));
}

std::uint64_t valueOf(const OrvaneUtils::UnlimitedVoid& word)
{
    // The lowest byte comes first: the bytes 34 12 give 0x1234. Bytes after the eighth are
    // ignored, which is enough here because the widest port in kShapes has 64 bits.
    std::uint64_t value = 0;
    const std::vector<unsigned char>& bytes = word.getBytes();
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        value |= std::uint64_t(bytes[i]) << (8 * i);
    return value;
}

OrvaneUtils::UnlimitedVoid wordOf(std::uint64_t value, unsigned width)
{
    // The inverse of valueOf: the value is laid out with its lowest byte first, and the width says
    // how many of the 64 bits belong to the word.
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    return OrvaneUtils::UnlimitedVoid(bytes, sizeof bytes, width);
}

std::string hexByte(unsigned byte)
{
    // The mask lets motorolaRecord pass the complement of a whole sum, of which only the low byte
    // is wanted.
    return dataText(byte & 0xFF, 8, NumGeneral::HEXADECIMAL);
}

// One S1 record: count, 16-bit address, data, ones' complement checksum.
std::string motorolaRecord(std::uint16_t address, const std::vector<std::uint8_t>& bytes)
{
    // The count covers the two address bytes, the data and the checksum, hence the 3.
    std::vector<std::uint8_t> record = {std::uint8_t(bytes.size() + 3), std::uint8_t(address >> 8),
                                        std::uint8_t(address)};
    record.insert(record.end(), bytes.begin(), bytes.end());
    unsigned sum = 0;
    std::string text = "S1";
    // Count and address go into the sum as well as the data. One byte 5A at address 0x0010 gives
    // 04 + 00 + 10 + 5A = 6E, whose complement is 91, so the record reads S10400105A91.
    for (const std::uint8_t byte : record) {
        sum += byte;
        text += hexByte(byte);
    }
    return text + hexByte(~sum) + "\n";
}

// Words of one port as a content file: (address, value, bytes given) each.
struct FileWord {
    // Counted in words of the port; contentFile turns it into a byte address where the format
    // needs one.
    std::uint32_t address;
    std::uint64_t value;
    // How many of the word's bytes the file gives, from the lowest up. Fewer than the whole word
    // makes a partial word, whose other bits come from the default on import.
    unsigned bytes;
};

std::string contentFile(const std::vector<FileWord>& words, unsigned width, const std::string& extension)
{
    // Rounded up to whole bytes: a 6-bit word takes 1 byte, a 12-bit word 2.
    const unsigned wordBytes = (width + 7) / 8;
    std::string text;
    for (const FileWord& w : words) {
        std::vector<std::uint8_t> bytes;
        for (unsigned i = 0; i < w.bytes; ++i)
            bytes.push_back(std::uint8_t(w.value >> (8 * i)));
        // The record formats address bytes: word 3 of a 32-bit port is at 12. The deepest memory
        // in kShapes is 1024 words of one byte, far below the 16-bit limit.
        const auto address = std::uint16_t(w.address * wordBytes);
        if (extension == "hex")
            text += intelHexRecord(address, bytes);
        else if (extension == "s")
            text += motorolaRecord(address, bytes);
        else
            text += "@" + numberText(w.address, NumGeneral::HEXADECIMAL) + "\n" +
                    dataText(w.value, width, NumGeneral::HEXADECIMAL) + "\n";
    }
    // The record formats are closed by an end record, which keeps a file without words
    // well-formed; a .mem file has none.
    if (extension == "hex")
        text += kIntelHexEnd;
    else if (extension == "s")
        text += "S9030000FC\n";
    return text;
}

// What the model expects of one grid. There is one for each port, because a hidden grid is checked
// as well. Addresses start at 0, while the grid's rows are one higher because of the heading.
struct GridState {
    std::optional<std::uint32_t> current;  // the address of the current cell
    int holds = 0;                         // focus losses that keep the current cell (after a go-to)
    std::optional<std::pair<std::uint32_t, std::uint32_t>> selected;  // first and last selected address
};

// One seeded sequence on one editor: the dialog, its converter, and the model of both.
class Sequence {
public:
    // The members are built in the order of their declaration, so the generator and the shape are
    // ready when the model and the converter are made from them. The shape is picked by the seed
    // and not by a draw: seeds that differ by the table's length share a shape.
    Sequence(std::uint64_t seed, int steps)
        : m_seed(seed),
          m_steps(steps),
          m_rng(seed),
          m_shape(kShapes[seed % std::size(kShapes)]),
          m_model(m_shape),
          m_converter(ram(m_shape.depth[0], m_shape.width[0], m_shape.depth[1], m_shape.width[1]))
    {
        // Points the environment to this sequence's scratch folder before a dialog exists. The
        // environment belongs to the whole process, so two sequences must not be alive at once.
        setenv("DESDIR", m_folder.directory().c_str(), 1);
        unsetenv("DESIGN");
        startContent();
    }
    // Keeps a later test in the same process from finding the folder of a finished sequence.
    ~Sequence() { unsetenv("DESDIR"); }

    void run()
    {
        // The dialog works directly on m_converter and m_config while it is open, so copies taken
        // now are the only record of what Cancel has to give back.
        const CascadeConverter initial(m_converter);
        const CMemEditDlg::ConfigStruct initialConfig = m_config;
        bool ok = false;
        CMemEditDlg dialog(&m_converter, &m_config, nullptr);
        // Lets the helpers reach the dialog. The pointer is of use only inside run, because the
        // dialog is a local of this method.
        m_dialog = &dialog;
        mfc::resetBeepCount();
        const INT_PTR result = runModal(dialog, [&] {
            note("open");
            check();
            // The first failure ends the sequence: after it the model and the dialog may disagree,
            // and further steps would only add failures that follow from the first.
            for (int step = 1; step <= m_steps && !failed(); ++step) {
                m_step = step;
                act();
                check();
            }
            if (failed())
                return;
            ok = endingOf(m_seed).ok;
            end(endingOf(m_seed), initial);
        });
        if (failed())
            return;
        // The button or key used in end has to come out as the modal result, OK as IDOK and the
        // three ways of cancelling as IDCANCEL.
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL) << trail();
        if (ok) {
            // Checked again after closing, because OK may have had to store an editor that was
            // still open.
            checkMemory("after OK");
            EXPECT_EQ(m_config.addressFormat, m_addressFormat) << trail();
            EXPECT_EQ(m_config.dataFormat, m_dataFormat) << trail();
        } else {
            // Bit for bit: every word, the default, and which units were ever written.
            EXPECT_TRUE(stateOf(m_converter) == stateOf(initial)) << trail();
            EXPECT_TRUE(stateOf(probed(m_converter)) == stateOf(probed(initial))) << trail();
            // The formats changed in m_config with the steps, as check tests, so this proves that
            // cancelling puts them back.
            EXPECT_EQ(m_config.addressFormat, initialConfig.addressFormat) << trail();
            EXPECT_EQ(m_config.dataFormat, initialConfig.dataFormat) << trail();
        }
        // No step touches the family, so it must be the same after either ending.
        EXPECT_EQ(m_config.family, initialConfig.family) << trail();
    }

private:
    // ------------------------------------------------------------------------------------
    // The sequence

    void startContent()
    {
        // From here to the end of the method all content is given to the converter and to the
        // model alike, so that they agree before the dialog reads anything.
        m_config.family = std::uint16_t(m_rng.below(3));
        m_config.addressFormat = m_addressFormat = kFormats[m_rng.below(3)];
        m_config.dataFormat = m_dataFormat = kFormats[m_rng.below(3)];
        const int narrow = m_model.narrowerPort();
        // A unit is a word of the narrower port. Adding 1 to its highest value makes that value
        // possible too: for 4 bits the draw is 0 to 15.
        const std::uint32_t unit = m_rng.below(lowBits(m_model.unitWidth()) + 1);
        m_converter.setDefaultWord(word(unit, m_model.unitWidth()), Port(narrow));
        m_model.setDefaultUnit(unit);
        // Up to five words through either port. They may overlap, since both sides get them in the
        // same order and the later one wins in both.
        for (std::uint32_t n = m_rng.below(6); n > 0; --n) {
            const int port = int(m_rng.below(2));
            const std::uint32_t address = m_rng.below(m_model.depth(port));
            const std::uint64_t value = randomWord(port);
            m_converter.getMemory(Port(port))[address] = wordOf(value, m_model.width(port));
            m_model.setWord(port, address, value);
        }
        // The texts are derived only after the default is set, because shownDefault reads it from
        // the model.
        for (const int port : {0, 1})
            m_defaultText[port] = shownDefault(port);
        rewriteGoTo();
    }

    void act()
    {
        // What is expected and what was recorded both start empty, so check compares just the
        // messages and beeps of this one step.
        m_expectedQueries.clear();
        m_expectedBeeps = 0;
        m_recorder.queries.clear();
        mfc::resetBeepCount();
        // Cells that show no word cannot be current or edited: the user changes the radix.
        const Action& action = pickAction();
        // This can happen only on the 64-bit read port in decimal, reached by choosing decimal on
        // the 16-bit write tab and then switching. The draw for the action is used up either way,
        // so the sequence stays reproducible.
        if (action.onCells && showsPlaceholder(m_active))
            changeDataRadix();
        else
            (this->*action.run)();
    }

    // What a user does, each with its share of the steps.
    struct Action {
        // A share relative to the sum of all weights, not a percentage.
        unsigned weight;
        void (Sequence::*run)();
        // Set for the steps that need a readable word in the grid; act replaces them while the
        // placeholder is shown.
        bool onCells;
    };
    // The table is defined after the class, where pointers to all the step methods can be taken.
    // The size written here has to match it.
    static const Action kActions[15];

    const Action& pickAction()
    {
        // The weights are added up each time, so the table can change without a total to keep in
        // step.
        unsigned total = 0;
        for (const Action& action : kActions)
            total += action.weight;
        // The roll is lowered by each weight that is passed. With 26 and 6 at the head of the
        // table, a roll of 30 passes editCell, becomes 4 and picks interruptEdit.
        unsigned roll = m_rng.below(total);
        for (const Action& action : kActions) {
            if (roll < action.weight)
                return action;
            roll -= action.weight;
        }
        // Not reached, as the roll is below the total; the function just has to return something
        // here.
        return kActions[0];
    }

    // Each sequence ends one way, so that a few seeds see them all.
    struct Ending {
        bool ok;
        // Of no meaning when ok is set; the entries then hold 0.
        int cancelWay;  // 0 the Cancel button, 1 Escape, 2 the close box
        // Asks for a cell editor to be left open with typed text; end skips this while the grid
        // shows the placeholder.
        bool editorOpen;
    };
    static Ending endingOf(std::uint64_t seed)
    {
        // Chosen by the seed like the shape and not drawn, so a shortened replay ends in the same
        // way as the full run.
        constexpr Ending kEndings[] = {{true, 0, false}, {true, 0, true},  {false, 0, true},
                                       {false, 1, false}, {false, 1, true}, {false, 2, true}, {false, 2, false}};
        return kEndings[seed % std::size(kEndings)];
    }

    void end(const Ending& ending, const CascadeConverter& initial)
    {
        // An editor still open: OK stores what it holds, Cancel drops it with everything else.
        const bool ok = ending.ok;
        // Stays empty if no editor is wanted or none can be opened; the Escape case below depends
        // on that.
        std::optional<OpenEdit> open;
        if (ending.editorOpen && !showsPlaceholder(m_active)) {
            open = openAndType();
            if (!open)
                return;
            note(open->description + ", left open");
            // Only OK stores the open editor. An unmodified one stores nothing, so that a word
            // never written does not become a written one.
            if (ok && open->modified)
                storeCell(open->address, open->text);
        }
        if (ok) {
            note("OK");
            click(m_dialog->GetDlgItem(IDC_BUTTON_SAVE));
            return;
        }
        // Changes the user made are lost only once the user agrees; a word still in its editor
        // is no change yet.
        const bool changed = stateOf(m_converter) != stateOf(initial)
                             || stateOf(probed(m_converter)) != stateOf(probed(initial));
        // Leaves in the recorder only what the cancelling itself asks, for the comparison at the
        // end.
        m_recorder.queries.clear();
        // The answer has to be ready before the key or click, since the question is asked while
        // that is being handled; with it the dialog goes on to close.
        m_recorder.answers["DISCARD_CHANGES"] = MdbYES;
        switch (ending.cancelWay) {
        case 0:
            note("Cancel");
            click(m_dialog->GetDlgItem(IDC_BUTTON_CANCEL));
            break;
        case 1:
            if (open) {
                // The first Escape drops the edit, the second is the grid's and cancels.
                note("Escape, Escape");
                QTest::keyClick(open->editor, Qt::Key_Escape);
                QTest::keyClick(activeGrid(), Qt::Key_Escape);
            } else {
                // Without an open editor the Escape is sent from outside the grid, so both routes
                // by which Escape cancels are used.
                note("Escape in the go-to edit");
                QWidget* goTo = m_dialog->GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
                click(goTo);
                QTest::keyClick(goTo, Qt::Key_Escape);
            }
            break;
        default:
            note("close box");
            m_dialog->close();
            break;
        }
        // The question must come exactly once when something changed, and must not come at all
        // when everything is as it was, even if changes were made and undone.
        EXPECT_EQ(m_recorder.identifiers(),
                  changed ? std::vector<std::string>{"DISCARD_CHANGES"} : std::vector<std::string>{})
            << trail();
    }

    // ------------------------------------------------------------------------------------
    // Steps

    // A cell editor opened on a clicked cell with F2, with a double click, or by typing on the
    // cell, which starts the edit with that character; the user's keys typed into it.
    struct OpenEdit {
        // Belongs to the grid, so it may be used only while the cell is being edited.
        QLineEdit* editor;
        std::uint32_t address;
        // The text the model expects in the editor after all keys, without the characters that
        // were refused.
        std::string text;
        // True once the text has been changed by an accepted key or by clearing; leaving an editor
        // stores its text only then.
        bool modified;
        std::string description;
    };

    // The click makes the cell current in the dialog and enterGrid does the same in the model.
    // Then the keys are sent and the expected text is worked out beside them, with one beep
    // counted for each refused character. Gives nullopt, with a failure recorded, if no editor
    // appeared.
    std::optional<OpenEdit> openAndType()
    {
        CGridHexEditor* grid = activeGrid();
        const unsigned width = m_model.width(m_active);
        const std::uint32_t address = m_rng.below(m_model.depth(m_active));
        clickCell(grid, address);
        enterGrid(address);
        const std::string keys = randomCellText(width);
        std::string typed = keys;
        std::string text = dataText(m_model.word(m_active, address), width, m_dataFormat);
        bool modified = false;
        // An editor cannot be opened by typing when there is no character to type, so empty keys
        // leave two ways.
        const std::uint32_t opening = typed.empty() ? m_rng.below(2) : m_rng.below(3);
        static constexpr const char* kOpenings[] = {"F2", "double click", "typing"};
        if (opening == 0) {
            QTest::keyClick(grid, Qt::Key_F2);
        } else if (opening == 1) {
            const QRect cell = grid->CalcRectFromRowCol(address + 1, 1);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            // A first character that fits replaces the whole word. One that does not fit still has
            // to open the editor, but with the old word in it and a beep.
            QTest::keyClicks(grid, QString::fromStdString(typed.substr(0, 1)));
            if (admitsTyping(typed.substr(0, 1), width, m_dataFormat)) {
                text = typed.substr(0, 1);
                modified = true;
            } else {
                ++m_expectedBeeps;
            }
            typed.erase(0, 1);
        }
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // The focus must be on a line edit inside the grid; another line edit of the dialog, such
        // as the go-to edit, does not count.
        if (!editor || static_cast<QWidget*>(editor) == grid || !grid->isAncestorOf(editor)) {
            ADD_FAILURE() << kOpenings[opening] << " opened no cell editor" << trail();
            return std::nullopt;
        }
        EXPECT_EQ(editor->text().toStdString(), text) << "the editor opened by " << kOpenings[opening] << trail();
        // An editor opened by typing already starts with a fresh text, so only the other two ways
        // may clear the word first.
        const bool cleared = opening != 2 && m_rng.percent(70);
        if (cleared) {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Backspace);
            modified = !text.empty();
            text.clear();
        }
        // Each character is judged against the text accepted so far. A refused one is left out and
        // the next is tried on the same text, as the editor does it.
        for (const char c : typed) {
            if (admitsTyping(text + c, width, m_dataFormat)) {
                text += c;
                modified = true;
            } else {
                ++m_expectedBeeps;
            }
        }
        QTest::keyClicks(editor, QString::fromStdString(typed));
        EXPECT_EQ(editor->text().toStdString(), text) << trail();
        return OpenEdit{editor, address, text, modified,
                        "edit " + portName(m_active) + "[" + std::to_string(address) + "] by " + kOpenings[opening] +
                            (cleared ? " cleared" : "") + " typed \"" + keys + "\""};
    }

    // Opens and fills a cell, leaves it in one of five ways and then tells the model what must
    // follow: the text is stored or dropped, and the grid keeps or loses the focus.
    void editCell()
    {
        const std::optional<OpenEdit> open = openAndType();
        if (!open)
            return;
        CGridHexEditor* grid = activeGrid();
        QLineEdit* editor = open->editor;
        const std::uint32_t address = open->address;
        const std::string& text = open->text;
        const bool modified = open->modified;
        // Return and Escape stay in the grid; the other three leave it and therefore set
        // expectedFocus.
        const int finish = int(m_rng.below(5));
        static constexpr const char* kFinishes[] = {"Return", "Escape", "Tab", "Shift+Tab", "click go-to"};
        note(open->description + " " + kFinishes[finish]);
        QWidget* expectedFocus = nullptr;
        switch (finish) {
        case 0:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case 1:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case 2:
            QTest::keyClick(editor, Qt::Key_Tab);
            // The control after the grid depends on the port: one without a default edit passes
            // the focus on to the Reset button.
            expectedFocus = m_model.hasDefaultEdit(m_active) ? defaultEdit(m_active)
                                                             : m_dialog->GetDlgItem(IDC_BUTTON_RESET);
            break;
        case 3:
            // Qt reports Shift+Tab as a key of its own, Backtab, and not as Tab with a modifier.
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
            expectedFocus = m_dialog->GetDlgItem(IDC_COMBO_DATA_NMODE);
            break;
        default:
            expectedFocus = m_dialog->GetDlgItem(IDC_EDIT_GOTO_ADDRESS);
            click(expectedFocus);
            break;
        }
        // Only Escape drops the text. The store goes into the model before leaveGrid, though the
        // two do not depend on each other.
        if (finish != 1 && modified)
            storeCell(address, text);
        if (expectedFocus) {
            leaveGrid();
            EXPECT_EQ(QApplication::focusWidget(), expectedFocus) << "focus after " << kFinishes[finish] << trail();
        }
        EXPECT_EQ(grid->GetEditingControl(), nullptr) << "the cell editor stayed open" << trail();
    }

    // Something else happens while a cell editor is open; Escape then drops what it still holds.
    void interruptEdit()
    {
        // In the first three cases a menu command meets an open editor, which does not store its
        // text; the last case leaves the editor by a click elsewhere and so does store.
        const std::optional<OpenEdit> open = openAndType();
        if (!open)
            return;
        QLineEdit* editor = open->editor;
        switch (m_rng.below(4)) {
        case 0: {
            const NumFormat target = kFormats[m_rng.below(3)];
            note(open->description + ", then the data radix menu " + CMemEditDlg::numFormatToRadixName(target));
            triggerCommand(*m_dialog, kDataCommands[listPosition(target)]);
            const bool accepted = dataRadixChanged(target);
            EXPECT_TRUE(editor->isVisible()) << "the cell editor closed" << trail();
            // An accepted radix replaces the typed text by the stored word in that radix, even if
            // it is the radix already in use. A refused one leaves the typed text as it is.
            EXPECT_EQ(editor->text().toStdString(), accepted ? shownWord(m_active, open->address) : open->text)
                << "the open editor does not show its word in the new radix" << trail();
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        }
        case 1: {
            const NumFormat target = kFormats[m_rng.below(3)];
            note(open->description + ", then the address radix menu " + CMemEditDlg::numFormatToRadixName(target));
            triggerCommand(*m_dialog, kAddressCommands[listPosition(target)]);
            addressRadixChanged(target);
            // The address radix has no bearing on the data text, so what was typed must still be
            // there.
            EXPECT_EQ(editor->text().toStdString(), open->text) << trail();
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        }
        case 2:
            note(open->description + ", then the Reset Data menu");
            triggerCommand(*m_dialog, ID_FILE_RESET);
            resetDone();
            // The reset may or may not have closed the editor; an Escape sent without one would be
            // the grid's and would cancel the dialog.
            if (editor->isVisible())
                QTest::keyClick(editor, Qt::Key_Escape);
            break;
        default:
            // Leaving the editor for the tab stores what it holds, in the port it was typed for.
            note(open->description + ", then the other tab");
            // Must come before switchTab: storeCell reads the width and the port from m_active,
            // which the switch changes.
            if (open->modified)
                storeCell(open->address, open->text);
            switchTab();
            break;
        }
        EXPECT_EQ(gridOf(*m_dialog, Port(0))->GetEditingControl(), nullptr) << trail();
        EXPECT_EQ(gridOf(*m_dialog, Port(1))->GetEditingControl(), nullptr) << trail();
    }

    // What the grid does with a left cell's text: store it, or refuse it with one message.
    void storeCell(std::uint32_t address, const std::string& text)
    {
        // An emptied cell counts as zero. The tests that follow run in the order in which the grid
        // reports: no number, beyond 32 bits in decimal, too large for the port. 9999999999 in a
        // 32-bit decimal cell is therefore TOO_LARGE_FOR_DEC, and 999 in an 8-bit one TOO_LARGE.
        const Number number = parseNumber(text.empty() ? "0" : text, m_dataFormat);
        if (!number.isNumber)
            m_expectedQueries.push_back("BAD_NUMBER_STRING");
        else if (m_dataFormat == NumGeneral::DECIMAL && number.value > 0xFFFFFFFFull)
            m_expectedQueries.push_back("TOO_LARGE_FOR_DEC");
        else if (number.value > lowBits(m_model.width(m_active)))
            m_expectedQueries.push_back("TOO_LARGE");
        else
            m_model.setWord(m_active, address, number.value);
    }

    std::string randomCellText(unsigned width)
    {
        // The number of characters that the field takes for this width and radix.
        const std::size_t limit = fieldWidth(width, m_dataFormat);
        std::string good = dataText(randomWord(m_active), width, m_dataFormat);
        // Leaves at least one digit: "002A" becomes "2A", and in "0000", where no other digit is
        // found, the limit of size - 1 leaves "0".
        if (m_rng.percent(30))
            good.erase(0, std::min(good.find_first_not_of('0'), good.size() - 1));
        if (m_dataFormat == NumGeneral::HEXADECIMAL && m_rng.percent(30))
            std::transform(good.begin(), good.end(), good.begin(), [](char c) { return char(std::tolower(c)); });
        switch (m_rng.below(6)) {
        // No keys at all: the editor is opened and, if it is also cleared, left empty.
        case 0:
            return "";
        case 1: {
            // The digit 2 is wrong only in binary, so the other radices draw from a list without
            // it. The position may be anywhere from before the first character to after the last.
            const char bad = m_dataFormat == NumGeneral::BINARY ? m_rng.pick({'2', 'g', ' '})
                                                               : m_rng.pick({'g', 'x', '-', ' '});
            good.insert(good.begin() + m_rng.below(good.size() + 1), bad);
            return good;
        }
        case 2:
            // All the highest digit: the largest text that fits, too large for a word that is
            // no whole number of digits.
            return std::string(limit, m_dataFormat == NumGeneral::HEXADECIMAL ? 'F'
                                      : m_dataFormat == NumGeneral::BINARY    ? '1'
                                                                              : '9');
        case 3:
            return good + "1";  // one more than the field takes, unless the text was shortened
        default:
            return good;
        }
    }

    void moveInGrid()
    {
        CGridHexEditor* grid = activeGrid();
        std::uint32_t address = m_rng.below(m_model.depth(m_active));
        clickCell(grid, address);
        enterGrid(address);
        std::string keys;
        // Up to three arrow keys. At the first and the last word a key that would go beyond has no
        // effect, and the model stays put in the same way.
        for (std::uint32_t n = m_rng.below(4); n > 0; --n) {
            const bool down = m_rng.percent(50);
            QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up);
            keys += down ? " Down" : " Up";
            if (down && address + 1 < m_model.depth(m_active))
                ++address;
            else if (!down && address > 0)
                --address;
        }
        grids(m_active).current = address;
        note("click " + portName(m_active) + " cell, then" + keys);
    }

    void typeDefault()
    {
        // A port without a default edit offers nothing to type into, so the step becomes a tab
        // switch and is not wasted.
        if (!m_model.hasDefaultEdit(m_active)) {
            switchTab();
            return;
        }
        const int port = m_active;
        CEdit* edit = defaultEdit(port);
        click(edit);
        leaveGrid();
        // The click puts the cursor where it hit; the model adds and removes at the end, so the
        // cursor has to be there.
        QTest::keyClick(edit, Qt::Key_End);
        std::string& text = m_defaultText[port];
        bool selected = false;
        std::string keys;
        if (m_rng.percent(30)) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            // Ctrl+A in an empty edit selects nothing, so the next key must not be treated as
            // replacing a selection.
            selected = !text.empty();
            keys += " Ctrl+A";
        }
        const unsigned width = m_model.width(port);
        const std::size_t limit = fieldWidth(width, m_dataFormat);
        for (std::uint32_t n = 1 + m_rng.below(6); n > 0; --n) {
            // Out of ten, two are Backspace, five a digit of the radix and three a character from
            // a mixed list that may or may not be a digit.
            const std::uint32_t kind = m_rng.below(10);
            if (kind < 2) {
                QTest::keyClick(edit, Qt::Key_Backspace);
                keys += " Backspace";
                // Backspace in an empty edit changes nothing and is not counted as a beep.
                if (selected || !text.empty()) {
                    text = selected ? std::string() : text.substr(0, text.size() - 1);
                    selected = false;
                    applyDefaultText(port);
                }
                continue;
            }
            // The hexadecimal choice covers all 22 characters, lower case included; binary uses
            // the first 2 and decimal the first 10.
            const unsigned digits = baseOf(m_dataFormat) == 16 ? 22 : baseOf(m_dataFormat);
            const char c = kind < 7 ? "0123456789abcdefABCDEF"[m_rng.below(digits)]
                                    : m_rng.pick({'g', 'x', ' ', '-', '2', 'a', 'F'});
            QTest::keyClicks(edit, QString(QChar(c)));
            keys += std::string(" '") + c + "'";
            // Entered in the grid's case.
            const char entered = char(std::toupper(static_cast<unsigned char>(c)));
            const std::string candidate = selected ? std::string(1, entered) : text + entered;
            // Two refusals with a beep: a character that is no digit, and a value above the port's
            // highest. In an 8-bit hexadecimal edit, 1 after FF would make FF1 and is refused.
            if (!isDigitOf(c, m_dataFormat) || parseNumber(candidate, m_dataFormat).value > lowBits(width)) {
                ++m_expectedBeeps;
                continue;
            }
            // A full field ignores the key without a beep. This is met only when the value would
            // still fit, as with 1 after 00 in an 8-bit edit.
            if (!selected && text.size() >= limit)
                continue;
            text = candidate;
            selected = false;
            applyDefaultText(port);
        }
        note("type in the " + portName(port) + " default edit:" + keys);
        EXPECT_EQ(QApplication::focusWidget(), edit) << trail();
    }

    // Each change of the edit's text takes effect at once; an empty edit is zero.
    void applyDefaultText(int port)
    {
        // Only the typed port's text is kept here; the other port's text is derived anew when its
        // tab is shown.
        const std::string& text = m_defaultText[port];
        m_model.setDefaultUnit(text.empty() ? 0 : std::uint32_t(parseNumber(text, m_dataFormat).value));
    }

    // The choice is made in the dialog first and the model follows, since a refusal depends on the
    // radix that was chosen.
    void changeDataRadix() { dataRadixChanged(chooseRadix("data", m_dataFormat, IDC_COMBO_DATA_NMODE, kDataCommands)); }

    // A radix chosen from its list (when it is another) or from the menu.
    NumFormat chooseRadix(const char* column, NumFormat current, int listId, const int (&commands)[3])
    {
        // The target may be the radix already set. Then only the menu is used, because
        // chooseInList needs a selection that really moves.
        const NumFormat target = kFormats[m_rng.below(3)];
        const std::string name = CMemEditDlg::numFormatToRadixName(target);
        if (target != current && m_rng.percent(50)) {
            chooseInList(item<CComboBox>(*m_dialog, listId), target);
            note(std::string(column) + " radix list " + name);
        } else {
            triggerCommand(*m_dialog, commands[listPosition(target)]);
            note(std::string(column) + " radix menu " + name);
        }
        return target;
    }

    // Decimal is refused while the shown port is wider than 32 bits; the list goes back.
    bool dataRadixChanged(NumFormat target)
    {
        // Only the shown port decides. Decimal chosen on a narrow port stays in force after a
        // switch to a 64-bit one, which then shows the placeholder.
        if (target == NumGeneral::DECIMAL && m_model.width(m_active) > 32) {
            m_expectedQueries.push_back("CANT_DISPLAY_AS_DEC");
            return false;
        }
        m_dataFormat = target;
        // Both ports' texts are written anew in the new radix, which also drops leading zeros that
        // were typed.
        for (const int port : {0, 1})
            m_defaultText[port] = shownDefault(port);
        return true;
    }

    void changeAddressRadix()
    {
        addressRadixChanged(chooseRadix("address", m_addressFormat, IDC_COMBO_ADDRESS_NMODE, kAddressCommands));
    }

    void addressRadixChanged(NumFormat target)
    {
        m_addressFormat = target;
        // The address radix also decides how many digits the go-to edit takes, so text and limit
        // are renewed together.
        rewriteGoTo();
    }

    // The keys that move the list from its selection to the format.
    void chooseInList(CComboBox* list, NumFormat target)
    {
        // The focus is set directly, since a click would open the list and the keys would then go
        // to its popup.
        list->setFocus();
        leaveGrid();
        // Read from the list itself. For the middle entry the start is 0 or 2, so a single Down or
        // Up is enough, provided that the list is not there already.
        const int from = list->GetCurSel();
        const int to = listPosition(target);
        if (to == 0)
            QTest::keyClick(list, Qt::Key_Home);
        else if (to == 2)
            QTest::keyClick(list, Qt::Key_End);
        else
            QTest::keyClick(list, from < to ? Qt::Key_Down : Qt::Key_Up);
    }

    void switchTab()
    {
        const int to = 1 - m_active;
        selectTab(*m_dialog, to);
        note("tab " + portName(to));
        // Has to run while m_active is still the port being left, because leaveGrid works on the
        // active grid's state.
        leaveGrid();
        // Goes even if a go-to asked for the cell to be held. The selection of the hidden grid is
        // kept and is checked there.
        grids(m_active).current.reset();
        m_active = to;
        m_defaultText[to] = shownDefault(to);
    }

    void goTo()
    {
        auto* edit = item<CEdit>(*m_dialog, IDC_EDIT_GOTO_ADDRESS);
        const std::uint32_t depth = m_model.depth(m_active);
        // About a third of the addresses lie beyond the memory: with a depth of 16 the draw is 0
        // to 25, and 16 to 25 are out of range.
        std::string typed = numberText(m_rng.below(depth + depth / 2 + 2), m_addressFormat);
        if (m_rng.percent(15))
            typed.insert(typed.begin() + m_rng.below(typed.size() + 1), m_rng.pick({'g', 'z', '2', ' '}));
        else if (m_rng.percent(10))
            typed.clear();
        if (m_addressFormat == NumGeneral::HEXADECIMAL && m_rng.percent(30))
            std::transform(typed.begin(), typed.end(), typed.begin(), [](char c) { return char(std::tolower(c)); });
        retype(edit, QString::fromStdString(typed));
        leaveGrid();
        // A key that cannot make an address (another radix's digit, one digit too many) beeps
        // and changes nothing.
        m_goToText.clear();
        // Works out what the edit lets through, character by character. A prefix of the radix does
        // not count against the limit, hence the test on the text without it.
        for (const char c : typed) {
            const std::string digits = withoutPrefix(m_goToText + c, m_addressFormat);
            if (digits.size() <= m_goToLimit && std::all_of(digits.begin(), digits.end(), [this](char d) {
                    return isDigitOf(d, m_addressFormat);
                }))
                m_goToText += c;
            else
                ++m_expectedBeeps;
        }
        const bool byReturn = m_rng.percent(50);
        note("go to \"" + typed + "\" by " + (byReturn ? "Return" : "Go"));
        if (byReturn)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            click(m_dialog->GetDlgItem(IDC_BUTTON_GO));
        // Parses what the edit kept, not what was typed. Unlike in a cell, an empty text is not
        // replaced by 0 here.
        const Number number = parseNumber(m_goToText, m_addressFormat);
        if (!number.isNumber) {
            m_expectedQueries.push_back("BAD_NUMBER_STRING");
            return;
        }
        // Remembered even if it is out of range, because a later radix change or reset writes this
        // address back into the edit.
        m_goToAddress = std::uint32_t(number.value);
        if (m_goToAddress >= depth) {
            m_expectedQueries.push_back("BAD_RANGE");
            return;
        }
        // A cell that shows no word cannot become current; the move ends the selection.
        GridState& state = grids(m_active);
        state.selected.reset();
        if (!showsPlaceholder(m_active))
            state.current = m_goToAddress;
        // Earns the grid one focus loss that leaves the cell current; leaveGrid uses it up.
        // Several go-tos in a row add up.
        ++state.holds;
        m_gridFocused = true;
        // The row goes to the top, as far as the rows below it fill the grid.
        CGridHexEditor* grid = activeGrid();
        const int rowsShown = grid->viewport()->height() / grid->CalcRectFromRowCol(1, 1).height();
        // With 1024 words and 20 rows shown, the last top is 1004, so address 1020 leaves row 1005
        // at the top and address 5 leaves row 6. The signed type keeps a memory shorter than the
        // grid from wrapping, and the result is then row 1.
        const std::int64_t lastTop = std::max<std::int64_t>(0, std::int64_t(depth) - rowsShown);
        const auto top = std::uint32_t(std::min<std::int64_t>(m_goToAddress, lastTop) + 1);
        EXPECT_EQ(grid->GetTopRow(), top) << trail();
    }

    void reset()
    {
        if (m_rng.percent(50)) {
            note("Reset button");
            click(m_dialog->GetDlgItem(IDC_BUTTON_RESET));
            // The button takes the focus from the grid; the menu command leaves it where it was.
            leaveGrid();
        } else {
            note("Reset Data menu");
            triggerCommand(*m_dialog, ID_FILE_RESET);
        }
        resetDone();
    }

    void resetDone()
    {
        // All words become unwritten and the default zero, in both ports at once, since they show
        // the same units. The current cell and the selection are left alone.
        m_model.erase();
        m_model.setDefaultUnit(0);
        for (const int port : {0, 1})
            m_defaultText[port] = shownDefault(port);
        rewriteGoTo();
    }

    // The go-to edit is rewritten and limited for the port active now; a tab switch keeps both.
    void rewriteGoTo()
    {
        m_goToText = numberText(m_goToAddress, m_addressFormat);
        // As many digits as the last address needs: for a depth of 16 that is 1 in hexadecimal, 4
        // in binary and 2 in decimal.
        m_goToLimit = numberText(m_model.depth(m_active) - 1, m_addressFormat).size();
    }

    void importFile()
    {
        const bool byButton = m_rng.percent(40);
        // The button imports through the shown port, while the menu has a command for each port,
        // so the hidden one is reached as well.
        const int port = byButton ? m_active : int(m_rng.below(2));
        const std::string extension = kExtensions[m_rng.below(3)];
        const unsigned width = m_model.width(port);
        const unsigned wordBytes = (width + 7) / 8;
        std::vector<FileWord> words;
        // A pool of all the addresses. Each one used is taken out, so no word is in the file twice
        // and the expected result does not depend on the order.
        std::vector<std::uint32_t> addresses(m_model.depth(port));
        std::iota(addresses.begin(), addresses.end(), 0u);
        // A file without a word is well-formed only with an end record; a .mem file would be empty.
        for (std::uint32_t n = m_rng.below(5) + (extension == "mem"); n > 0 && !addresses.empty(); --n) {
            const std::size_t at = m_rng.below(addresses.size());
            // Only the record formats can give part of a word, and only a word of more than one
            // byte has parts.
            const bool partial = extension != "mem" && wordBytes > 1 && m_rng.percent(30);
            words.push_back({addresses[at], randomWord(port), partial ? 1 + m_rng.below(wordBytes - 1) : wordBytes});
            addresses.erase(addresses.begin() + std::ptrdiff_t(at));
        }
        // The step number in the name keeps the files of one sequence apart.
        const std::string name = "in" + std::to_string(m_step) + "." + extension;
        std::string path = m_folder.write(name, contentFile(words, width, extension));
        std::string kind = "good";
        std::string refusedAtDialog;
        bool imported = true;
        switch (m_rng.below(8)) {
        case 0:
            kind = "data beyond the memory";
            // Replaces the file just written by one whose single word has the address one past the
            // last; the path stays the same.
            m_folder.write(name, contentFile({{m_model.depth(port), 1, wordBytes}}, width, extension));
            // A file with addresses is offered the base it would fit from; the default answer is No.
            m_expectedQueries.push_back(extension == "mem" ? "TOO_LARGE" : "IMPORT_FROM_BASE");
            imported = false;
            break;
        case 1:
            kind = "a word wider than the port";
            // One more digit than the port's words take, a one and then zeros.
            path = m_folder.write("wide" + std::to_string(m_step) + ".mem",
                                  "@0\n1" + std::string((width + 3) / 4, '0') + "\n");
            // For 8 bits the word is 1 followed by two zeros, 100, one more than the highest value
            // FF.
            m_expectedQueries.push_back("TOO_LARGE");
            imported = false;
            break;
        case 2:
            kind = "a bad checksum, then the good file";
            // The second record adds up to 01 + 00 + 01 + 00 + 02 = 04 and would need the checksum
            // FC; it ends in FF. The good file is confirmed afterwards, so the import still
            // succeeds.
            refusedAtDialog = m_folder.write("bad" + std::to_string(m_step) + ".hex",
                                             intelHexRecord(0, {1}) + ":0100010002FF\n" + kIntelHexEnd);
            m_expectedQueries.push_back("UNKNOWN_FORMAT");
            break;
        case 3:
            kind = "a missing file, then Cancel";
            refusedAtDialog = m_folder.path("missing.hex");
            m_expectedQueries.push_back("UNABLE_TO_OPEN");
            imported = false;
            // An empty path keeps the callback below from confirming a second name.
            path.clear();
            break;
        default:
            break;
        }
        note("import " + kind + " " + name + " through the " + portName(port) + " port by " +
             (byButton ? "the button" : "the menu"));
        // Set up before the click or the command, which does not return until the file dialog has
        // closed.
        onNextModal<QFileDialog>([&](QFileDialog& files) {
            if (!refusedAtDialog.empty()) {
                // The refusal is reported while the file dialog is open, and the dialog must stay
                // open for another choice.
                confirmName(files, refusedAtDialog);
                EXPECT_TRUE(files.isVisible()) << "the file dialog accepted a file it cannot read" << trail();
            }
            if (!path.empty())
                confirmName(files, path);
        });
        // The button has taken the focus for good, so the grid has left it. After a menu command
        // the focus comes back to the grid, which is the case that loseFocusToAWindow covers.
        if (byButton) {
            click(m_dialog->GetDlgItem(IDC_BUTTON_IMPORT));
            leaveGrid();
            activateEditor();
        } else {
            triggerCommand(*m_dialog, kImportCommands[port]);
            loseFocusToAWindow();
        }
        if (!imported)
            return;
        // An accepted file replaces the whole content: the words it does not name become unwritten
        // and show the default.
        m_model.erase();
        for (const FileWord& w : words) {
            // The bits the file gives. For a 32-bit word with 2 bytes given, the low 16 bits come
            // from the file and the high 16 from the default word.
            const std::uint64_t given = lowBits(8 * w.bytes);
            m_model.setWord(port, w.address, (m_model.defaultWord(port) & ~given) | (w.value & given));
        }
    }

    void exportFile()
    {
        const int port = int(m_rng.below(2));
        const int type = int(m_rng.below(3));
        const std::string prefix = "out" + std::to_string(m_step);
        note("export " + prefix + "." + kExtensions[type] + " through the " + portName(port) + " port");
        onNextModal<CDialog>([&](CDialog& exporter) {
            retype(exporter.GetDlgItem(IDC_EDIT_FILE_PREFIX), QString::fromStdString(prefix));
            QWidget* types = exporter.GetDlgItem(IDC_COMBO_FILE_TYPE);
            types->setFocus();
            // Home starts from the first type whatever the dialog proposes, so the number of Down
            // keys is the index in kExtensions.
            QTest::keyClick(types, Qt::Key_Home);
            for (int i = 0; i < type; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            click(exporter.GetDlgItem(IDC_BUTTON_EXPORT));
            EXPECT_FALSE(exporter.isVisible()) << trail();
        });
        triggerCommand(*m_dialog, kExportCommands[port]);
        loseFocusToAWindow();
        // A second converter of the same shape reads the file through the same port, so the export
        // is judged by what it gives back and not by its text.
        CascadeConverter back(ram(m_shape.depth[0], m_shape.width[0], m_shape.depth[1], m_shape.width[1]));
        const std::string path = m_folder.path(prefix + "." + kExtensions[type]);
        ASSERT_EQ(back.readAll({path, CascadeConverter::UNKNOWN_FORMAT}, Port(port)), CascadeConverter::FILE_SUCCESS)
            << CascadeConverter::getLastFileStatus().text << trail();
        for (std::uint32_t a = 0; a < m_model.depth(port); ++a)
            EXPECT_EQ(valueOf(back.getMemory(Port(port))[a]), m_model.word(port, a))
                << "exported word " << a << trail();
    }

    // ------------------------------------------------------------------------------------
    // Ranges: selection, copy, paste, clear, undo and redo

    // A run of words selected by a click and Shift with a click, the arrows or Ctrl+End.
    std::pair<std::uint32_t, std::uint32_t> select()
    {
        // The click sets the anchor, and the keys or the second click move the other end. The
        // moving end becomes the current cell, while the selection is kept with its lower address
        // first. A run of a single word still counts as a selection.
        CGridHexEditor* grid = activeGrid();
        const std::uint32_t depth = m_model.depth(m_active);
        const std::uint32_t anchor = m_rng.below(depth);
        clickCell(grid, anchor);
        enterGrid(anchor);
        std::uint32_t to = anchor;
        std::string how;
        switch (m_rng.below(3)) {
        case 0:
            to = m_rng.below(depth);
            // The target may be scrolled out of view, where a click at its rectangle would miss
            // it.
            grid->ScrollCellInView(to + 1, 1);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              grid->CalcRectFromRowCol(to + 1, 1).center());
            how = "Shift+click " + std::to_string(to);
            break;
        case 1:
            for (std::uint32_t n = 1 + m_rng.below(3); n > 0; --n) {
                const bool down = m_rng.percent(60);
                QTest::keyClick(grid, down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
                how += down ? " Shift+Down" : " Shift+Up";
                // The end stops at the first and last word: in a depth of 16, three times
                // Shift+Down from 14 ends at 15.
                to = down ? std::min(to + 1, depth - 1) : (to > 0 ? to - 1 : 0);
            }
            break;
        default:
            QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
            how = "Shift+Ctrl+End";
            to = depth - 1;
            break;
        }
        GridState& state = grids(m_active);
        state.current = to;
        state.selected = std::pair(std::min(anchor, to), std::max(anchor, to));
        note("select " + portName(m_active) + " from " + std::to_string(anchor) + " by" + how);
        return *state.selected;
    }

    void selectWords()
    {
        const auto [first, last] = select();
        // The addresses follow the address radix and the count is decimal: in hexadecimal, words
        // 10 to 15 read "Selected A–F (6 words)".
        const std::string expected = "Selected " + numberText(first, m_addressFormat) +
                                     (first == last ? "" : "\u2013" + numberText(last, m_addressFormat)) + " (" +
                                     std::to_string(last - first + 1) + (first == last ? " word)" : " words)");
        EXPECT_EQ(item<CStatic>(*m_dialog, IDC_STATIC_EDIT_STATUS)->text().toStdString(), expected) << trail();
    }

    // Copied words pasted elsewhere are the same words; a paste that would run past the end
    // is refused and stores nothing.
    void copyAndPaste()
    {
        const auto [first, last] = select();
        CGridHexEditor* grid = activeGrid();
        QTest::keyClick(grid, m_rng.percent(50) ? Qt::Key_C : Qt::Key_Insert, Qt::ControlModifier);
        // Taken from the model before the paste, so a target that overlaps the source still gets
        // the old words.
        std::vector<std::uint64_t> copied;
        for (std::uint32_t a = first; a <= last; ++a)
            copied.push_back(m_model.word(m_active, a));
        const std::uint32_t to = m_rng.below(m_model.depth(m_active));
        clickCell(grid, to);
        enterGrid(to);
        // Kept for undoAndRedo, which needs the words and the written flags as they were before
        // the paste.
        const RamModel before = m_model;
        if (m_rng.percent(50))
            QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(grid, Qt::Key_Insert, Qt::ShiftModifier);
        note("copy " + std::to_string(first) + ".." + std::to_string(last) + ", paste at " + std::to_string(to));
        // Three words pasted at 6 in a depth of 8 would end at 9 and are refused; at 5 they end at
        // 8 and fit.
        if (to + copied.size() > m_model.depth(m_active)) {
            m_expectedQueries.push_back("BAD_RANGE");
            return;
        }
        for (std::size_t i = 0; i < copied.size(); ++i)
            m_model.setWord(m_active, to + std::uint32_t(i), copied[i]);
        // One word pasted is left current, as a click leaves it; more are left selected.
        if (copied.size() == 1)
            grids(m_active).selected.reset();
        else
            grids(m_active).selected = std::pair(to, to + std::uint32_t(copied.size()) - 1);
        undoAndRedo(before, to, to + std::uint32_t(copied.size()) - 1);
    }

    // A word the radix cannot read, somewhere in the clipboard, or more words than fit: nothing
    // is stored.
    void pasteRefused()
    {
        const std::uint32_t to = m_rng.below(m_model.depth(m_active));
        CGridHexEditor* grid = activeGrid();
        clickCell(grid, to);
        enterGrid(to);
        // Four words, of which only G is unreadable, and in all three radices. The two before it
        // are good, so storing word by word would show up as a changed memory.
        QGuiApplication::clipboard()->setText(QString("0 %1 G 1").arg(m_rng.below(2)));
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        note("paste a word that is no number at " + std::to_string(to));
        // The four words are counted against the room first.
        m_expectedQueries.push_back(to + 4 > m_model.depth(m_active) ? "BAD_RANGE" : "BAD_NUMBER_STRING");
    }

    // Delete makes the selected words unwritten (or the current one, from the menu, when the
    // grid has no selection).
    void clearWords()
    {
        // Tested here and not through onCells; the outcome is the same change of radix.
        if (showsPlaceholder(m_active)) {
            changeDataRadix();
            return;
        }
        const auto [first, last] = select();
        const RamModel before = m_model;
        QTest::keyClick(activeGrid(), Qt::Key_Delete);
        note("Delete");
        // A cleared word is not a written zero: it shows the default and follows it when the
        // default changes. The selection stays on the cleared words.
        for (std::uint32_t a = first; a <= last; ++a)
            m_model.clearWord(m_active, a);
        undoAndRedo(before, first, last);
    }

    // Sometimes the change just made is undone, and then sometimes redone: undo gives back the
    // words and the written flags, moves the current cell to the change's first word, and says so.
    void undoAndRedo(const RamModel& before, std::uint32_t first, std::uint32_t last)
    {
        if (!m_rng.percent(50))
            return;
        // The change itself has to be checked before it is undone, because act's caller sees only
        // the state after the whole step.
        check();
        const RamModel after = m_model;
        CGridHexEditor* grid = activeGrid();
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        note("Ctrl+Z");
        m_model = before;
        // Each step shows its words selected.
        grids(m_active).current = first;
        grids(m_active).selected = std::pair(first, last);
        const std::string said = item<CStatic>(*m_dialog, IDC_STATIC_EDIT_STATUS)->text().toStdString();
        EXPECT_EQ(said.rfind("Undo: ", 0), 0u) << said << trail();
        if (!m_rng.percent(50))
            return;
        check();
        const bool byY = m_rng.percent(50);
        // The two usual keys for redo must do the same.
        QTest::keyClick(grid, byY ? Qt::Key_Y : Qt::Key_Z, byY ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        note(byY ? "Ctrl+Y" : "Ctrl+Shift+Z");
        m_model = after;
    }

    // ------------------------------------------------------------------------------------
    // Focus and current cells

    // The active grid takes the focus with a click on its cell, which becomes current.
    void enterGrid(std::uint32_t address)
    {
        // Call it after the click that it describes. The number of holds stays, since a click in
        // the grid is no loss of the focus.
        m_gridFocused = true;
        grids(m_active).current = address;
        grids(m_active).selected.reset();
    }

    // The focus went from the grid to another control: the current cell goes, unless a
    // go-to asked the grid to keep it.
    void leaveGrid()
    {
        // Callers need not know whether the grid had the focus; if it had not, a second loss must
        // neither use up a hold nor drop the cell.
        if (!m_gridFocused)
            return;
        m_gridFocused = false;
        GridState& state = grids(m_active);
        // A hold covers a single loss. With one go-to the first loss keeps the cell and the next
        // one drops it.
        if (state.holds > 0)
            --state.holds;
        else
            state.current.reset();
    }

    // The offscreen platform activates no window when a modal one closes; a window manager
    // gives the editor back, and with it the focus to the control that had it.
    void activateEditor()
    {
        // Needed after a modal dialog has closed: in an inactive window no control has the focus,
        // and the following keys and checks depend on it.
        m_dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog)) << trail();
    }

    // A modal window took the focus for a while and gave it back.
    void loseFocusToAWindow()
    {
        activateEditor();
        const bool had = m_gridFocused;
        // The loss has its usual effect on the current cell, but the focus returns afterwards, so
        // the flag is put back.
        leaveGrid();
        m_gridFocused = had;
    }

    // ------------------------------------------------------------------------------------
    // Checks

    void check()
    {
        // The memory comes first, so that a wrong word heads the report before the many texts that
        // would be wrong because of it.
        checkMemory("memory");
        const std::string& radix = CMemEditDlg::numFormatToRadixName(m_dataFormat);
        EXPECT_EQ(m_config.addressFormat, m_addressFormat) << trail();
        EXPECT_EQ(m_config.dataFormat, m_dataFormat) << trail();
        EXPECT_EQ(item<CComboBox>(*m_dialog, IDC_COMBO_ADDRESS_NMODE)->GetCurSel(), listPosition(m_addressFormat))
            << trail();
        EXPECT_EQ(item<CComboBox>(*m_dialog, IDC_COMBO_DATA_NMODE)->currentText().toStdString(), radix) << trail();
        EXPECT_EQ(item<QTabBar>(*m_dialog, IDC_TAB_MEM_PORT)->currentIndex(), m_active) << trail();
        EXPECT_EQ(item<CEdit>(*m_dialog, IDC_EDIT_GOTO_ADDRESS)->GetWindowText().toStdString(), m_goToText) << trail();
        // The hidden port is checked too: its grid and default edit must stay hidden, with the
        // current cell and selection that the model remembers for it.
        for (const int port : {0, 1}) {
            const bool active = port == m_active;
            EXPECT_EQ(gridOf(*m_dialog, Port(port))->isVisible(), active) << portName(port) << trail();
            const bool shown = active && m_model.hasDefaultEdit(port);
            EXPECT_EQ(defaultEdit(port)->isVisible(), shown) << portName(port) << " default edit" << trail();
            if (shown) {
                EXPECT_EQ(defaultEdit(port)->GetWindowText().toStdString(), m_defaultText[port]) << trail();
            }
            checkCurrentCell(port);
            checkSelection(port);
        }
        checkInspector();
        checkShownRows();
        checkPainted();
        QWidget* focus = QApplication::focusWidget();
        CGridHexEditor* grid = activeGrid();
        // An open cell editor is a child of the grid, so a focus on it counts as the grid's.
        EXPECT_EQ(focus && (focus == grid || grid->isAncestorOf(focus)), m_gridFocused)
            << "grid focus, focus on " << nameOf(focus) << trail();
        // The whole list is compared, so a message too many, one missing or two in the wrong order
        // all fail.
        EXPECT_EQ(m_recorder.identifiers(), m_expectedQueries) << trail();
        EXPECT_EQ(mfc::beepCount(), m_expectedBeeps) << trail();
        EXPECT_TRUE(m_dialog->isVisible()) << trail();
    }

    void checkMemory(const char* what)
    {
        // Both ports are read because they are two views of the same units: a word stored through
        // one must appear in the right part of the other's.
        for (const int port : {0, 1}) {
            const OrvaneMemory::MemoryInterface& memory = m_converter.getMemory(Port(port));
            ASSERT_EQ(memory.getDataDepth(), m_model.depth(port));
            for (std::uint32_t a = 0; a < m_model.depth(port); ++a)
                EXPECT_EQ(valueOf(memory[a]), m_model.word(port, a)) << what << ": " << portName(port) << " word " << a
                                                                     << trail();
            EXPECT_EQ(valueOf(m_converter.getDefaultWord(Port(port))), m_model.defaultWord(port))
                << what << ": " << portName(port) << " default" << trail();
        }
        // Which units were written shows when the default changes: written ones keep their bits.
        RamModel probe = m_model;
        // A written unit that happens to equal the default looks like an unwritten one; only a
        // change of the default tells them apart.
        probe.setDefaultUnit(probeUnit());
        const CascadeConverter probedConverter = probed(m_converter);
        const int narrow = m_model.narrowerPort();
        for (std::uint32_t a = 0; a < m_model.depth(narrow); ++a)
            EXPECT_EQ(valueOf(probedConverter.getMemory(Port(narrow))[a]), probe.word(narrow, a))
                << what << ": written or not, unit " << a << trail();
    }

    // The default with all its bits turned over, so it differs at every width: for 4 bits, 0011
    // becomes 1100.
    std::uint32_t probeUnit() const { return ~m_model.defaultUnit() & std::uint32_t(lowBits(m_model.unitWidth())); }

    CascadeConverter probed(const CascadeConverter& converter) const
    {
        // Works on a copy, because setting the default in the dialog's own converter would change
        // the memory under test.
        CascadeConverter copy(converter);
        copy.setDefaultWord(word(probeUnit(), m_model.unitWidth()), Port(m_model.narrowerPort()));
        return copy;
    }

    void checkCurrentCell(int port)
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const bool has = gridOf(*m_dialog, Port(port))->GetCurrentCell(row, col) != FALSE;
        // Compared first whether there is a current cell at all; row and column have a meaning
        // only if there is one on both sides.
        const std::optional<std::uint32_t>& expected = grids(port).current;
        EXPECT_EQ(has, expected.has_value()) << portName(port) << " current cell" << trail();
        if (has && expected) {
            EXPECT_EQ(row, *expected + 1) << portName(port) << " current row" << trail();
            EXPECT_EQ(col, 1u) << trail();
        }
    }

    void checkSelection(int port)
    {
        ROWCOL top = 0;
        ROWCOL bottom = 0;
        const bool has = gridOf(*m_dialog, Port(port))->GetSelectedRows(top, bottom) != FALSE;
        const auto& expected = grids(port).selected;
        EXPECT_EQ(has, expected.has_value()) << portName(port) << " selection" << trail();
        if (has && expected) {
            // Grid rows are one higher than addresses, so the words 2 to 4 are the rows 3 to 5.
            EXPECT_EQ(std::pair(top, bottom), std::pair(expected->first + 1, expected->second + 1))
                << portName(port) << " selected rows" << trail();
        }
    }

    // The current word in full, in hexadecimal.
    void checkInspector()
    {
        const std::optional<std::uint32_t>& current = grids(m_active).current;
        if (!current)
            return;
        const unsigned width = m_model.width(m_active);
        // The inspector gives the full width in hexadecimal whatever data radix is chosen.
        EXPECT_EQ(item<CEdit>(*m_dialog, IDC_EDIT_INSPECT_HEX)->GetWindowText().toStdString(),
                  dataText(m_model.word(m_active, *current), width, NumGeneral::HEXADECIMAL))
            << "the inspector" << trail();
    }

    // Every row wholly on the screen shows its address and its word as the model has them.
    void checkShownRows()
    {
        CGridHexEditor* grid = activeGrid();
        const QRect screen = grid->viewport()->rect();
        int shown = 0;
        for (std::uint32_t a = 0; a < m_model.depth(m_active); ++a) {
            // Rows cut off at the edge or scrolled away are passed over, so a deep memory is
            // checked only for the part in view.
            if (!screen.contains(grid->CalcRectFromRowCol(a + 1, 1)))
                continue;
            ++shown;
            const std::string expected[] = {numberText(a, m_addressFormat), shownWord(m_active, a)};
            for (const ROWCOL col : {ROWCOL(0), ROWCOL(1)}) {
                // Asks for the text by way of the grid's index, that is, the data it hands to its
                // painting, and not through the converter.
                const QModelIndex index = grid->indexOfCell(a + 1, col);
                ASSERT_TRUE(index.isValid()) << "row " << a + 1 << " on the screen has no index" << trail();
                EXPECT_EQ(index.data().toString().toStdString(), expected[col])
                    << portName(m_active) << " row " << a + 1 << " column " << col << trail();
            }
        }
        // Guards against a check that passes because no row was found on the screen.
        EXPECT_GT(shown, 0) << trail();
    }

    // What is on the screen is what the grid paints now: no change went without its redraw.
    // The heading group boxes' lower edges lie on the grid's first pixels; below them the
    // grid is all there is.
    void checkPainted()
    {
        // Lets the repaints that are already asked for take place; a change that asked for none
        // stays stale and is found below.
        QApplication::processEvents();
        QWidget* viewport = activeGrid()->viewport();
        const QPoint at = viewport->mapTo(m_dialog, QPoint(0, 0));
        int top = 0;
        for (const int id : {IDC_GROUP_ADDRESS, IDC_GROUP_DATA})
        {
            // The lower edge of each group box is taken in the dialog's coordinates and made
            // relative to the grid; the lower of the two is where the compared area begins.
            QWidget* group = m_dialog->GetDlgItem(id);
            top = std::max(top, group->mapTo(m_dialog, QPoint(0, group->height())).y() - at.y());
        }
        const QRect below(0, top, viewport->width(), viewport->height() - top);
        // grab has the grid paint itself anew, while grabWindow below reads what is on the screen.
        // Both are brought to the same format, as images in different formats could differ without
        // a visible difference.
        const QImage fresh = viewport->grab().toImage().copy(below).convertToFormat(QImage::Format_RGB32);
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(m_dialog->winId(), at.x(), at.y() + top, below.width(), below.height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == fresh) << "the grid on the screen is not what it paints now" << trail();
    }

    // ------------------------------------------------------------------------------------
    // Helpers

    std::uint64_t randomWord(int port)
    {
        // Zero and the highest value get a fifth of the draws each, because leading zeros, full
        // fields and limits matter more than the middle; the rest is spread over the full width.
        const std::uint64_t top = lowBits(m_model.width(port));
        switch (m_rng.below(5)) {
        case 0:
            return 0;
        case 1:
            return top;
        default:
            return m_rng.next() & top;
        }
    }

    // Decimal words wider than 32 bits are not shown.
    bool showsPlaceholder(int port) const { return m_dataFormat == NumGeneral::DECIMAL && m_model.width(port) > 32; }

    std::string shownWord(int port, std::uint32_t address) const
    {
        if (showsPlaceholder(port))
            return kPlaceholder;
        // At the full width of the port, with leading zeros, unlike the text of the default edit.
        return dataText(m_model.word(port, address), m_model.width(port), m_dataFormat);
    }

    // The default edit's text when the dialog writes it: the default word, no leading zeros.
    std::string shownDefault(int port) const
    {
        return showsPlaceholder(port) ? kPlaceholder : numberText(m_model.defaultWord(port), m_dataFormat);
    }

    CGridHexEditor* activeGrid() const { return gridOf(*m_dialog, Port(m_active)); }
    CEdit* defaultEdit(int port) const { return item<CEdit>(*m_dialog, kDefaultEdits[port]); }
    GridState& grids(int port) { return m_grids[port]; }
    const GridState& grids(int port) const { return m_grids[port]; }
    static std::string portName(int port) { return port == 0 ? "write" : "read"; }

    static std::string nameOf(QWidget* widget)
    {
        // Used in failure messages, so it has to cope with no focus at all and with a widget that
        // is no control.
        if (!widget)
            return "nothing";
        const CWnd* window = CWnd::FromHandle(widget);
        return std::string(widget->metaObject()->className()) + " " +
               (window ? std::to_string(window->GetDlgCtrlID()) : std::string("(no control)"));
    }

    // Most steps are noted after their keys, so a failure inside a step may show the trail up to
    // the step before it.
    void note(const std::string& step) { m_trail.push_back("#" + std::to_string(m_step) + " " + step); }

    // Looks at the whole current test, so a failure in a helper or in a modal callback stops the
    // sequence too.
    bool failed() const { return testing::Test::HasFailure(); }

    // What a failure prints: how to replay the sequence and the steps up to it.
    std::string trail() const
    {
        std::ostringstream out;
        // The step count in the command is the step of the failure, so a replay goes just as far
        // and does not run the rest.
        out << "\n  seed " << m_seed << ", step " << m_step << " of " << m_steps
            << "; replay: ZOZIRI_RANDOM_USE_SEED=" << m_seed << " ZOZIRI_RANDOM_USE_STEPS=" << m_step
            << " memedit_random_use_test --gtest_filter=RandomUseReplay.*\n  steps:";
        for (const std::string& step : m_trail)
            out << "\n    " << step;
        return out.str();
    }

    std::uint64_t m_seed;
    int m_steps;
    int m_step = 0;
    Rng m_rng;
    // Has to stay above the model and the converter, which are built from it.
    Shape m_shape;
    RamModel m_model;
    CascadeConverter m_converter;
    CMemEditDlg::ConfigStruct m_config;
    // Null outside run; the helpers that use it must not be called before the dialog is made.
    CMemEditDlg* m_dialog = nullptr;
    ScratchFolder m_folder;
    QueryRecorder m_recorder;

    NumFormat m_addressFormat = NumGeneral::HEXADECIMAL;
    NumFormat m_dataFormat = NumGeneral::HEXADECIMAL;
    // The port whose tab is shown. switchTab alone changes it, and the steps take width, depth and
    // grid from it.
    int m_active = 0;
    std::string m_defaultText[2];
    // The address last accepted as a number, possibly one beyond the memory; m_goToText is what
    // the edit shows and can differ from it.
    std::uint32_t m_goToAddress = 0;
    std::string m_goToText;
    std::size_t m_goToLimit = 0;
    GridState m_grids[2];
    // Whether the active grid or its editor has the focus. There is one flag for both grids, since
    // the hidden one cannot have it.
    bool m_gridFocused = false;
    std::vector<std::string> m_expectedQueries;
    int m_expectedBeeps = 0;
    std::vector<std::string> m_trail;
};

// The weights add up to 121, so a cell is edited in 26 of 121 steps. The order matters as much as
// the weights: moving an entry gives the same seed another sequence.
constexpr Sequence::Action Sequence::kActions[] = {
    {26, &Sequence::editCell, true},      {6, &Sequence::interruptEdit, true},
    {8, &Sequence::moveInGrid, true},     {15, &Sequence::typeDefault, false},
    {7, &Sequence::changeDataRadix, false}, {5, &Sequence::changeAddressRadix, false},
    {8, &Sequence::switchTab, false},     {11, &Sequence::goTo, false},
    {3, &Sequence::reset, false},         {6, &Sequence::importFile, false},
    {5, &Sequence::exportFile, false},    {6, &Sequence::selectWords, true},
    {6, &Sequence::copyAndPaste, true},   {5, &Sequence::clearWords, false},
    {4, &Sequence::pasteRefused, true},
};

class RandomUse : public testing::TestWithParam<std::uint64_t> {
protected:
    // Widgets need the application object, so it has to exist before a sequence is built.
    void SetUp() override { application(); }
};

TEST_P(RandomUse, EveryStepShowsAndKeepsWhatTheModelHas)
{
    // The sequence is a temporary that lives until run is done; its destructor then clears the
    // environment for the next seed.
    Sequence(GetParam(), kStepsPerSequence).run();
}

// Three sequences for each shape.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomUse, testing::Range<std::uint64_t>(1, 1 + 3 * std::size(kShapes)),
                         [](const testing::TestParamInfo<std::uint64_t>& seed) {
                             // The seeds run from 1 to 21, three times the seven shapes, and the
                             // name shows which one failed, as in Seed12.
                             return "Seed" + std::to_string(seed.param);
                         });

TEST(RandomUseReplay, Replay)
{
    // Without the variable the test is skipped, so it does no harm in an ordinary run of the
    // suite.
    const char* seed = std::getenv("ZOZIRI_RANDOM_USE_SEED");
    if (!seed)
        GTEST_SKIP() << "set ZOZIRI_RANDOM_USE_SEED to replay a sequence";
    const char* steps = std::getenv("ZOZIRI_RANDOM_USE_STEPS");
    application();
    // A step count of 0 is possible: the dialog is then opened, checked once and ended in the way
    // that belongs to the seed.
    Sequence(std::strtoull(seed, nullptr, 10), steps ? std::atoi(steps) : kStepsPerSequence).run();
}

} // namespace

