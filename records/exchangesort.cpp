#include "records/exchangesort.h"

#include <algorithm>
#include <numeric>

// Why this is the passes' order:
//
// 1. Step i of the passes moves the strict running minima of the unsorted rest one place
//    along their chain, the last (smallest) to position i. The running minima that are
//    <= v are exactly the running minima of the elements <= v taken alone. So the elements
//    with keys <= v, on their own, go through the very same steps: the order among the
//    copies of v is the order the passes leave on the elements <= v, where v is the largest.
//
// 2. Where v is the largest key, a copy of v moves only while it stands first in the rest:
//    it jumps over the copies of v right behind it into the place of the next smaller
//    element, which goes to the front. Read left to right, the copies of v form a queue:
//    each smaller element met while the queue is not empty moves its head to its tail, and
//    each further copy joins at the tail. The queue at the end is the copies' final order.

namespace {

// Counts, by position, the elements already added.
class PositionCounter
{
public:
    explicit PositionCounter(size_t n) : m_tree(n + 1, 0) {}

    void add(size_t position)
    {
        for (size_t k = position + 1; k < m_tree.size(); k += k & (~k + 1))
            ++m_tree[k];
    }

    // Elements added at positions [from, to).
    int countIn(size_t from, size_t to) const { return to > from ? before(to) - before(from) : 0; }

private:
    int before(size_t position) const
    {
        int sum = 0;
        for (size_t k = position; k > 0; k -= k & (~k + 1))
            sum += m_tree[k];
        return sum;
    }

    std::vector<int> m_tree;
};

} // namespace

std::vector<int> ExchangeSortOrder(const std::vector<quint32> &keys)
{
    const size_t n = keys.size();
    // Positions grouped by key, ascending; within a key in file order.
    std::vector<int> byKey(n);
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });

    std::vector<int> result;
    result.reserve(n);
    PositionCounter smaller(n);
    std::vector<int> queue; // rotated: it starts at head
    size_t groupStart = 0;
    while (groupStart < n) {
        size_t groupEnd = groupStart + 1;
        while (groupEnd < n && keys[byKey[groupEnd]] == keys[byKey[groupStart]])
            ++groupEnd;

        queue.clear();
        size_t head = 0;
        for (size_t g = groupStart; g < groupEnd; ++g) {
            const size_t position = byKey[g];
            if (!queue.empty()) {
                const size_t previous = byKey[g - 1];
                head = (head + smaller.countIn(previous + 1, position)) % queue.size();
            }
            // Joining at the tail of the rotated queue is an insertion just before its head.
            queue.insert(queue.begin() + head, static_cast<int>(position));
            head = (head + 1) % queue.size();
        }
        const size_t last = byKey[groupEnd - 1];
        head = (head + smaller.countIn(last + 1, n)) % queue.size();
        result.insert(result.end(), queue.begin() + head, queue.end());
        result.insert(result.end(), queue.begin(), queue.begin() + head);

        for (size_t g = groupStart; g < groupEnd; ++g)
            smaller.add(byKey[g]);
        groupStart = groupEnd;
    }
    return result;
}
