#pragma once
// Header clicks on the two lists of MainWindow: each click flips its list's
// direction and sorts by the clicked column with that column's kind of key.

namespace korvane {

class Runtime;

void SortThreadListByColumn(int column);
void SortRankListByColumn(int column);

void BindColumnSortingRoutines(Runtime& runtime);

}  // namespace korvane
