#pragma once
// Listings whose pages link to each other in the ways sites do, as a table
// for the tests of the pane and of the command line alike.

#include "fixture_server.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tideglass::test {

struct PaginationMarkup {
    const char* name;
    QStringList pages;  // "path=body" for each served page; ORIGIN stands for the server's
    QStringList titles; // the records of the whole listing, in order
    QStringList asked;  // the pages requested after /1/
    QString failure;    // the failure of the last page asked for; "" for none
};

std::vector<PaginationMarkup> paginationMarkups();
// A data function's rows: an int column "row", one row per markup by name.
void addPaginationMarkupRows();

// Serves the markup's pages; /page/2/ fails with a 500 unless one of them is it.
void servePaginationMarkup(FixtureServer& server, const PaginationMarkup& markup);

} // namespace tideglass::test
