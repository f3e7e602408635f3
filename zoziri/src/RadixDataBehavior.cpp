#include "RadixDataBehavior.h"

#include "KelfaMaskEdit.h"
#include "Win32Functions.h"

#include "NumGeneral.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace ZoziriEditor {

namespace {

// C0 and C1 control characters and DEL: editing commands, never part of a value.
constexpr bool isControlChar(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Only ASCII can be a digit: a wider character must not be narrowed into one.
bool isDigitOf(char32_t c, unsigned short radix)
{
    return c < 0x80 && NumGeneral::validateNumChar(char(c), radix) == 1;
}

void beep()
{
    MessageBeep(MB_ICONEXCLAMATION);
}

} // namespace

RadixDataBehavior::RadixDataBehavior(KelfaMaskEdit* pEdit, std::string maxValueText, unsigned short radix)
    : KelfaBehavior(pEdit), m_maxValueText(std::move(maxValueText)), m_radix(radix)
{
}

RadixDataBehavior::~RadixDataBehavior() = default;

void RadixDataBehavior::setRadix(unsigned short radix)
{
    if (m_radix != radix)
        m_radix = radix;
}

void RadixDataBehavior::setMaxValueText(const std::string& text)
{
    if (m_maxValueText != text)
        m_maxValueText = text;
}

unsigned short RadixDataBehavior::getRadix() const
{
    return m_radix;
}

const std::string& RadixDataBehavior::getMaxValueText() const
{
    return m_maxValueText;
}

CString RadixDataBehavior::_GetCorrectedText() const
{
    CString text = m_pEdit->GetText();
    if (m_maxValueText.empty() || m_radix == 0 || m_typingRule)
        return text;
    bool replaced = false;
    CString digits;
    for (const char32_t c : text.toUcs4()) {
        const bool kept = isDigitOf(c, m_radix) || isSeparator(c);
        replaced = replaced || !kept;
        digits += kept ? QChar(char16_t(c)) : QChar('0');
    }
    if (!m_valueList && exceedsMaximum(digits)) {
        beep();
        return QString::fromStdString(m_maxValueText);
    }
    if (replaced)
        beep();
    return digits;
}

bool RadixDataBehavior::isSeparator(char32_t c) const
{
    return m_valueList && (c == ' ' || c == ',');
}

QStringList RadixDataBehavior::valuesOf(const CString& text) const
{
    return m_valueList ? text.split(QRegularExpression(QStringLiteral("[ ,]")), Qt::SkipEmptyParts) : QStringList{text};
}

bool RadixDataBehavior::admitsWords(const CString& candidate) const
{
    const QStringList values = valuesOf(candidate);
    return std::all_of(values.begin(), values.end(), [this](const QString& value) {
        return m_typingRule(value.toStdString());
    });
}

bool RadixDataBehavior::exceedsMaximum(const CString& text) const
{
    if (m_maxValueText.empty())
        return false;
    const QStringList values = valuesOf(text);
    return std::any_of(values.begin(), values.end(), [this](const QString& value) {
        return NumGeneral::compairNumStrings(value.toStdString(), m_maxValueText, m_radix) == 1;
    });
}

bool RadixDataBehavior::admitsInsertion(const CString& inserted) const
{
    if (m_typingRule) {
        const bool admitted = admitsWords(m_pEdit->textWith(inserted));
        if (!admitted)
            beep();
        return admitted;
    }
    for (const char32_t c : inserted.toUcs4()) {
        if (!isDigitOf(c, m_radix) && !isSeparator(c)) {
            beep();
            return false;
        }
    }
    if (exceedsMaximum(m_pEdit->textWith(inserted))) {
        beep();
        return false;
    }
    return true;
}

void RadixDataBehavior::_OnChar(UINT uChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pEdit->IsReadOnly())
        return;
    if (!isControlChar(uChar) && m_radix != 0) {
        const char32_t c = uChar;
        if (!admitsInsertion(QString::fromUcs4(&c, 1)))
            return;
    }
    if (_ShouldEnter(char(uChar)))
        KelfaBehavior::_OnChar(uChar, nRepCnt, nFlags);
}

LRESULT RadixDataBehavior::_OnPaste(WPARAM wParam, LPARAM lParam)
{
    if (!m_pEdit->IsReadOnly() && m_radix != 0) {
        const CString pasted = m_pEdit->pasteText();
        if (!pasted.isEmpty() && !admitsInsertion(pasted))
            return 0;
    }
    return KelfaBehavior::_OnPaste(wParam, lParam);
}

} // namespace ZoziriEditor
