// Leads of a business (leads.cpp): prospects followed through the pipeline until they become customers
// or are lost. A business holding "manage_re_properties" (an agency) also keeps each lead's interest and
// budget, and has the stage "Viewing Scheduled".
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/registry.hpp"

namespace tolvaro::realestate {

inline const char* const kLeadCounter = "re_leads";
inline constexpr const char* kManageLeads = "manage_re_leads";
inline constexpr size_t kMaxImportRows = 5000;

inline const std::vector<std::string> kLeadSources = {"Walk-in", "Website", "Referral", "Phone",
                                                      "Social Media", "Portal", "Other"};

// The stages in pipeline order; outside agencies without "Viewing Scheduled".
const std::vector<std::string>& leadStages(bool agency);

// Whether the business holds "manage_re_properties".
bool isAgency(store::Connection& db, const std::string& businessId);

// A lead's own fields; empty optionals are stored as NULL.
struct LeadFields {
  std::string name;
  std::optional<std::string> phone, email;
  std::string source = "Walk-in";
  std::optional<std::string> interestType;  // agencies only ("buy" or "rent")
  std::optional<double> budgetMin, budgetMax;
  std::optional<std::string> assignedAgentId;
  std::optional<std::string> notes;
};

// Stores a lead with the business's next reference ("LD-00001") and stage "New"; returns its id. Call
// inside a transaction.
std::string insertLead(store::Connection& db, const std::string& businessId, const LeadFields& l, int64_t nowMs);

// The lead as answered (Lead, with assignedAgent {id, fullName}); nullopt when the business has none
// with the id.
std::optional<nlohmann::json> findLead(store::Connection& db, const std::string& businessId, const std::string& id);

// Makes the lead a customer of the business (main branch; notes "Lead {reference}") and marks it
// "Converted" with the customer's id; answers {lead, customer}. 404 for an unknown lead, 409 for one
// converted before. Call inside a transaction.
nlohmann::json convertLead(store::Connection& db, resources::Engine& engine, const std::string& businessId,
                           const std::string& leadId, int64_t nowMs);

// /admin/real-estate/leads and its import, conversion, e-mail and dashboard.
void registerLeads(Registry& reg);
// The demo agency's and the demo outreach business's leads (leads_seed.cpp); runs after the agency's agent
// is seeded.
void seedLeads(SeedContext& s);

}  // namespace tolvaro::realestate
