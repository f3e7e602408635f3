// Fills a template with the format texts of liborvane's table: the build makes the man page
// and the bash completion with it, so that they name the formats the program knows.
// Usage: zoziri-format-template IN OUT

#include "FormatTexts.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: zoziri-format-template IN OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    try {
        const std::string filled = ZoziriHost::FormatTexts::fillTemplate(text.str());
        std::ofstream out(argv[2]);
        out << filled;
        out.close();
        if (!out) {
            std::cerr << argv[2] << ": cannot be written\n";
            return 1;
        }
    } catch (const std::invalid_argument& error) {
        std::cerr << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
