#pragma once

#include <QWidget>

class KitLabel;

// A labelled certificate fingerprint. A tap on the fingerprint copies it exactly (the empty
// text when none is known), without a notice.
class FingerprintView : public QWidget {
    Q_OBJECT
public:
    // `none` is shown in place of an empty fingerprint.
    FingerprintView(const QString& label, const QString& fingerprint, const QString& none, QWidget* parent = nullptr);

    KitLabel* label() const { return m_label; }
    KitLabel* value() const { return m_value; }
    const QString& fingerprint() const { return m_fingerprint; }

private:
    QString m_fingerprint;
    KitLabel* m_label;
    KitLabel* m_value;
};
