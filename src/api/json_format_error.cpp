#include "api/json_format_error.h"

JsonFormatError::JsonFormatError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}
