// A business's project clients: the records, the client of each project, the client invoices and the
// client's portal sign-in.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::projects {

inline constexpr const char* kClientRole = "project-client";
// The record counter that numbers a business's client invoices ("CI-0001").
inline constexpr const char* kClientInvoiceCounter = "project_client_invoices";

// Sets each project row's `projectClient` to {id, name} of the client its `projectClientId` names (null
// when it names none of the business's clients), reading every named client in one query. `rows` is a
// list of project objects.
void joinClients(store::Connection& db, const std::string& businessId, nlohmann::json& rows);

// The project body's projectClientId: "" or null clears it (none); anything else must name a client of
// the business, 422 otherwise.
std::optional<std::string> checkedClientId(store::Connection& db, const std::string& businessId,
                                           const nlohmann::json& value);

// The client of the business, or 404 "Client not found".
nlohmann::json requireClient(store::Connection& db, const std::string& businessId, const std::string& id);

// The client's invoices, newest first, each with its instalments (read in one query) and its proof link
// (only an upload of the business).
nlohmann::json clientInvoices(http::Ctx& ctx, const std::string& businessId, const std::string& clientId);

// Sets an invoice's status from what is paid and a waiting payment proof: "Paid" when amountPaid >= total,
// else "Partially Paid" when above 0, else "Payment Submitted" while a proof waits, else "Sent" once sent to
// the client, else "Draft".
void settleInvoiceStatus(store::Connection& db, const std::string& businessId, const std::string& invoiceId,
                         int64_t nowMs);

void registerClients(Registry& reg);         // clients.cpp: /admin/project-clients and their portal sign-in
void registerClientInvoices(Registry& reg);  // client_invoices.cpp: a client's invoices, payments, summary
void seedClients(SeedContext& s);            // clients_seed.cpp: the demo studio's clients and invoices

}  // namespace tolvaro::projects
