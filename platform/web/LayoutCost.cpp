/*
 * Estimates the work of laying out a page by walking its element tree with a stack of its own,
 * each entry carrying the weight its element adds to the sum. A child that starts a table weighs
 * three times its parent, and other children weigh the same as it. The walk ends once the sum
 * passes the limit, so a result above the limit is only a lower bound.
 */
#include "platform/web/LayoutCost.h"

#include <utility>
#include <vector>

namespace zv {
namespace {

bool isTablePart(litehtml::style_display d) {
    switch (d) {
        case litehtml::display_table:
        case litehtml::display_inline_table:
        case litehtml::display_table_row_group:
        case litehtml::display_table_header_group:
        case litehtml::display_table_footer_group:
        case litehtml::display_table_row:
        case litehtml::display_table_cell: return true;
        default: return false;
    }
}

bool isRowGroup(litehtml::style_display d) {
    return d == litehtml::display_table_row_group || d == litehtml::display_table_header_group ||
           d == litehtml::display_table_footer_group;
}

// Whether a table part `child` belongs to the table its parent is part of (rather than a table of its own).
bool continuesTable(litehtml::style_display parent, litehtml::style_display child) {
    if (parent == litehtml::display_table || parent == litehtml::display_inline_table)
        return isRowGroup(child) || child == litehtml::display_table_row || child == litehtml::display_table_cell;
    if (isRowGroup(parent)) return child == litehtml::display_table_row || child == litehtml::display_table_cell;
    if (parent == litehtml::display_table_row) return child == litehtml::display_table_cell;
    // A cell ends up here too, so a table or a stray row inside one starts a new table.
    return false;
}

}  // namespace

double layoutCost(const litehtml::element::ptr& root, double limit) {
    constexpr double kPerTable = 3;
    double cost = 0;
    // Elements still to count, with what one layout of each is worth; no recursion, however deep the page.
    std::vector<std::pair<litehtml::element::ptr, double>> pending;
    if (root) pending.emplace_back(root, 1);
    // Tested before each element, so the sum passes `limit` by at most one element's weight.
    while (!pending.empty() && cost <= limit) {
        auto [el, weight] = std::move(pending.back());
        pending.pop_back();
        litehtml::style_display display = el->get_display();
        // Skipped before its children are pushed, so the whole subtree costs nothing.
        if (display == litehtml::display_none) continue;
        cost += weight;
        for (size_t i = 0; i < el->get_children_count(); ++i) {
            auto child = el->get_child(static_cast<int>(i));
            if (!child) continue;
            litehtml::style_display d = child->get_display();
            // In a plain root, a table weighs 3, its rows and cells stay at 3, and a table in such
            // a cell weighs 9.
            bool newTable = isTablePart(d) && !continuesTable(display, d);
            pending.emplace_back(std::move(child), newTable ? weight * kPerTable : weight);
        }
    }
    return cost;
}

}  // namespace zv
