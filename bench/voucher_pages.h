#pragma once

#include <QByteArray>
#include <QList>

// What a busy hotspot's controller answers for its voucher list: pages of the integration API's
// listing, every field the controller sends, in a shuffled creation order so that sorting works.
namespace bench {

// count vouchers in pages of pageSize, each page a complete reply body.
QList<QByteArray> voucherPages(int count, int pageSize);
// The sites listing of a controller with the one site the pages belong to.
QByteArray sitesBody();

} // namespace bench
