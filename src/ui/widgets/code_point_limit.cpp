#include "ui/widgets/code_point_limit.h"

CodePointLimit::CodePointLimit(int limit, QObject* parent)
    : QValidator(parent)
    , m_limit(limit)
{
}

QValidator::State CodePointLimit::validate(QString& input, int&) const
{
    // toUcs4 counts a surrogate pair as one code point.
    return QStringView(input).toUcs4().size() > m_limit ? Invalid : Acceptable;
}
