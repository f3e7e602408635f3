// The host's message service: formatting with argument sets, the answering hook, and the
// message box a user answers.

#include "MdbMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<MdbArgument>;

int makeSet(int slotCount, const Args& values)
{
    const int set = MdbArgSetInit(slotCount);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&values[i]))
            MdbArgSetString(set, static_cast<int>(i), text->c_str());
        else if (const int* value = std::get_if<int>(&values[i]))
            MdbArgSetInteger(set, static_cast<int>(i), *value);
    }
    return set;
}

int query(HWND owner, int set, const char* identifier, int class1, const char* text, int code, int defaultAnswer)
{
    return MdbQuery(owner, set, nullptr, "zoziri", identifier, class1, class1 == 2 ? 205 : 203, text, code,
                    defaultAnswer, 0, 0, 0, "");
}

// Answers every query and keeps a copy of what it saw.
class Recorder {
public:
    Recorder()
    {
        MdbSetQueryHandler([this](const MdbQueryCall& call) {
            calls.push_back(call);
            return answer;
        });
    }
    ~Recorder() { MdbSetQueryHandler({}); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    int answer = MdbOK;
    std::vector<MdbQueryCall> calls;
};

struct FormatCase {
    const char* name;
    const char* format;
    int slotCount;
    Args filled;
    const char* expected;
};

TEST(MdbMessageServiceTest, FormatsPlaceholdersInOrderWithArgumentsAsValues)
{
    const FormatCase cases[] = {
        {"texts and integers in order", "%s \"%s\" is not between %d and %d.\n", 4,
         Args{std::string("Data write width"), std::string("999"), 1, 576},
         "Data write width \"999\" is not between 1 and 576.\n"},
        {"placeholders inside an argument stay literal", "Given %s is invalid (%d).\n", 2,
         Args{std::string("50%s of %d%%"), -7}, "Given 50%s of %d%% is invalid (-7).\n"},
        {"a doubled percent sign is one", "100%% of %s", 1, Args{std::string("x")}, "100% of x"},
        {"an unfilled slot is empty", "%s|%s|", 2, Args{std::string("a")}, "a||"},
        {"a placeholder without a slot stays", "%s and %s", 1, Args{std::string("a")}, "a and %s"},
        {"other directives stay", "%x %5d 7%", 0, Args{}, "%x %5d 7%"},
        {"an integer placeholder shows a text slot as given", "%d files", 1, Args{std::string("many")},
         "many files"},
        {"no text at all", nullptr, 0, Args{}, ""},
    };
    Recorder recorder;
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.calls.clear();
        query(nullptr, makeSet(c.slotCount, c.filled), "ID", 1, c.format, 1, MdbOK);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(recorder.calls[0].text, c.expected);
    }
}

TEST(MdbMessageServiceTest, ArgumentSetsHaveTheirSlotsAndAreTakenOverByTheQuery)
{
    Recorder recorder;
    const int set = MdbArgSetInit(2);
    const int other = MdbArgSetInit(-3);
    EXPECT_NE(set, 0);
    EXPECT_NE(set, other);
    EXPECT_EQ(MdbArgSetString(set, 0, "first"), 0);
    EXPECT_EQ(MdbArgSetInteger(set, 1, 5), 0);
    EXPECT_EQ(MdbArgSetString(set, 2, "beyond"), 1);
    EXPECT_EQ(MdbArgSetInteger(set, -1, 5), 1);
    EXPECT_EQ(MdbArgSetString(other, 0, "none"), 1);
    EXPECT_EQ(MdbArgSetString(set, 0, nullptr), 0);

    query(nullptr, set, "ID", 1, "%s%d", 1, MdbOK);
    query(nullptr, set, "ID", 1, "%s%d", 1, MdbOK);
    query(nullptr, other, "ID", 1, "", 1, MdbOK);
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].arguments, (Args{std::string(), 5}));
    EXPECT_TRUE(recorder.calls[1].arguments.empty()) << "a set lives for one query only";
    EXPECT_TRUE(recorder.calls[2].arguments.empty());
    EXPECT_EQ(MdbArgSetInteger(set, 1, 6), 1);
}

