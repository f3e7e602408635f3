#pragma once
// Drives a modal dialog from inside its own loop.

#include "CDialog.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// What DoModal returns when the steps left the dialog open.
inline constexpr int kLeftOpen = 99;

// Runs steps inside the dialog's modal loop, once its window is active, then ends the dialog
// if the steps left it open. Returns DoModal's result.
inline INT_PTR runModal(CDialog& dialog, const std::function<void()>& steps)
{
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        steps();
        if (dialog.isVisible())
            dialog.EndDialog(kLeftOpen);
    });
    return dialog.DoModal();
}
