// The one list of feature areas. Add a line for a new area (declared in registry.hpp).
#include "features/registry.hpp"

namespace tolvaro {

void registerFeatures(Registry& reg) {
  registerAuth(reg);  // /user/*, acting as a business, the local Firebase token exchange
  registerReferenceData(reg);  // /admin/categories, taxes, misc-charges, manufacturers, device-conditions, suppliers
  registerCatalogue(reg);  // /admin/products (after the reference data its seed refers to)
  registerSettings(reg);  // /admin/settings: the business settings record
  registerCustomers(reg);  // /admin/customers, their import and the figures sales keep
  registerCheckout(reg);  // /admin/pos/checkout: sales orders, stock, customer figures
  registerImportBatches(reg);  // /admin/import-batches
  registerShell(reg);  // /admin/branches, /admin/feedback(/status), /public/apk
  registerNotifications(reg);  // /notifications of each user
}

}  // namespace tolvaro
