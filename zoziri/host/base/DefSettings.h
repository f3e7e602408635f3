#pragma once
// Host settings, looked up by name. Here a setting is the environment variable of that name.

// Copies the value of setting name into buffer (size bytes, terminated) and returns 0.
// Returns 1 when the setting does not exist or is empty and 2 when its value does not fit,
// leaving buffer empty in both cases: a cut value would name the wrong thing. file and line name
// the caller's source place.
int DefGetStrFL(const char* name, char* buffer, int size, const char* file, int line);
