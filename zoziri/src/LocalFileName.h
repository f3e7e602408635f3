#pragma once
// File names between Qt's text and the file system's bytes, in the local 8-bit encoding.
// Qt 6 reads a name as UTF-8 and turns bytes that are no UTF-8 into U+FFFD, so that such a
// name cannot go into a QString and come back: a text the user left as it was shown keeps
// the bytes it was shown from.

#include <QString>

#include <string>

namespace ZoziriEditor {

class LocalFileName {
public:
    // The text a name is shown as.
    static QString shown(const std::string& name);
    // The bytes of text, a box's content that was set from shownFrom.
    static std::string fromText(const QString& text, const std::string& shownFrom);
    // The bytes of a path that Qt gives, as a file dialog's choice.
    static std::string fromPath(const QString& path);
};

} // namespace ZoziriEditor
