#pragma once

#include "async/operation_chain.h"
#include "l10n/app_localizations.h"
#include "mcp/mcp_protocol.h"
#include "models/voucher.h"
#include "models/voucher_preset.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppController;
class Registry;
struct AppState;

// "1 day", "7 days", "90 min", "1 hour", "25 hours": whole days first, then whole hours, else minutes.
QString mcpDuration(qint64 minutes);

// The MCP tools through which an assistant works with vouchers. They act only through the
// application controller and state the window uses, so the window follows what they do. Calls of
// every client run one at a time in arrival order; the texts are English whatever the window shows.
//
// The frame (tool list, queue, argument readers, lock, readiness) is in voucher_tools.cpp, the six
// operations in voucher_tool_operations.cpp.
class VoucherTools : public std::enable_shared_from_this<VoucherTools> {
public:
    // allowRevoke tells, at every tool list and every revoke, whether the user allows revoking.
    static std::shared_ptr<VoucherTools> create(QPointer<Registry> registry, std::function<bool()> allowRevoke);

    // A new list at every call; revoke_voucher is in it only while revoking is allowed.
    QList<McpTool> tools();

private:
    VoucherTools(QPointer<Registry> registry, std::function<bool()> allowRevoke);

    // Runs the operation in its turn of the call queue.
    QCoro::Task<McpToolResult> serial(std::function<QCoro::Task<McpToolResult>()> operation);

    // ---- The six operations (voucher_tool_operations.cpp) ----
    QCoro::Task<McpToolResult> status();
    QCoro::Task<McpToolResult> selectProfile(Json arguments);
    QCoro::Task<McpToolResult> selectSite(Json arguments);
    QCoro::Task<McpToolResult> createVouchers(Json arguments);
    QCoro::Task<McpToolResult> listVouchers(Json arguments);
    QCoro::Task<McpToolResult> revokeVoucher(Json arguments);

    // ---- The frame (voucher_tools.cpp) ----
    // Fail with std::runtime_error once the registry is gone or disposed.
    std::shared_ptr<AppController> app() const;
    QCoro::Task<std::optional<McpToolResult>> lockedResult();
    QCoro::Task<std::optional<McpToolResult>> ready(bool needSite);
    // The state's error in English, cleared from the window; none without one.
    std::optional<QString> takeError();
    QCoro::Task<QList<VoucherPreset>> presets();

    static std::optional<qint64> readInt(const Json& arguments, const char* key, qint64 min, qint64 max);
    static std::optional<QString> readString(const Json& arguments, const char* key, bool required = false);
    static McpToolResult refusal(const QString& text) { return McpToolResult { text, std::nullopt, true }; }
    static Json voucherJson(const Voucher& voucher, const QDateTime& now);
    static Json idAndName(const QString& id, const QString& name);

    // The first item whose id is the trimmed query, else whose trimmed name equals it ignoring case.
    template <typename T, typename Id, typename Name>
    static std::optional<T> match(const QList<T>& items, const QString& query, Id id, Name name)
    {
        const QString wanted = query.trimmed();
        for (const T& item : items) {
            if (id(item) == wanted)
                return item;
        }
        const QString lowered = wanted.toLower();
        for (const T& item : items) {
            if (name(item).trimmed().toLower() == lowered)
                return item;
        }
        return std::nullopt;
    }

    QPointer<Registry> m_registry;
    std::function<bool()> m_allowRevoke;
    AppLocalizations m_english;
    OperationChain m_chain;
};
