#pragma once
// The module's texts between the window system's strings and the library's.

#include "CString.h"

#include <string>

namespace ZoziriEditor {

inline std::string toStd(const CString& text)
{
    return text.toStdString();
}

inline CString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace ZoziriEditor
