#pragma once

#include <QHash>
#include <QList>
#include <QNetworkReply>

// The replies an HTTP client has in flight, each with the abort reason that lives in its call's
// coroutine frame, so that closing the client can fail every waiting call with its own reason.
// Reason is an enum with the values none and closed.
template <typename Reason> class InFlightReplies {
public:
    void add(QNetworkReply* reply, Reason* reason) { m_replies.insert(reply, reason); }
    void remove(QNetworkReply* reply) { m_replies.remove(reply); }

    // Every waiting call that has no reason of its own yet fails as closed.
    void markClosed()
    {
        for (Reason* reason : std::as_const(m_replies)) {
            if (*reason == Reason::none)
                *reason = Reason::closed;
        }
    }

    void abortAll()
    {
        // Aborting resumes the waiting call at once and it leaves the table: look each one up again.
        const QList<QNetworkReply*> replies = m_replies.keys();
        for (QNetworkReply* reply : replies) {
            if (m_replies.contains(reply))
                reply->abort();
        }
    }

private:
    QHash<QNetworkReply*, Reason*> m_replies;
};
