#pragma once
// Runs the peer programs (objcopy, srec_cat, Icarus Verilog) that check our files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

inline bool commandWorks(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool havePeer(const std::string& program)
{
    return commandWorks("command -v " + program);
}

inline std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

inline void run(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}
