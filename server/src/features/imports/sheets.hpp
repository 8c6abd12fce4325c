// Spreadsheet connections: the linked sheet account of a business (through a consent page), the module
// connections ("products", "customers"; one per branch) and their synchronisation.
//
// A sync reads the connection's tab through the SheetProvider, maps each row by the connection's column
// letters, and imports only the rows this connection has not imported before (by SKU, else by the mapped
// values); products run through importProducts, so a SKU or barcode the branch holds is never stored
// twice. Only one sync of a connection runs at a time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/services.hpp"
#include "features/imports/sheet_provider.hpp"
#include "resources/engine.hpp"
#include "store/db.hpp"

namespace tolvaro::imports {

inline constexpr int64_t kSheetSyncEveryMs = 15 * 60 * 1000;

// Synchronises one connection of the business; answers the number of records imported. A row with a cell
// that cannot be read for its field (a price "abc", a barcode in exponent form) is left out and, with
// `problems`, named there ("Row 4: Price \"abc\" is not a number"); it is taken once it is mended. Fails
// (http::fail) with 404 for an unknown connection, 409 when the business has no linked account or the
// connection is being synchronised already, 422 when its spreadsheet or tab is gone.
int syncSheetConnection(store::Connection& db, resources::Engine& engine, const SheetProvider& provider,
                        const std::string& businessId, const std::string& connectionId, int64_t nowMs,
                        std::vector<std::string>* problems = nullptr);

// One run of the server's timer: every module connection last synchronised at least kSheetSyncEveryMs
// ago (or never) is synchronised, one after the other. Answers how many connections were synchronised.
int syncDueSheetConnections(Services& svc, resources::Engine& engine);

}  // namespace tolvaro::imports
