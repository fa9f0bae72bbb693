#pragma once

#include <stdexcept>
#include <string>

// The failure kinds that readers and codecs report, told apart by type. Messages name
// the field or rule that failed and never quote the offending input, which may be secret.

// Text or bytes that do not have the expected form (bad base64, not JSON, a bad envelope).
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong JSON type where a reader requires a particular one.
class TypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument that no caller should pass (a key of the wrong length).
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
