#pragma once
// The character filter of a data value edit: only digits of the radix, and no keystroke or
// paste that would make the value larger than the maximum. A refused one beeps and changes
// nothing. Radix 0 restricts nothing; a read-only edit takes no character at all.

#include "KelfaBehavior.h"

#include <QStringList>

#include <functional>
#include <string>

namespace ZoziriEditor {

class RadixDataBehavior : public KelfaBehavior {
public:
    RadixDataBehavior(KelfaMaskEdit* pEdit, std::string maxValueText, unsigned short radix);
    ~RadixDataBehavior() override;

    void setRadix(unsigned short radix);
    // A list of values: blanks and commas go in between them, and each value is held to the
    // maximum on its own.
    void setValueList(bool list) { m_valueList = list; }
    // Whether a value may stand in the edit while it is typed.
    using TypingRule = std::function<bool(const std::string& value)>;
    // A field whose words are judged when they are stored (fill, find): typing and pasting
    // follow the rule instead (a word codec's, with its radix prefix; no value held to the
    // maximum), and nothing is corrected.
    void setTypingRule(TypingRule rule) { m_typingRule = std::move(rule); }
    void setMaxValueText(const std::string& text);
    unsigned short getRadix() const;
    const std::string& getMaxValueText() const;

    // Every character outside the radix becomes "0"; a value above the maximum becomes the
    // maximum. Either correction beeps once.
    CString _GetCorrectedText() const override;
    void _OnChar(UINT uChar, UINT nRepCnt, UINT nFlags) override;
    // A paste is judged as typing is: the whole pasted text in place of the selection.
    LRESULT _OnPaste(WPARAM wParam, LPARAM lParam) override;

private:
    // Whether inserted, standing in place of the selection, leaves a text the edit accepts;
    // beeps when it does not.
    bool admitsInsertion(const CString& inserted) const;
    bool isSeparator(char32_t c) const;
    // The values of the text that lie above the maximum.
    bool exceedsMaximum(const CString& text) const;
    // The text's values, split at the separators of a list.
    QStringList valuesOf(const CString& text) const;
    bool admitsWords(const CString& candidate) const;

    std::string m_maxValueText;
    unsigned short m_radix;
    bool m_valueList = false;
    TypingRule m_typingRule;
};

} // namespace ZoziriEditor
