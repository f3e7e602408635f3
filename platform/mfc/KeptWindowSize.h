#pragma once
// The size a resizable dialog's window had when it last ended, and whether it was maximised,
// kept in the application's own settings (QSettings, which Qt places by the application's
// organisation and name: ~/.config/ORGANISATION/APPLICATION.conf), as an extension module's
// dialog keeps its place in the program's profile. An application that names no organisation
// has said nowhere for its settings to go: its sizes last for the process's life only.

#include <QSize>

#include <optional>

namespace mfc {
struct DialogTemplate;
}

struct KeptWindowSize {
    QSize size;  // the window's size when not maximised
    bool maximised = false;

    // What is kept for the template's dialogs, or nothing when nothing sound is (no value, a
    // broken one, a size of nothing). The settings name the template by its id and its
    // module's file, so that two modules' dialogs of one id keep their own sizes.
    static std::optional<KeptWindowSize> read(const mfc::DialogTemplate& dialog);
    void write(const mfc::DialogTemplate& dialog) const;

    // The same, no larger than room (a size kept on a larger screen fits this one) and no
    // smaller than smallest.
    KeptWindowSize fittedTo(QSize room, QSize smallest) const;

    bool operator==(const KeptWindowSize&) const = default;
};
