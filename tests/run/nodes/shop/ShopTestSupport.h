/*
 * Builds a save-data product record from a position, a product ID and an optional discount.
 */
#pragma once
// A drawn rack slot for the shop's tests.

#include <string>

#include "save/records/BattleParameter.h"

namespace Zelt::App::Run::Shop::Testing {

inline Save::Parameter::DrawnShopData::DrawnProductData DrawnSlot(int position, std::string product,
                                                                  float discount = 0.0f) {
    Save::Parameter::DrawnShopData::DrawnProductData d;
    d.SetPositionIndex(position);
    d.SetProductID(std::move(product));
    // A rate of zero or below skips both setters, leaving the record's own discount defaults.
    if (discount > 0.0f) {
        d.SetIsDiscount(true);
        d.SetDiscountRate(discount);
    }
    return d;
}

}  // namespace Zelt::App::Run::Shop::Testing
