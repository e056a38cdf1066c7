#pragma once
// What laying out a parsed page will cost, before it is laid out. The layout engine lays each
// table's contents out several times over (for the narrowest and widest widths of its columns,
// then at the width chosen), so every table nested in another multiplies the work inside it:
// 13 tables nested in one another took 10 seconds, and each one more took some three times as long.
#include <litehtml/litehtml.h>

namespace zv {

// The elements laid out, each counted once for every time it is: once, times 3 for every table
// around it (a table within a table cell, or a table part outside its own table, starts another).
// Elements that are not displayed cost nothing. Counted until it passes `limit`.
double layoutCost(const litehtml::element::ptr& root, double limit);

}  // namespace zv
