// Coefficient files (COE) for block memories: what the reader takes and refuses, and the
// writer's files read back by a small reader written here from the format's description
// alone, at every width through either port.

#include "ContentFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <random>

namespace ContentFileTest {
namespace {

constexpr auto WRITE = CascadeConverter::WRITE_PORT;
constexpr auto READ = CascadeConverter::READ_PORT;
constexpr auto COE = CascadeConverter::COE;

// The words of a COE as the format describes it: statements "keyword = value;", the rest of
// a line after ';' a comment; the vector's values separated by commas or white space. Only
// radix 16 is taken, as the writer gives, and each value comes back in upper case.
std::vector<std::string> independentlyRead(const std::string& text)
{
    std::string statements;
    bool comment = false;
    for (const char c : text) {
        if (c == '\n')
            comment = false;
        if (!comment)
            statements += c;
        if (c == ';')
            comment = true;
    }
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    for (std::size_t end; (end = statements.find(';', start)) != std::string::npos; start = end + 1) {
        const std::string statement = statements.substr(start, end - start);
        const std::size_t equals = statement.find('=');
        std::string key;
        for (const char c : statement.substr(0, equals))
            if (!std::isspace(static_cast<unsigned char>(c)))
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        values[key] = statement.substr(equals + 1);
    }
    EXPECT_EQ(values["memory_initialization_radix"], "16");
    std::vector<std::string> words;
    std::string word;
    for (const char c : values["memory_initialization_vector"] + ",") {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return words;
}

TEST(CoeWrite, EveryWordOfEitherPortReadsBackIndependentlyAtEveryWidth)
{
    struct Shape {
        std::uint32_t writeDepth, writeWidth, readDepth, readWidth;
    };
    for (const Shape& shape : std::vector<Shape>{{64, 1, 64, 1}, {40, 7, 40, 7}, {64, 8, 16, 32}, {64, 9, 32, 18},
                                                 {20, 33, 20, 33}, {8, 576, 8, 576}}) {
        for (const auto port : {WRITE, READ}) {
            SCOPED_TRACE(std::to_string(shape.writeWidth) + "/" + std::to_string(shape.readWidth) + " port "
                         + std::to_string(port));
            CascadeConverter converter = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            const auto& memory = converter.getMemory(port);
            std::mt19937 random(memory.getDataWidth());
            // Every third word stays unwritten and goes out as the default.
            for (std::uint32_t a = 0; a < memory.getDataDepth(); a += 1 + a % 3 / 2) {
                std::vector<std::uint8_t> bytes((memory.getDataWidth() + 7) / 8);
                for (auto& byte : bytes)
                    byte = static_cast<std::uint8_t>(random());
                setWord(converter, port, a, bytes);
            }
            ScratchDir dir;
            ASSERT_EQ(converter.writeAll({dir.directory(), "out", "coe", COE}, port), CascadeConverter::FILE_SUCCESS);
            const std::string text = readText(dir.path("out.coe"));
            EXPECT_EQ(independentlyRead(text), allWords(converter, port));
            CascadeConverter back = makeConverter(shape.writeDepth, shape.writeWidth, shape.readDepth, shape.readWidth);
            ASSERT_EQ(back.readAll({dir.path("out.coe"), COE}, port), CascadeConverter::FILE_SUCCESS)
                << CascadeConverter::getLastFileStatus().text;
            EXPECT_EQ(allWords(back, port), allWords(converter, port));
        }
    }
}

TEST(CoeWrite, GivesRadix16OneWordALineSeparatedByCommasAndClosedBySemicolon)
{
    CascadeConverter converter = makeConverter(3, 12, 3, 12);
    setWord(converter, WRITE, 0, {0xBC, 0x0A});
    setWord(converter, WRITE, 2, {0x01, 0x00});
    ScratchDir dir;
    ASSERT_EQ(converter.writeAll({dir.directory(), "out", "coe", COE}, WRITE), CascadeConverter::FILE_SUCCESS);
    EXPECT_EQ(readText(dir.path("out.coe")), "memory_initialization_radix=16;\nmemory_initialization_vector=\nABC,\n000,\n001;\n");
}

struct Case {
    const char* name;
    std::string text;
    int status;
    std::uint64_t line;                // of the refusal; 0 for a file taken
    std::string result;                // the message after the file and line, or the words read, blank-separated
    std::uint32_t width = 8;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<Case>& cases()
{
    using C = CascadeConverter;
    static const std::vector<Case> all = {
        {"hexadecimal_separated_by_commas_blanks_and_line_ends_with_comments",
         "; a comment line\nMemory_Initialization_Radix = 16; the radix\nmemory_initialization_vector =\n"
         "a5, 01 2 ,\r\n\t3\n0f;\nrest after the vector: not read\n",
         C::FILE_SUCCESS, 0, "A5 01 02 03 0F"},
        {"binary", "memory_initialization_radix=2;\nmemory_initialization_vector=10100101,1;\n", C::FILE_SUCCESS, 0,
         "A5 01"},
        {"decimal_wider_than_64_bits_is_read_exactly",
         "memory_initialization_radix=10;\nmemory_initialization_vector=1180591620717411303429, 0;\n", C::FILE_SUCCESS, 0,
         "400000000000000005 000000000000000000", 72},
        {"comma_before_the_closing_semicolon", "memory_initialization_radix=16;\nmemory_initialization_vector=1,2,;\n",
         C::FILE_SUCCESS, 0, "01 02"},
        {"vector_before_the_radix", "memory_initialization_vector=1;\n", C::FILE_MALFORMED, 1,
         "memory_initialization_vector comes before memory_initialization_radix"},
        {"radix_that_is_none", "memory_initialization_radix=8;\n", C::FILE_MALFORMED, 1,
         "'8' where the radix 2, 10 or 16 was expected"},
        {"keyword_of_no_memory", "radix=16;\ncoefdata=1;\n", C::FILE_MALFORMED, 1,
         "'radix' where memory_initialization_radix or memory_initialization_vector was expected"},
        {"digit_of_another_radix", "memory_initialization_radix=2;\nmemory_initialization_vector=\n1,\n12;\n",
         C::FILE_MALFORMED, 4, "'12' is no word of radix 2: '2' is not one of its digits"},
        {"two_commas_without_a_word_between", "memory_initialization_radix=16;\nmemory_initialization_vector=1,,2;\n",
         C::FILE_MALFORMED, 2, "a ',' without a word before it"},
        {"word_too_wide", "memory_initialization_radix=10;\nmemory_initialization_vector=255,256;\n", C::FILE_WORD_TOO_WIDE,
         2, "the word '256' at address 1 does not fit the port's 8 bits"},
        {"decimal_far_wider_than_the_port", "memory_initialization_radix=10;\nmemory_initialization_vector=18446744073709551616;\n",
         C::FILE_WORD_TOO_WIDE, 2, "the word '18446744073709551616' at address 0 does not fit the port's 8 bits"},
        {"more_words_than_the_port_holds", "memory_initialization_radix=16;\nmemory_initialization_vector=0 1 2 3 4 5 6 7\n8;\n",
         C::FILE_BEYOND_MEMORY, 3, "the word '8' at address 8 lies beyond the memory of 8 words of 8 bits"},
        {"vector_never_closed", "memory_initialization_radix=16;\nmemory_initialization_vector=0,1\n", C::FILE_MALFORMED, 2,
         "the file ends before the ';' that closes memory_initialization_vector, where a word, ',' or ';' was expected"},
        {"no_vector", "memory_initialization_radix=16;\n", C::FILE_MALFORMED, 1,
         "the file ends before the ';' that closes memory_initialization_vector, where memory_initialization_radix or "
         "memory_initialization_vector was expected"},
        {"negative_word", "memory_initialization_radix=10;\nmemory_initialization_vector=-1;\n", C::FILE_MALFORMED, 2,
         "'-' where a word, ',' or ';' was expected"},
    };
    return all;
}

class CoeFile : public ::testing::TestWithParam<Case> {};

// Read into a memory of 8 words with content: the words the file does not give keep theirs,
// and a refusal leaves all as they were.
TEST_P(CoeFile, IsReadOrRefusedWithItsLine)
{
    const Case& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.write("in.coe", c.text);
    CascadeConverter converter = makeConverter(8, c.width, 8, c.width);
    converter.setDefaultWord(OrvaneUtils::UnlimitedVoid(0xE, c.width), WRITE);
    setWord(converter, WRITE, 7, {0x77});
    std::vector<std::string> expected = allWords(converter, WRITE);
    ASSERT_EQ(converter.readAll({path, COE}, WRITE), c.status) << CascadeConverter::getLastFileStatus().text;
    if (c.status != CascadeConverter::FILE_SUCCESS) {
        EXPECT_EQ(CascadeConverter::getLastFileStatus().text, path + ", line " + std::to_string(c.line) + ": " + c.result);
    } else {
        std::istringstream words(c.result);
        std::copy(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>(), expected.begin());
    }
    EXPECT_EQ(allWords(converter, WRITE), expected);
}

INSTANTIATE_TEST_SUITE_P(Coe, CoeFile, ::testing::ValuesIn(cases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace ContentFileTest