TEST(MdbMessageServiceTest, HandlerReceivesAllFourteenArgumentsAndItsAnswerIsReturned)
{
    int ownerObject = 0;
    const char moduleObject = 0;
    const HWND owner = reinterpret_cast<HWND>(&ownerObject);  // passed on, never used as a widget
    std::optional<MdbQueryCall> seen;
    MdbSetQueryHandler([&](const MdbQueryCall& call) {
        seen = call;
        return MdbCONTINUE;
    });
    const int set = makeSet(1, Args{std::string("v")});
    const char* key = "key";
    const char* identifier = "IDENT";
    const char* text = "t %s";
    const char* tail = "tail";
    EXPECT_EQ(MdbQuery(owner, set, &moduleObject, key, identifier, 2, 205, text, 0x0514000F, MdbNO, 1, 2, 3, tail),
              MdbCONTINUE);
    MdbSetQueryHandler({});

    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->owner, owner);
    EXPECT_EQ(seen->argSet, set);
    EXPECT_EQ(seen->module, &moduleObject);
    EXPECT_EQ(seen->moduleKey, key);
    EXPECT_EQ(seen->identifier, identifier);
    EXPECT_EQ(seen->class1, 2);
    EXPECT_EQ(seen->class2, 205);
    EXPECT_EQ(seen->defaultText, text);
    EXPECT_EQ(seen->code, 0x0514000F);
    EXPECT_EQ(seen->defaultAnswer, MdbNO);
    EXPECT_EQ(seen->reserved1, 1);
    EXPECT_EQ(seen->reserved2, 2);
    EXPECT_EQ(seen->reserved3, 3);
    EXPECT_EQ(seen->reservedText, tail);
    EXPECT_EQ(seen->arguments, (Args{std::string("v")}));
    EXPECT_EQ(seen->text, "t v");
}

TEST(MdbMessageServiceTest, InstallingAHandlerReturnsTheOneItReplaces)
{
    MdbSetQueryHandler([](const MdbQueryCall&) { return MdbSKIP; });
    const MdbQueryHandler previous = MdbSetQueryHandler([](const MdbQueryCall&) { return MdbABORT; });
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous(MdbQueryCall{}), MdbSKIP);
    EXPECT_EQ(query(nullptr, MdbArgSetInit(0), "ID", 1, "", 1, MdbOK), MdbABORT);
    MdbSetQueryHandler({});
}

// Runs action on the message box as soon as it is shown.
void onNextMessageBox(std::function<void(QMessageBox*)> action)
{
    auto* poll = new QTimer(&testApplication());
    ++expectedMessageBoxes();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        --expectedMessageBoxes();
        action(box);
    });
    poll->start(0);
}

enum class Act { ClickOk, ClickYes, ClickNo, PressReturn, PressEscape };

struct BoxCase {
    const char* name;
    int class1;
    int defaultAnswer;
    Act act;
    int expected;
};

TEST(MdbMessageBoxTest, AnswersAsTheUserAnswers)
{
    testApplication();
    const BoxCase cases[] = {
        {"error, OK clicked", 1, MdbOK, Act::ClickOk, MdbOK},
        {"error, Return", 1, MdbOK, Act::PressReturn, MdbOK},
        {"error, Escape", 1, MdbOK, Act::PressEscape, MdbOK},
        {"question, Yes clicked", 2, MdbNO, Act::ClickYes, MdbYES},
        {"question, No clicked", 2, MdbNO, Act::ClickNo, MdbNO},
        {"question, Return takes the default No", 2, MdbNO, Act::PressReturn, MdbNO},
        {"question, Return takes the default Yes", 2, MdbYES, Act::PressReturn, MdbYES},
        {"question, Escape says No", 2, MdbYES, Act::PressEscape, MdbNO},
    };
    QWidget owner;
    owner.show();
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QWidget* parent = nullptr;
        onNextMessageBox([&](QMessageBox* box) {
            buttons = box->standardButtons();
            defaultButton = box->standardButton(box->defaultButton());
            parent = box->parentWidget();
            switch (c.act) {
            case Act::ClickOk:
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
                break;
            case Act::ClickYes:
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
                break;
            case Act::ClickNo:
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                break;
            case Act::PressReturn:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Act::PressEscape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            }
        });
        EXPECT_EQ(query(&owner, MdbArgSetInit(0), "ID", c.class1, "Text\n", 1, c.defaultAnswer), c.expected);
        EXPECT_EQ(parent, &owner);
        if (c.class1 == 2) {
            EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(defaultButton, c.defaultAnswer == MdbYES ? QMessageBox::Yes : QMessageBox::No);
        } else {
            EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            EXPECT_EQ(defaultButton, QMessageBox::Ok);
        }
    }
}

TEST(MdbMessageBoxTest, ShowsTheTextAsPlainTextAndIdentifiesTheMessageInItsDetails)
{
    testApplication();
    QString text;
    QString details;
    Qt::TextFormat format = Qt::AutoText;
    onNextMessageBox([&](QMessageBox* box) {
        text = box->text();
        details = box->detailedText();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    const int set = makeSet(4, Args{std::string("<b>Label</b>"), std::string("50%s"), 1, 576});
    EXPECT_EQ(MdbQuery(nullptr, set, nullptr, "zoziri", "BAD_RANGE", 1, 203, "%s \"%s\" is not between %d and %d.\n",
                       0x05140004, MdbOK, 0, 0, 0, ""),
              MdbOK);
    EXPECT_EQ(text.toStdString(), "<b>Label</b> \"50%s\" is not between 1 and 576.");
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(details.contains("zoziri")) << details.toStdString();
    EXPECT_TRUE(details.contains("BAD_RANGE")) << details.toStdString();
    EXPECT_TRUE(details.contains("0x05140004")) << details.toStdString();
}

} // namespace
