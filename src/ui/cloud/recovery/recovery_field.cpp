/*
 * Lays out a caption label above a child widget and takes ownership of the child, for the recovery
 * dialogs' fields.
 */
#include "ui/cloud/recovery/recovery_field.h"

#include "ui/widgets/kit_label.h"

#include <QVBoxLayout>

RecoveryField::RecoveryField(const QString& label, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_label(new KitLabel(label, this))
    , m_child(child)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(4);
    m_label->setPixelSize(12, QFont::DemiBold);
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    // Reparenting makes the field own a child that was created without a parent.
    child->setParent(this);
    column->addWidget(child);
}
