#pragma once

#include <QString>

#include <exception>

// A failure's own text for an MCP reply or status: what() of a std::exception, else "unknown error".
// Header-only, so that the endpoint suite's sanitised build needs no further source.
inline QString mcpFailureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
