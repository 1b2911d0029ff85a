#pragma once

#include <QtGlobal>

#include <vector>

// The order in which this exchange sort leaves the elements:
//
//   for i in 0 .. n-2: for j in i+1 .. n-1: if key(i) > key(j): swap(i, j)
//
// result[k] is the index (into keys) of the element that ends at position k. The passes
// are not stable, and the order they leave among equal keys is part of the result (it
// decides which find gets which number), so a library sort cannot stand in for them.
// Computed in O(n log n) plus the square of the largest group of equal keys, instead of
// the passes' n^2 / 2 comparisons and up to as many swaps.
std::vector<int> ExchangeSortOrder(const std::vector<quint32> &keys);
