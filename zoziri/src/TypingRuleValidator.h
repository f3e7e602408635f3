#pragma once
// A line edit's typing rule as Qt's validator: a text the rule refuses is invalid, any other
// acceptable. The edit refuses, with the beep, what would leave an invalid text.

#include <QValidator>

#include <functional>
#include <string>

namespace ZoziriEditor {

class TypingRuleValidator : public QValidator {
public:
    using Rule = std::function<bool(const std::string& text)>;

    TypingRuleValidator(Rule rule, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    Rule m_rule;
};

} // namespace ZoziriEditor
