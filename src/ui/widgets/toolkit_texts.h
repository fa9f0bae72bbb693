#pragma once

#include <QString>

// The few texts that belong to the toolkit rather than to the message catalogue. Each is read
// when it is shown, so a toolkit translation installed later applies to the next sync.
class ToolkitTexts {
public:
    // The tooltip of a dialog's close control. Qt has no such text, so it stays English.
    QString dismiss() const;
    // The tooltip of the settings' back control: Qt's own translation where one is loaded.
    QString close() const;
};
