#pragma once
// The coin balance, saved as "Coins". Every grant and every payment goes through
// changeCoinBalance, so the balance is written in one place and can never wrap: a sum
// past the int range stays at its end, and a negative balance is legal.
#include <cstdint>

namespace lr {

/// The saved key of the coin balance.
inline constexpr const char* kCoinsKey = "Coins";

/// The balance now; a store without the key reads as missingAs.
int coinBalance(int missingAs = 0);

/// Adds delta (negative to pay) to the balance, read as coinBalance(missingAs), pinned to
/// the int range; saves and returns the new balance. The run's own grants read a missing
/// balance as 1, every other writer as 0.
int changeCoinBalance(std::int64_t delta, int missingAs = 0);

}  // namespace lr
