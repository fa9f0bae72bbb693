#pragma once

#include "ui/widgets/kit_card.h"

#include <QCoroTask>

#include <memory>

class KitButton;
class KitLabel;
class McpController;
class McpStatusLine;
class SwitchRow;
class UiContext;

// The settings card of the local MCP server: switches it on and off, shows where it runs or why
// it could not start, copies client configurations and the token, makes a new token and opens the
// setup guide. It stores nothing; whether the token shows in full lasts as long as the card.
class McpSettingsCard : public KitCard {
    Q_OBJECT
public:
    explicit McpSettingsCard(UiContext& context, QWidget* parent = nullptr);

private:
    void sync();
    // Puts a text that holds the token on the clipboard and says so.
    void copy(const QString& text);
    void showSaveFailed();

    QCoro::Task<void> switchServer(bool enabled);
    QCoro::Task<void> switchAllowRevoke(bool allowRevoke);
    QCoro::Task<void> makeNewToken();
    QCoro::Task<void> retryServer();
    // Awaits a settings change; false when it failed, which the card has then reported.
    QCoro::Task<bool> saved(QCoro::Task<void> change);

    UiContext& m_context;
    std::shared_ptr<McpController> m_controller;
    bool m_tokenShown = false;

    SwitchRow* m_header = nullptr;
    QWidget* m_details = nullptr;
    McpStatusLine* m_status = nullptr;
    KitButton* m_retry = nullptr;
    KitLabel* m_tokenLabel = nullptr;
    KitLabel* m_token = nullptr;
    KitButton* m_tokenVisibility = nullptr;
    KitButton* m_copyClaudeCode = nullptr;
    KitButton* m_copyClaudeDesktop = nullptr;
    KitButton* m_copyOther = nullptr;
    KitButton* m_copyToken = nullptr;
    KitButton* m_newToken = nullptr;
    SwitchRow* m_allowRevoke = nullptr;
    KitLabel* m_lockNote = nullptr;
    KitButton* m_guide = nullptr;
};
