#pragma once
// Help of the host: topics of a help book, shown in the host's help window.

// Shows the topic of the book in the help window (opened, or raised when already open)
// and returns 0; returns 1 when the book holds no such topic, and the window says so.
int WhlpDoHelp(const char* book, int topic);
