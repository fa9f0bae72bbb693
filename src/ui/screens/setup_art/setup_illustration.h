#pragma once

#include "ui/screens/setup_art/setup_scene.h"

#include <QRectF>
#include <QWidget>

class QSvgRenderer;

// A set-up picture: a full-width box `height` logical pixels high, keyed "setup-art-" + the
// scene's name, with the scene's SVG drawn as large as fits, its aspect ratio kept, centred.
// It is decoration only: it takes no focus and carries no accessible name.
class SetupIllustration : public QWidget {
    Q_OBJECT
public:
    SetupIllustration(SetupScene scene, int height, QWidget* parent = nullptr);

    SetupScene scene() const { return m_scene; }
    // Where the picture is drawn in the box's current size.
    QRectF artRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetupScene m_scene;
    QSvgRenderer* m_renderer;
};
