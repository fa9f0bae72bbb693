#pragma once

#include "models/saved_controller.h"

#include <QList>
#include <QScrollArea>

#include <optional>

class ConnectedCard;
class ControllerTile;
class KitButton;
class KitLabel;
class ProfileTile;
class QVBoxLayout;
class UiContext;

// The home screen's profiles and controllers tab, one scrolling column: the connection in use
// with the disconnect button, the profiles (the selected one with its controllers and the add
// button under it), and the buttons that set up and import a profile. It follows the state and
// keeps nothing of its own; rows are kept by id across state changes, so hover and focus stay.
class ControllersTab : public QScrollArea {
    Q_OBJECT
public:
    explicit ControllersTab(UiContext& context, QWidget* parent = nullptr);

    ConnectedCard* connectedCard() const { return m_card; }

private:
    void sync();
    void syncProfiles();
    void syncControllers(const QString& profileId, const QList<SavedController>& controllers,
        const std::optional<QString>& activeId, bool connecting);

    UiContext& m_context;
    ConnectedCard* m_card;
    KitLabel* m_heading;
    QWidget* m_rowsBox;
    QVBoxLayout* m_rows;
    QList<ProfileTile*> m_profileTiles;
    QWidget* m_controllersBox;
    QVBoxLayout* m_controllerRows;
    KitLabel* m_empty;
    QList<ControllerTile*> m_controllerTiles;
    KitButton* m_addController;
    KitButton* m_addProfile;
    KitButton* m_import;
};
