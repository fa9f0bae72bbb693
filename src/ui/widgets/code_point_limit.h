#pragma once

#include <QValidator>

// Refuses an edit that would leave a field with more than `limit` characters, counted as code
// points. QLineEdit::setMaxLength counts UTF-16 units and cuts a pair in half at the limit,
// which is written to UTF-8 as "?"; this refuses the keystroke or the paste whole instead.
class CodePointLimit : public QValidator {
    Q_OBJECT
public:
    explicit CodePointLimit(int limit, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

private:
    int m_limit;
};
