#include "TypingRuleValidator.h"

#include <utility>

namespace ZoziriEditor {

TypingRuleValidator::TypingRuleValidator(Rule rule, QObject* parent) : QValidator(parent), m_rule(std::move(rule)) {}

QValidator::State TypingRuleValidator::validate(QString& input, int&) const
{
    return m_rule(input.toStdString()) ? Acceptable : Invalid;
}

} // namespace ZoziriEditor
