// The affiliate program: affiliates bring businesses and earn a share of their subscription payments.
//   admin.cpp    /super-admin/affiliate/*: applications, affiliates, payout requests (the super-admin only)
//   portal.cpp   /affiliate/*: the affiliate's businesses, ledger, payouts and profile (role "affiliate")
//   billing.cpp  /billing/payments: the billing provider's paid-notices, which accrue the commissions
//   seed.cpp     the demo affiliate
// Money is kept in integer cents and answered as dollars. A commission is payment × rate, half up to the
// cent; the balance is the commissions tied to no pending or paid payout.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "features/registry.hpp"

namespace tolvaro::affiliate {

// payment × rate (rate in hundredths of a percent: 1000 = 10 %), rounded half up to the cent.
int64_t commissionCents(int64_t paymentCents, int64_t rateBp);

// Dollars of a cent amount, as a number with two decimals.
double dollars(int64_t cents);

// Attributes a newly signed-up business to the active affiliate whose referral code is refCode (any
// case); any other code attributes nothing. Runs in the caller's transaction.
void attributeSignup(store::Connection& db, const std::string& businessId, const std::string& refCode,
                     const std::string& at);

// Balance and paid-out sums of an affiliate, in cents.
int64_t balanceCents(store::Connection& db, const std::string& affiliateId);
int64_t paidOutCents(store::Connection& db, const std::string& affiliateId);

// Records a paid subscription payment and its commission when the business is attributed and the payment
// came after the attribution; 409 for a repeated reference. Answers the payment's id.
std::string recordPayment(store::Connection& db, const std::string& businessId, int64_t amountCents,
                          const std::string& reference, const std::string& paidAt, int64_t nowMs);

// A fresh referral code: 8 characters of A-Z and 0-9, unused.
std::string newReferralCode(store::Connection& db);

void registerAdmin(Registry& reg);
void registerPortal(Registry& reg);
void registerBilling(Registry& reg);
void registerSeed(Registry& reg);

}  // namespace tolvaro::affiliate
