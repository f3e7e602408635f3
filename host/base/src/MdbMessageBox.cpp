#include "MdbMessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <iterator>

namespace hostbase {

namespace {

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

constexpr ButtonAnswer kButtonAnswers[] = {
    {QMessageBox::Ok, MdbOK},
    {QMessageBox::Yes, MdbYES},
    {QMessageBox::No, MdbNO},
};

constexpr int kQuestionClass = 2;

int answerOf(QMessageBox::StandardButton button, int fallback)
{
    for (const ButtonAnswer& entry : kButtonAnswers) {
        if (entry.button == button)
            return entry.answer;
    }
    return fallback;
}

QMessageBox::StandardButton buttonOf(int answer, QMessageBox::StandardButton fallback)
{
    for (const ButtonAnswer& entry : kButtonAnswers) {
        if (entry.answer == answer)
            return entry.button;
    }
    return fallback;
}

QString displayText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    while (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    return shown;
}

// The caller's own account of the fault first, where it gave one.
QString detailsOf(const MdbQueryCall& call)
{
    const QString account = QString::fromUtf8(call.reservedText ? call.reservedText : "");
    return (account.isEmpty() ? QString() : account + QStringLiteral("\n\n")) +
           QStringLiteral("Module: %1\nIdentifier: %2\nCode: 0x%3")
        .arg(QString::fromUtf8(call.moduleKey ? call.moduleKey : ""),
             QString::fromUtf8(call.identifier ? call.identifier : ""),
             QStringLiteral("%1").arg(static_cast<unsigned>(call.code), 8, 16, QLatin1Char('0')).toUpper());
}

int reportWithoutWindow(const MdbQueryCall& call)
{
    std::fprintf(stderr, "%s %s (0x%08X): %s\n", call.moduleKey ? call.moduleKey : "",
                 call.identifier ? call.identifier : "", static_cast<unsigned>(call.code),
                 displayText(call.text).toLocal8Bit().constData());
    return call.defaultAnswer;
}

} // namespace

int showQueryBox(const MdbQueryCall& call)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return reportWithoutWindow(call);

    const bool question = call.class1 == kQuestionClass;
    QMessageBox box(call.owner);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(call.text));
    box.setDetailedText(detailsOf(call));
    if (question) {
        box.setWindowTitle(QStringLiteral("Question"));
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttonOf(call.defaultAnswer, QMessageBox::No));
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setWindowTitle(QStringLiteral("Error"));
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.exec();
    const int escapeAnswer = question ? MdbNO : MdbOK;
    return answerOf(box.standardButton(box.clickedButton()), escapeAnswer);
}

} // namespace hostbase
