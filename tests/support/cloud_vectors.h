#pragma once

// The cloud profile that the cloud suites share: a configuration sealed outside this code base (root
// key 00..1f, owner token 20..3f, revision 1 of this id, nonce 00..17), the profile it holds, and the
// readers of what a test sent to the fake service.

#include "models/profile.h"
#include "support/fake_cloud_service.h"

#include <QStringList>

namespace testsupport {

inline const QString vectorKey = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8");
inline const QString vectorToken = QStringLiteral("ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8");
inline const QString vectorId = QStringLiteral("0b7c6f52-2f3e-4c1a-9d4e-5a6b7c8d9e0f");
inline const char* const vectorCiphertext
    = "vCxVWRFqTQsRTvZjI0JfzQkpf54XxfVsOoew5jGbNkCCqEmucR4NXTOdnnVHF3918QBR82ujvu0rScbY1XzfHlLC8GReJiwHWh5i8mseuOXfwjr"
      "nwTy2MsL0uS0BrQrYJHkXBAwGj6KmN1zOMfE5pK1xjUlpjMOQ_qgxC5sM7CrUNHNjSHu1HLtx2RN8DVSZRORti1-tcwUptxM4IsZf6UVtkyRa"
      "Rr-HbXNpy1hQ_T3MdaiALhd3HWMZUDU1zCZAtO7W34BzZ89SQaBgA7-DP7dtpg";

// An envelope of that ciphertext with the vectors' nonce.
inline Json vectorEnvelope(const char* ciphertext = vectorCiphertext)
{
    return Json { { "version", 1 }, { "algorithm", "xchacha20poly1305" },
        { "nonce", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX" }, { "ciphertext", ciphertext } };
}

// The profile the vector configuration holds, as its owner keeps it (local id "p1").
inline Profile cafe()
{
    SavedController controller;
    controller.id = QStringLiteral("https://10.0.0.1/proxy/network/integration/v1");
    controller.name = QStringLiteral("Main");
    controller.host = QStringLiteral("10.0.0.1");
    controller.apiKey = QStringLiteral("k");
    Profile profile;
    profile.id = QStringLiteral("p1");
    profile.name = QStringLiteral("Cafe");
    profile.controllers = { controller };
    return profile;
}

// "METHOD /path" of every request the fake received, in order.
inline QStringList sentRoutes(const FakeCloudService& service)
{
    QStringList result;
    for (const auto& request : service.server().requests())
        result.append(QString::fromLatin1(request.method + ' ' + request.path()));
    return result;
}

// The body of the request at that index, and its keys in the order sent.
inline Json sentBody(const FakeCloudService& service, qsizetype index)
{
    const QByteArray bytes = service.server().requests().at(index).body;
    return Json::parse(bytes.cbegin(), bytes.cend());
}

inline QStringList keysOf(const Json& object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

} // namespace testsupport
