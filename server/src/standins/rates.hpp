// The server's own exchange rates against the US dollar (the sample the rate stand-in answers with).
#pragma once
#include <optional>
#include <string_view>

namespace tolvaro::rates {

// Units of `code` per US dollar; none for a currency the table does not carry.
std::optional<double> perUsd(std::string_view code);

// `amount` in `code` turned into US dollars; none when the currency is unknown.
std::optional<double> toUsd(double amount, std::string_view code);

// US dollars turned into `code`; none when the currency is unknown.
std::optional<double> fromUsd(double usd, std::string_view code);

}  // namespace tolvaro::rates
