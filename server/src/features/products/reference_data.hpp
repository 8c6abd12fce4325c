// Reference data of the products area: the lists that products, sales and repair tickets pick from.
// Records live in the resource engine's storage under these collection names, scoped to the business
// (every branch sees the same lists).
#pragma once

namespace tolvaro::products {

inline constexpr const char* kCategories = "categories";               // name, description, parentId
inline constexpr const char* kTaxes = "taxes";                         // name, percentage, isActive
inline constexpr const char* kMiscCharges = "misc_charges";            // name, amount, type, isActive, description
inline constexpr const char* kManufacturers = "manufacturers";         // name, email, phone, address
inline constexpr const char* kDevices = "devices";                     // manufacturerId, name, model, deviceType
inline constexpr const char* kDeviceConditions = "device_conditions";  // name, description
inline constexpr const char* kSuppliers = "suppliers";                 // name, email, phone, address, notes

}  // namespace tolvaro::products
