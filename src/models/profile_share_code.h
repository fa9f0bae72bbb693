#pragma once

#include "models/json_read.h"
#include "models/profile.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

// A profile handed to another device as one "kivora://profile?..." text. The code carries API
// keys and WiFi passwords in the clear, because the receiving device must use them: the code
// and these records are secrets. None of them has a debug text, and none may be logged.

struct SharedWifi {
    QString ssid; // "s"
    QString password; // "p"

    Json toJson() const;
    // None when the SSID (trimmed) or the password is missing or empty.
    static std::optional<SharedWifi> fromJson(const Json& object);

    friend bool operator==(const SharedWifi&, const SharedWifi&) = default;
};

struct SharedController {
    QString name; // "n"
    QString host; // "h"
    QString apiKey; // "k"
    std::optional<QString> fingerprint; // "f"
    bool viaProxy = false; // "p": the number 1
    QList<SharedWifi> wifi; // "w"

    static SharedController of(const SavedController& controller, const QList<SharedWifi>& wifi);

    Json toJson() const;
    // None when the name, host or key (trimmed) is missing or empty.
    static std::optional<SharedController> fromJson(const Json& object);

    // The WiFi lists are not compared.
    friend bool operator==(const SharedController& a, const SharedController& b)
    {
        return a.name == b.name && a.host == b.host && a.apiKey == b.apiKey && a.fingerprint == b.fingerprint
            && a.viaProxy == b.viaProxy;
    }
};

size_t qHash(const SharedController& controller, size_t seed = 0) noexcept;

enum class ProfileShareProblem { notAShareCode, unsupportedVersion, incomplete };

QString profileShareProblemName(ProfileShareProblem problem);

class ProfileShareException : public std::exception {
public:
    explicit ProfileShareException(ProfileShareProblem problem);

    ProfileShareProblem problem() const { return m_problem; }
    // "ProfileShareException(" + problem name + ")"
    QString toString() const;
    const char* what() const noexcept override { return m_text.constData(); }

private:
    ProfileShareProblem m_problem;
    QByteArray m_text;
};

struct ProfileShare {
    QString name;
    QList<SharedController> controllers;

    // wifiByController: controller id -> the networks that may be shared for it.
    static ProfileShare of(const Profile& profile, const QHash<QString, QList<SharedWifi>>& wifiByController);

    // The version-2 code: kivora://profile?v=2&n=<name>&c=<payload>.
    QString encode() const;
    // Throws ProfileShareException; problems are checked in the order of the enumeration.
    // The hosts are not checked here: the importer passes each one through
    // isValidControllerAddress before a key is sent anywhere.
    static ProfileShare parse(const QString& text);

    friend bool operator==(const ProfileShare&, const ProfileShare&) = default;
};

size_t qHash(const ProfileShare& share, size_t seed = 0) noexcept;
