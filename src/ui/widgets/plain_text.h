#pragma once

#include <QString>

class QWidget;

// Outside text (names from profiles and share codes, host names, SSIDs, server messages) and
// catalogue texts reach the same widgets, so every text is shown as it is: labels are plain
// text, button captions escape the mnemonic "&", and tooltips never read markup.

// The caption for QAbstractButton::setText: "&" doubled so that it shows once.
QString buttonCaption(const QString& text);
// The tooltip for QWidget::setToolTip that shows exactly `text`: text that Qt would read as
// markup is HTML-escaped into a rich-text paragraph, any other text is left as it is.
QString plainToolTip(const QString& text);
// Sets the tooltip through plainToolTip.
void setPlainToolTip(QWidget* widget, const QString& text);
// Names a button that shows an icon alone: the tooltip a pointer finds and the name a screen
// reader says, both the text of the action it runs.
void nameIconButton(QWidget* button, const QString& text);
// Sets a dynamic property used by the style sheet and restyles the widget when it changed.
void setStyleProperty(QWidget* widget, const char* name, const QString& value);
