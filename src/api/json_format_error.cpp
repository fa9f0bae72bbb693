/*
 * Builds the format error, keeping the message as UTF-8 text for what().
 */
#include "api/json_format_error.h"

JsonFormatError::JsonFormatError(const QString& message)
    : FormatException(message.toStdString())
{
}
