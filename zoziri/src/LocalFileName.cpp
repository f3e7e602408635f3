#include "LocalFileName.h"

#include <QFile>

namespace ZoziriEditor {

QString LocalFileName::shown(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string LocalFileName::fromText(const QString& text, const std::string& shownFrom)
{
    return text == shown(shownFrom) ? shownFrom : fromPath(text);
}

std::string LocalFileName::fromPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace ZoziriEditor
