#pragma once

#include "models/errors.h"

// A voucher proxy document outside its strict form. The message is one of the readers' fixed
// English texts; it never quotes the document.
class ProxyFormatError : public FormatException {
public:
    using FormatException::FormatException;
};
