// The staff self-service side of the hr area: an employee's own payslips, and the business's noticeboards
// (announcements, the HR document library with its categories, trainings and their enrolments).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::hr {

// The caller's business id (403 for a caller without one).
const std::string& selfServiceBusinessOf(const http::Ctx& ctx);

// Required text at `key`, trimmed: 400 when not text, 422 when blank or longer than max.
std::string requiredText(const nlohmann::json& body, const std::string& key, size_t max);
// Optional text at `key`, trimmed: missing, null or blank read as ""; 400 when not text, 422 when too long.
std::string plainText(const nlohmann::json& body, const std::string& key, size_t max);

void registerMySlips(Registry& reg);        // self_service.cpp: GET /admin/payroll/my-slips
void registerAnnouncements(Registry& reg);  // announcements.cpp: /admin/announcements
void registerHrDocuments(Registry& reg);    // hr_documents.cpp: /admin/hr-documents, /admin/document-categories
void registerTrainings(Registry& reg);      // trainings.cpp: /admin/trainings and enrolments
void seedNoticeboards(SeedContext& s);      // noticeboard_seed.cpp

// All of the above with their seed.
void registerSelfService(Registry& reg);

}  // namespace tolvaro::hr
