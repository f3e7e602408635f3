#pragma once
// The one QApplication of a GUI test process, made on first use.

#include <QApplication>

inline QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "zoziri_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the static destructors crashes at exit.
    static auto* app = new QApplication(argc, argv);
    return *app;
}
