/*
 * Reads and writes the saved label templates as one JSON array under LabelTemplateStore::key.
 * Loading parses the stored text through parseSecretJson, then checks each element with
 * templateFrom. An element needs numeric width and height within LabelTemplate's limits, a
 * non-blank string name and an object layout, and any failure throws FormatError from invalid().
 * Saving turns every template into JSON with toJson and writes the dumped array in one write. The
 * free coroutines take the store by shared pointer, so they hold it even after the
 * LabelTemplateStore is gone.
 */
#include "storage/label_template_store.h"

#include "storage/secret_json.h"
#include "storage/store_errors.h"

#include <cmath>

namespace {

// Every rejection throws the same fixed message, which names neither the member nor the stored
// value.
[[noreturn]] void invalid()
{
    throw FormatError(QStringLiteral("Invalid label template"));
}

// A JSON number, whole or real; a number written as text is not one.
double realMember(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        invalid();
    return it->get<double>();
}

// Bounds are inclusive and values that are not finite fail; e.g. a width of 29.9 fails against
// minWidth 30, while 30 and 150 pass.
bool within(double value, double min, double max)
{
    return std::isfinite(value) && value >= min && value <= max;
}

LabelTemplate templateFrom(const Json& element)
{
    if (!element.is_object())
        invalid();
    const double width = realMember(element, "width");
    const double height = realMember(element, "height");
    const auto name = element.find("name");
    if (name == element.end() || !name->is_string())
        invalid();
    LabelTemplate result;
    result.name = json::fromStd(name->get_ref<const std::string&>());
    result.width = width;
    result.height = height;
    // The name is tested only after trimming, so "  " fails while " Shelf " passes and is kept
    // untrimmed.
    if (!within(width, LabelTemplate::minWidth, LabelTemplate::maxWidth)
        || !within(height, LabelTemplate::minHeight, LabelTemplate::maxHeight) || result.name.trimmed().isEmpty())
        invalid();
    const auto layout = element.find("layout");
    if (layout == element.end() || !layout->is_object())
        invalid();
    result.layout = VoucherLabelLayout::fromJson(*layout);
    return result;
}

QCoro::Task<QList<LabelTemplate>> loadFrom(std::shared_ptr<KeyValueStore> store)
{
    const std::optional<QString> text = co_await store->read(LabelTemplateStore::key);
    // No stored value is an empty list, not an error.
    if (!text)
        co_return {};
    const Json stored = parseSecretJson(*text, QStringLiteral("\"%1\"").arg(LabelTemplateStore::key));
    if (!stored.is_array())
        invalid();
    QList<LabelTemplate> templates;
    // The array's size is a std::size_t and is cast to Qt's qsizetype for reserve.
    templates.reserve(qsizetype(stored.size()));
    for (const Json& element : stored)
        templates.append(templateFrom(element));
    co_return templates;
}

QCoro::Task<> saveTo(std::shared_ptr<KeyValueStore> store, QString text)
{
    co_await store->write(LabelTemplateStore::key, text);
}

} // namespace

Json LabelTemplate::toJson() const
{
    return Json {
        { "name", json::toStd(name) },
        { "width", width },
        { "height", height },
        { "layout", layout.toJson() },
    };
}

LabelTemplateStore::LabelTemplateStore(std::shared_ptr<KeyValueStore> store)
    : m_store(std::move(store))
{
}

QCoro::Task<QList<LabelTemplate>> LabelTemplateStore::load()
{
    // The work holds its own reference to the key-value store, so it may outlive this object.
    return loadFrom(m_store);
}

QCoro::Task<> LabelTemplateStore::save(QList<LabelTemplate> templates)
{
    Json list = Json::array();
    for (const LabelTemplate& item : templates)
        list.push_back(item.toJson());
    return saveTo(m_store, json::dump(list));
}
