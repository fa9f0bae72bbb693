#pragma once

#include <string_view>

// Fixed ASCII labels that bind every derived key, associated-data context and keyed-hash
// message to its use. Every device of a profile must use exactly these texts: changing one
// makes data written by earlier releases unreadable. Their lengths are part of the format.
namespace cloudlabels {

// Put by CloudCrypto in front of every derivation purpose, associated-data context and
// keyed-UUID message; never in front of a plain hash.
inline constexpr std::string_view protocolPrefix = "tessevo-sync/";

// Derivation purposes (after the protocol prefix).
inline constexpr std::string_view configurationPurpose = "config-key";
inline constexpr std::string_view journalPurpose = "journal-key";
inline constexpr std::string_view grantNotePurpose = "grant-note";
inline constexpr std::string_view shareClaimPurpose = "share-claim";
inline constexpr std::string_view shareKeyPurpose = "share-key";
inline constexpr std::string_view recoveryWrapPurpose = "owner-recovery-wrap";
inline constexpr std::string_view recoveryAuthPurpose = "owner-recovery-auth";

// First elements of associated-data contexts and keyed-hash messages.
inline constexpr std::string_view configurationWord = "config";
inline constexpr std::string_view eventWord = "journal-event";
inline constexpr std::string_view grantNoteWord = grantNotePurpose;
inline constexpr std::string_view shareWord = "share";
inline constexpr std::string_view recoveryWord = "owner-recovery";
inline constexpr std::string_view recoverySaltWord = "owner-recovery-salt";

static_assert(protocolPrefix.size() == 13 && protocolPrefix.back() == '/');
static_assert(configurationPurpose.size() == 10);
static_assert(journalPurpose.size() == 11);
static_assert(grantNotePurpose.size() == 10);
static_assert(shareClaimPurpose.size() == 11);
static_assert(shareKeyPurpose.size() == 9);
static_assert(recoveryWrapPurpose.size() == 19);
static_assert(recoveryAuthPurpose.size() == 19);
static_assert(configurationWord.size() == 6);
static_assert(eventWord.size() == 13);
static_assert(grantNoteWord.size() == 10);
static_assert(shareWord.size() == 5);
static_assert(recoveryWord.size() == 14);
static_assert(recoverySaltWord.size() == 19);

} // namespace cloudlabels
