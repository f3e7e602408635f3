#include "RadixDataBehavior.h"

#include "KelfaMaskEdit.h"
#include "Win32Functions.h"

#include "NumGeneral.h"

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
    if (m_maxValueText.empty() || m_radix == 0)
        return text;
    bool replaced = false;
    CString digits;
    for (const char32_t c : text.toUcs4()) {
        const bool digit = isDigitOf(c, m_radix);
        replaced = replaced || !digit;
        digits += digit ? QChar(char16_t(c)) : QChar('0');
    }
    if (NumGeneral::compairNumStrings(digits.toStdString(), m_maxValueText, m_radix) == 1) {
        beep();
        return QString::fromStdString(m_maxValueText);
    }
    if (replaced)
        beep();
    return digits;
}

bool RadixDataBehavior::admitsInsertion(const CString& inserted) const
{
    for (const char32_t c : inserted.toUcs4()) {
        if (!isDigitOf(c, m_radix)) {
            beep();
            return false;
        }
    }
    int start = 0;
    int end = 0;
    m_pEdit->GetSel(start, end);
    const CString text = m_pEdit->GetText();
    const CString candidate = text.left(start) + inserted + text.mid(end);
    if (!m_maxValueText.empty() &&
        NumGeneral::compairNumStrings(candidate.toStdString(), m_maxValueText, m_radix) == 1) {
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
