#pragma once

#include <QString>

// Capitals by the language-independent Unicode mapping, with the Greek capitals with tonos
// written without it (headings in Greek carry no accents); every other letter keeps its marks.
QString uppercase(const QString& text);
