#pragma once

// The product's full name as the about card shows it and the support mail's subject gives it;
// the same in every language.
inline constexpr char kProductLine[] = "Tessevo for UniFi";
