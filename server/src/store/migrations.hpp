// Schema migrations, applied in order at start-up, each inside a transaction, each exactly once.
#pragma once
#include <string>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::store {

struct Migration {
  int version;       // strictly increasing
  std::string name;  // short, for the log
  std::string sql;
};

// Every migration of the server (see migrations.cpp).
const std::vector<Migration>& allMigrations();

// Applies the migrations not yet recorded in schema_migrations; returns how many ran.
int migrate(Connection& c, const std::vector<Migration>& list);

}  // namespace tolvaro::store
