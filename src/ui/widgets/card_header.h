#pragma once

class KitCard;
class KitLabel;
class QVBoxLayout;

// The top of a form's card: the card laid out as a column with 20 px margins, its title line
// (20 px semibold) and a muted, wrapping subtitle, then 12 px before what the caller adds.
struct CardHeader {
    QVBoxLayout* column;
    KitLabel* title;
    KitLabel* subtitle;
};

CardHeader addCardHeader(KitCard* card);
