#pragma once

#include <QString>

#include <array>

// Which vouchers the list keeps, judged at the time the list is worked out.
enum class VoucherFilter { all, active, expired };

inline constexpr std::array<VoucherFilter, 3> allVoucherFilters { VoucherFilter::all, VoucherFilter::active,
    VoucherFilter::expired };

// "all", "active" or "expired": the end of the filter button's key.
QString voucherFilterName(VoucherFilter filter);
