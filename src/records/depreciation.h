#pragma once
// The open year's depreciation schedule in the Depreciation table: one row
// per ledger marked for depreciation. The final accounts charge its total
// and the depreciation report prints it; both rebuild it through here.
//
// Additions are the ledger's lines in bank and cash payments, deletions its
// lines in bank and cash receipts. The opening balance, the first half-year's
// additions and the deletions bear the full yearly rate; additions of the
// second half (held fewer than 180 days) bear half of it. Nothing is rounded.

void Build_Depreciation();
