#pragma once
// The attributes of one cell or of a whole column. Only attributes that are set take part
// when one style changes another.

#include "GXDefs.h"

#include <QtCore/qnamespace.h>

#include <optional>
#include <string>

inline constexpr char kQuietTextDescriptionProperty[] = "quietTextDescription";

class CGXStyle {
public:
    CGXStyle& SetValue(const std::string& value);
    const std::string& GetValue() const;
    bool GetIncludeValue() const { return m_value.has_value(); }
    // FALSE takes the value out, so that another style's value shows through.
    CGXStyle& SetIncludeValue(BOOL include);

    CGXStyle& SetEnabled(BOOL enabled);
    BOOL GetEnabled() const { return m_enabled.value_or(TRUE); }
    bool GetIncludeEnabled() const { return m_enabled.has_value(); }

    // Characters the cell editor takes at most; 0 sets no limit.
    CGXStyle& SetMaxLength(WORD maxLength);
    WORD GetMaxLength() const { return m_maxLength.value_or(0); }
    bool GetIncludeMaxLength() const { return m_maxLength.has_value(); }

    // DT_LEFT, DT_CENTER or DT_RIGHT.
    CGXStyle& SetHorizontalAlignment(UINT alignment);
    UINT GetHorizontalAlignment() const { return m_horizontalAlignment.value_or(DT_LEFT); }
    bool GetIncludeHorizontalAlignment() const { return m_horizontalAlignment.has_value(); }
    // The horizontal alignment as Qt writes it.
    Qt::Alignment GetAlignmentFlags() const;

    // The id a cell editor was registered under; 0 for the grid's standard editor.
    CGXStyle& SetControl(WORD controlId);
    WORD GetControl() const { return m_control.value_or(0); }
    bool GetIncludeControl() const { return m_control.has_value(); }

    // Quiet text is drawn in a shade of the text colour that still reads: a value the cell
    // only follows.
    // A screen reader hears it described by the grid's property of this name, where it has one.
    CGXStyle& SetQuietText(BOOL quiet);
    BOOL GetQuietText() const { return m_quietText.value_or(FALSE); }
    bool GetIncludeQuietText() const { return m_quietText.has_value(); }

    void ChangeStyle(const CGXStyle& source, GXModifyType modifyType);
    void Free() { *this = CGXStyle(); }

private:
    std::optional<std::string> m_value;
    std::optional<BOOL> m_enabled;
    std::optional<WORD> m_maxLength;
    std::optional<UINT> m_horizontalAlignment;
    std::optional<WORD> m_control;
    std::optional<BOOL> m_quietText;
};
