/*
 * Asks Windows Hello, through the WinRT user-consent verifier, whether verification is available
 * and to verify the user. futureOf turns each WinRT async operation into a QFuture, which is then
 * awaited with QCoro. WinRT errors become UserVerificationError whether they arise while starting
 * the operation or when it completes. verify() first looks for a window to own the prompt and
 * fails without one.
 */
#include "platform/win/hello/windows_hello_verification.h"

#include <QFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QWindow>
#include <qcorofuture.h>

#include <windows.h>

#include <UserConsentVerifierInterop.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.Security.Credentials.UI.h>

#include <memory>
#include <string>

namespace {

using winrt::Windows::Foundation::AsyncStatus;
using winrt::Windows::Foundation::IAsyncOperation;
using winrt::Windows::Security::Credentials::UI::UserConsentVerificationResult;
using winrt::Windows::Security::Credentials::UI::UserConsentVerifier;
using winrt::Windows::Security::Credentials::UI::UserConsentVerifierAvailability;

// The WinRT error's message, as UTF-8, becomes the verification error's text.
UserVerificationError failureOf(const winrt::hresult_error& error)
{
    return UserVerificationError(winrt::to_string(error.message()));
}

// The verifier completes on a thread-pool thread; its result is handed over through a future so
// that the awaiting operation resumes on the UI thread where it started.
template <typename T> QFuture<T> futureOf(const IAsyncOperation<T>& operation)
{
    auto promise = std::make_shared<QPromise<T>>();
    // The promise is started before the handler is attached. The handler holds a shared copy, so
    // the promise lives until the operation completes.
    promise->start();
    QFuture<T> future = promise->future();
    operation.Completed([promise](const IAsyncOperation<T>& done, AsyncStatus status) {
        try {
            // Any status other than Completed ends as an error rather than a result. An
            // hresult_error from GetResults becomes UserVerificationError, and anything else is
            // passed on as it is.
            if (status != AsyncStatus::Completed)
                throw UserVerificationError("Windows Hello did not complete");
            promise->addResult(done.GetResults());
        } catch (const winrt::hresult_error& error) {
            promise->setException(std::make_exception_ptr(failureOf(error)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Every path through the handler reaches finish(), so the awaiting coroutine is resumed.
        promise->finish();
    });
    return future;
}

// A desktop application has no core window: the prompt is parented to the window the user is in.
HWND promptOwner()
{
    // The focused window comes first, then the first visible top-level window in Qt's list; with
    // neither, null is returned, which verify() refuses.
    QWindow* window = QGuiApplication::focusWindow();
    if (!window) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow* candidate : windows) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    return window ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

} // namespace

QCoro::Task<bool> WindowsHelloVerification::isAvailable()
{
    QFuture<UserConsentVerifierAvailability> pending;
    try {
        // Only the start of the check can throw here; a later failure reaches the co_await as the
        // future's exception.
        pending = futureOf(UserConsentVerifier::CheckAvailabilityAsync());
    } catch (const winrt::hresult_error& error) {
        throw failureOf(error);
    }
    const UserConsentVerifierAvailability availability = co_await pending;
    co_return availability == UserConsentVerifierAvailability::Available;
}

QCoro::Task<bool> WindowsHelloVerification::verify(QString reason)
{
    const HWND owner = promptOwner();
    if (!owner)
        throw UserVerificationError("No window to show Windows Hello over");
    QFuture<UserConsentVerificationResult> pending;
    try {
        const auto interop = winrt::get_activation_factory<UserConsentVerifier, IUserConsentVerifierInterop>();
        const std::wstring text = reason.toStdWString();
        const winrt::hstring message(text);
        IAsyncOperation<UserConsentVerificationResult> operation { nullptr };
        // check_hresult throws hresult_error when the call fails, and the catch below turns that
        // into UserVerificationError.
        winrt::check_hresult(
            interop->RequestVerificationForWindowAsync(owner, static_cast<HSTRING>(winrt::get_abi(message)),
                winrt::guid_of<IAsyncOperation<UserConsentVerificationResult>>(), winrt::put_abi(operation)));
        pending = futureOf(operation);
    } catch (const winrt::hresult_error& error) {
        throw failureOf(error);
    }
    const UserConsentVerificationResult result = co_await pending;
    co_return result == UserConsentVerificationResult::Verified;
}
