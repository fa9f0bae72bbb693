#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport {

// The poppler and zbar command-line tools, run by absolute path on a PDF written to a temporary
// file. Each call gives none when its tool is not installed (the suite then skips).
class PdfTools {
public:
    explicit PdfTools(const QByteArray& pdf);
    ~PdfTools();

    static bool available();

    // pdfinfo's "Key: value" lines.
    std::optional<QString> info(const QString& key) const;
    int pages() const;
    // pdffonts' font names, without the subset prefix, with "emb" yes/no.
    QStringList fonts() const;
    bool anyFontEmbedded() const;
    // pdftotext -layout of the whole document or one page.
    QString text(int page = 0) const;
    // The symbols zbar decodes in a crop of a page (points from the top-left), rendered at dpi.
    QStringList decodeQr(int page, const QRectF& cropPt, int dpi = 200) const;
    // One page rendered on white as PNG bytes.
    QByteArray png(int page, int dpi = 100) const;

private:
    QString m_path;
};

} // namespace testsupport
