/*
 * Turns on styled-background painting so the frame's style sheet fill and border are drawn.
 */
#include "ui/widgets/kit_card.h"

KitCard::KitCard(QWidget* parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}
