/*
 * Checks one page of the proxy's shared journal against the request that fetched it and keeps each
 * event object whole. parse first checks the envelope and then checks each item: its sequence must
 * rise, and checkEvent checks the event's shape. Finally, the cursor must equal the last sequence.
 * Any failure throws through fail.
 */
#include "models/proxy_journal_page.h"

#include "models/proxy_read.h"

using namespace proxyRead;

namespace {

bool isTextValue(const Json* value)
{
    return value && value->is_string();
}

// "id", "action" and "at" must be strings, so a missing or null value fails. "code" may be
// missing, null or a string, but a number fails.
void checkEvent(const Json& event)
{
    const auto code = event.find("code");
    const bool codeFits = code == event.end() || code->is_null() || code->is_string();
    if (!isTextValue(valueOf(event, "id")) || !isTextValue(valueOf(event, "action"))
        || !isTextValue(valueOf(event, "at")) || !codeFits)
        fail("Invalid proxy journal event");
}

} // namespace

ProxyJournalPage ProxyJournalPage::parse(
    const Json& value, const QString& profileUuid, qint64 after, const QString& scope)
{
    const Json* items = valueOf(value, "items");
    const std::optional<qint64> cursor = integer(valueOf(value, "cursor"));
    // The encryption, scope and profileUuid must equal the requested values exactly, and a page
    // may hold at most 100 items.
    if (!value.is_object() || !isText(valueOf(value, "encryption"), "none")
        || !isText(valueOf(value, "scope"), json::toStd(scope))
        || !isText(valueOf(value, "profileUuid"), json::toStd(profileUuid)) || !items || !items->is_array()
        || items->size() > std::size_t(maxItems) || !cursor)
        fail("Invalid proxy journal");

    ProxyJournalPage page;
    // Sequences must rise strictly, starting above after. For example, with after 10, the
    // sequences 11 and 14 pass and the cursor must be 14; a second 14, or a 10, fails.
    qint64 last = after;
    for (const Json& item : *items) {
        const std::optional<qint64> sequence = integer(valueOf(item, "sequence"));
        const Json* event = valueOf(item, "event");
        if (!item.is_object() || !sequence || *sequence <= last || !event || !event->is_object())
            fail("Invalid proxy journal entry");
        checkEvent(*event);
        page.items.append(*event);
        last = *sequence;
    }
    // On an empty page, last is still after, so the cursor must equal the requested start.
    if (*cursor != last)
        fail("Invalid proxy journal cursor");
    page.cursor = last;
    return page;
}
