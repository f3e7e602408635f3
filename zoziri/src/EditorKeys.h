#pragma once
// Keys that had no meaning in the editor: Ctrl+G goes to the go-to edit, Ctrl+Tab and Ctrl+Page
// Down or Up show the other port's view, F10 opens the menu bar's first menu, as other editors
// open it.

#include <functional>

class QWidget;

namespace ZoziriEditor {

class EditorKeys {
public:
    // The keys work anywhere in dialog, for as long as it lives.
    static void install(QWidget& dialog, const std::function<void()>& goTo, const std::function<void()>& otherPort);

private:
    static void openMenuBar(QWidget& dialog);
};

} // namespace ZoziriEditor
