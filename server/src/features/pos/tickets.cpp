// GET /admin/tickets: the repair tickets of the active branch, newest first, as {data, total}, with
// ?page, ?limit and ?status (an empty value or "all" takes every status). Tickets are documents of the
// collection "tickets" in the engine's storage; until they can be created the list is simply empty.
#include <algorithm>
#include <cstdlib>

#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace pos {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;

constexpr const char* kTicketsCollection = "tickets";

Reply listTickets(Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  const std::string branch = u.branchId.empty() ? u.businessId : u.branchId;
  const http::Paging paging = http::readPaging(ctx, 20, 200);
  std::string status = ctx.query("status");
  if (status == "all") status.clear();

  const std::string where =
      " FROM records WHERE collection = ? AND business_id = ? AND branch_id = ?"
      " AND (? = '' OR json_extract(data, '$.status') = ?)";
  int64_t total = 0;
  {
    auto s = ctx.db.query("SELECT COUNT(*)" + where, kTicketsCollection, u.businessId, branch, status, status);
    if (s.step()) total = s.i64(0);
    while (s.step()) {
    }
  }
  std::string body = "{\"data\":[";
  {
    auto s = ctx.db.query("SELECT json_set(data, '$.id', id, '$.branchId', branch_id, '$.createdAt', created_at,"
                          " '$.updatedAt', updated_at)" +
                              where + " ORDER BY created_at DESC, seq DESC LIMIT ? OFFSET ?",
                          kTicketsCollection, u.businessId, branch, status, status, paging.limit,
                          paging.offset);
    bool first = true;
    while (s.step()) {
      if (!first) body += ',';
      first = false;
      body += s.text(0);
    }
  }
  body += "],\"total\":" + std::to_string(total) + "}";
  return Reply{200, std::move(body)};
}

}  // namespace

}  // namespace pos

void registerTicketList(Registry& reg) {
  reg.route("GET", "/admin/tickets", {http::Access::Business, {"create_tickets"}}, pos::listTickets);
}

}  // namespace tolvaro
