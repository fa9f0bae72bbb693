/*
 * Builds a column of three icon-and-text lines whose texts are filled in by `setTexts`. The lines
 * use the lock, cloud and eye-off icons in that order, and only the third gets its own object
 * name.
 */
#include "ui/cloud/settings/cloud_privacy_strip.h"

#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Adds one row: a 16 px primary-coloured icon pinned to the top, then a wrapping 13 px label that
// takes the remaining width. Returns the label so its text can be set later.
KitLabel* addLine(QVBoxLayout* column, const QString& icon, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* mark = new KitIcon(icon, 16, parent);
    mark->setRole(ThemeRole::primary);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* text = new KitLabel(parent);
    text->setPixelSize(13);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    column->addLayout(row);
    return text;
}

} // namespace

CloudPrivacyStrip::CloudPrivacyStrip(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cloud-privacy"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The labels stay empty until `setTexts` runs, so the owner must call it after construction
    // and again when the language changes.
    m_device = addLine(column, QStringLiteral("lock"), this);
    m_stored = addLine(column, QStringLiteral("cloud"), this);
    m_metadata = addLine(column, QStringLiteral("eye-off"), this);
    m_metadata->setObjectName(QStringLiteral("cloud-privacy-metadata"));
}

void CloudPrivacyStrip::setTexts(const AppLocalizations& l10n)
{
    m_device->setText(l10n.cloudPrivacyDevice());
    m_stored->setText(l10n.cloudPrivacyStored());
    m_metadata->setText(l10n.cloudPrivacyMetadata());
}
