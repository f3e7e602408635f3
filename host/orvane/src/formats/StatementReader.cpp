#include "StatementReader.h"

#include "TokenText.h"

#include <utility>

namespace OrvaneCascade {

std::string_view StatementReader::pastComments(std::string_view start, std::string_view lineComment, char blockComment)
{
    for (std::size_t pos = 0; pos < start.size();) {
        const char c = start[pos];
        if (blockComment != 0 && c == blockComment) {
            const std::size_t close = start.find(blockComment, pos + 1);
            pos = close == std::string_view::npos ? close : close + 1;
        } else if (start.substr(pos, lineComment.size()) == lineComment) {
            pos = start.find_first_of("\r\n", pos);
        } else if (TokenText::isBlank(c) || c == '\r' || c == '\n') {
            ++pos;
        } else {
            return start.substr(pos);
        }
    }
    return {};
}

void StatementReader::readContent()
{
    ContentFileReader::readContent();
    if (!m_finished)
        refuseUnfinished();
}

bool StatementReader::parseLine(std::string_view line)
{
    if (!std::exchange(m_inLineComment, false))
        takeTokens(line, true);
    return !m_finished;
}

std::size_t StatementReader::takeLineStart(std::string_view start)
{
    return m_inLineComment || m_finished ? start.size() : takeTokens(start, false);
}

} // namespace OrvaneCascade
