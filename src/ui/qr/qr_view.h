#pragma once

#include <QColor>
#include <QWidget>

#include <qrcodegen.hpp>

#include <optional>

// A QR code of a text, drawn square and centred inside the widget's margin. The text is encoded
// when it is set; a text too long for any QR code shows no code (painting never fails).
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(QWidget* parent = nullptr);

    void setData(const QString& data);
    QString data() const { return m_data; }
    // Whether the data fitted into a code.
    bool hasCode() const { return m_code.has_value(); }

    void setColor(const QColor& color);
    // White behind the code and its margin, for codes shown on dark surfaces; none by default.
    void setWhiteBackground(bool white);
    void setMargin(int margin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_data;
    std::optional<qrcodegen::QrCode> m_code;
    QColor m_color = Qt::black;
    bool m_whiteBackground = false;
    int m_margin = 0;
};
