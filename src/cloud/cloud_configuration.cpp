/*
 * Builds the three parts of a configuration envelope: the sealing key derived from the binding,
 * the context naming a profile and revision, and the plaintext object that is sealed.
 */
#include "cloud/cloud_configuration.h"

#include "cloud/cloud_crypto.h"
#include "cloud/cloud_labels.h"

namespace {

// The explicit size means a label view needs no terminating null, and each byte maps to one
// Latin-1 character.
QString label(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString configurationKey(const CloudProfileBinding& binding)
{
    return CloudCrypto::derive(binding.key, binding.id, label(cloudlabels::configurationPurpose));
}

QString configurationContext(const QString& id, qint64 revision)
{
    return label(cloudlabels::configurationWord) + u'/' + id + u'/' + QString::number(revision);
}

Json configurationPlaintext(const Json& payload, const Json& settings)
{
    Json plaintext = Json::object();
    plaintext["schema"] = 1;
    plaintext["profile"] = payload;
    plaintext["settings"] = settings;
    plaintext["read_only"] = true;
    return plaintext;
}
