#include "CGXStyle.h"

namespace {

template <typename T>
void changeAttribute(std::optional<T>& target, const std::optional<T>& source, GXModifyType modifyType)
{
    switch (modifyType) {
    case gxCopy:
        target = source;
        break;
    case gxOverride:
        if (source)
            target = source;
        break;
    case gxApplyNew:
        if (source && !target)
            target = source;
        break;
    case gxExclude:
        if (source)
            target.reset();
        break;
    }
}

} // namespace

CGXStyle& CGXStyle::SetValue(const std::string& value)
{
    m_value = value;
    return *this;
}

CGXStyle& CGXStyle::SetIncludeValue(BOOL include)
{
    if (!include)
        m_value.reset();
    else if (!m_value)
        m_value.emplace();
    return *this;
}

const std::string& CGXStyle::GetValue() const
{
    static const std::string empty;
    return m_value ? *m_value : empty;
}

CGXStyle& CGXStyle::SetEnabled(BOOL enabled)
{
    m_enabled = enabled ? TRUE : FALSE;
    return *this;
}

CGXStyle& CGXStyle::SetMaxLength(WORD maxLength)
{
    m_maxLength = maxLength;
    return *this;
}

CGXStyle& CGXStyle::SetHorizontalAlignment(UINT alignment)
{
    m_horizontalAlignment = alignment;
    return *this;
}

CGXStyle& CGXStyle::SetControl(WORD controlId)
{
    m_control = controlId;
    return *this;
}

CGXStyle& CGXStyle::SetQuietText(BOOL quiet)
{
    m_quietText = quiet ? TRUE : FALSE;
    return *this;
}

Qt::Alignment CGXStyle::GetAlignmentFlags() const
{
    const UINT alignment = GetHorizontalAlignment();
    if (alignment & DT_RIGHT)
        return Qt::AlignRight;
    if (alignment & DT_CENTER)
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void CGXStyle::ChangeStyle(const CGXStyle& source, GXModifyType modifyType)
{
    changeAttribute(m_value, source.m_value, modifyType);
    changeAttribute(m_enabled, source.m_enabled, modifyType);
    changeAttribute(m_maxLength, source.m_maxLength, modifyType);
    changeAttribute(m_horizontalAlignment, source.m_horizontalAlignment, modifyType);
    changeAttribute(m_control, source.m_control, modifyType);
    changeAttribute(m_quietText, source.m_quietText, modifyType);
}
