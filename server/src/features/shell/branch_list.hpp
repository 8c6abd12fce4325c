// The branch switcher's list of a business, which every page that lists the branches follows.
#pragma once
#include <string>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::shell {

struct ListedBranch {
  std::string id, name, phone, country, businessType, status;
  bool isMain = false;
};

// The main business first, then its other branches oldest first, inactive ones too.
std::vector<ListedBranch> switcherBranches(store::Connection& db, const std::string& businessId);

}  // namespace tolvaro::shell
