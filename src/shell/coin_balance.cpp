/*
 * Keeps no copy of the balance: each change reads the store, adds with saturation and writes the
 * result back.
 */
#include "shell/coin_balance.h"

#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"

namespace lr {

int coinBalance(int missingAs) { return Prefs::getInt(kCoinsKey, missingAs); }

int changeCoinBalance(std::int64_t delta, int missingAs) {
    const int balance = saturatingAdd(coinBalance(missingAs), delta);
    Prefs::setInt(kCoinsKey, balance);
    return balance;
}

}  // namespace lr
