#pragma once

#include "api/certificate_pin.h"
#include "api/discovery.h"
#include "api/unifi_client.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// A new client for one host and API key with the given pin (none: nothing pinned) and a connection
// of its own. The caller owns it and must close it.
using ClientFactory
    = std::function<std::shared_ptr<UnifiClient>(QString host, QString apiKey, std::shared_ptr<CertificatePin> pin)>;

// LAN discovery; without a time-out the routine's own default applies.
using DiscoverFn = std::function<QCoro::Task<QList<Discovered>>(std::optional<std::chrono::milliseconds> timeout)>;

// The product's factory: UnifiClient over its own Qt transport.
ClientFactory defaultClientFactory();
// The product's discovery: a new Discovery on the limited broadcast address.
DiscoverFn defaultDiscoverFn();
