#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// One flat namespace of text values under text keys. Callers encode every value
// as text themselves ("true"/"false", decimal numbers, JSON); an absent key and a
// deleted key are the same thing.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // The text stored under the key, or none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores the text, replacing any earlier value.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removes the key; removing an absent key is no error.
    virtual QCoro::Task<> remove(QString key) = 0;
};
