#include "KeptWindowSize.h"

#include "ResourceChain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <map>

namespace {

const QString kSize = QStringLiteral("/size");
const QString kMaximised = QStringLiteral("/maximised");

bool hasSettingsPlace()
{
    return !QCoreApplication::organizationName().isEmpty();
}

// "libzoziri/dialog102": the module's file name up to its first dot.
QString keyOf(const mfc::DialogTemplate& dialog)
{
    return QFileInfo(QString::fromStdString(mfc::moduleFileOf(&dialog))).baseName() + QStringLiteral("/dialog")
        + QString::number(dialog.id);
}

std::map<QString, KeptWindowSize>& processSizes()
{
    static std::map<QString, KeptWindowSize> sizes;
    return sizes;
}

} // namespace

std::optional<KeptWindowSize> KeptWindowSize::read(const mfc::DialogTemplate& dialog)
{
    const QString key = keyOf(dialog);
    if (!hasSettingsPlace()) {
        const auto kept = processSizes().find(key);
        return kept != processSizes().end() ? std::optional(kept->second) : std::nullopt;
    }
    const QSettings settings;
    const QVariant size = settings.value(key + kSize);
    const QVariant maximised = settings.value(key + kMaximised, false);
    // Read back from a file, a value is whatever the file holds: only a size and a truth value
    // that read as such are taken.
    if (size.toSize().isEmpty())
        return std::nullopt;
    const QString state = maximised.toString();
    if (state != QLatin1String("true") && state != QLatin1String("false"))
        return std::nullopt;
    return KeptWindowSize{size.toSize(), maximised.toBool()};
}

void KeptWindowSize::write(const mfc::DialogTemplate& dialog) const
{
    const QString key = keyOf(dialog);
    if (!hasSettingsPlace()) {
        processSizes()[key] = *this;
        return;
    }
    QSettings settings;
    settings.setValue(key + kSize, size);
    settings.setValue(key + kMaximised, maximised);
}

KeptWindowSize KeptWindowSize::fittedTo(QSize room, QSize smallest) const
{
    return KeptWindowSize{size.boundedTo(room).expandedTo(smallest), maximised};
}
