#pragma once
// The pieces of bench_actions: an action's name and its best time, and the
// voucher window's actions (their own file: the voucher and invoice lines
// name their columns alike).

#include <functional>
#include <vector>

namespace bench {

struct Action {
    const char *name;
    double seconds = 0;
    // Of which the record counts it shows ("Total Records", the find list's
    // number of bills), each an exact count over the year's documents of
    // its kind, timed on their own in the same year.
    double counted = 0;
};

// The best of `runs` timings of `work`, each after `before` (not timed).
double Best(int runs, const std::function<void()> &before, const std::function<void()> &work);

// The voucher window opened, a receipt line's bill tab opened (F5), a bill
// picked and the settlement confirmed, the voucher saved; the best of
// `runs`. The bank (BENCHBANK), the customer (its code L<id>) and the
// customer's pending bill are the year's.
std::vector<Action> Voucher_Actions(int runs, int customer, const char *billKey);

} // namespace bench
