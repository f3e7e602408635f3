#pragma once
// The window system's text type: window texts, list items and corrected texts are Qt strings.

#include <QString>

using CString = QString;
