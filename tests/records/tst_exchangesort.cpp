/*
 * Checks ExchangeSortOrder against a plain quadratic exchange sort that swaps whenever an earlier
 * key is greater than a later one. That sort is not stable, so equal keys can end in a different
 * relative order than they started. The faster function must reproduce exactly that permutation,
 * not merely some sorted order. Fixed rows pin small cases, and seeded random rounds compare the
 * two on many inputs.
 */
#include "records/exchangesort.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>

namespace {

// Returns a permutation of indices, not sorted keys. For {2, 2, 1}, i=0 meets key 1 at j=2 and
// swaps, giving {2, 1, 0}: the two equal 2s have changed places.
std::vector<int> literalPasses(const std::vector<quint32> &keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    for (size_t i = 0; i + 1 < order.size(); ++i)
        for (size_t j = i + 1; j < order.size(); ++j)
            if (keys[order[i]] > keys[order[j]])
                std::swap(order[i], order[j]);
    return order;
}

} // namespace

class TestExchangeSort : public QObject
{
    Q_OBJECT

private slots:
    void leavesEqualKeysAsThePassesDo_data()
    {
        QTest::addColumn<QList<quint32>>("keys");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("empty") << QList<quint32>{} << QList<int>{};
        QTest::newRow("two equal, one smaller after") << QList<quint32>{2, 2, 1} << QList<int>{2, 1, 0};
        QTest::newRow("all equal keep their order") << QList<quint32>{5, 5, 5} << QList<int>{0, 1, 2};
        QTest::newRow("reversed") << QList<quint32>{3, 2, 1, 0} << QList<int>{3, 2, 1, 0};
        // The two 0s come first in input order, but the 1s end as indices 2, 0, 4, not in their
        // input order 0, 2, 4.
        QTest::newRow("copies between smaller ones")
            << QList<quint32>{1, 0, 1, 0, 1} << QList<int>{1, 3, 2, 0, 4};
    }
    void leavesEqualKeysAsThePassesDo()
    {
        QFETCH(QList<quint32>, keys);
        QFETCH(QList<int>, order);
        const std::vector<quint32> k(keys.begin(), keys.end());
        QCOMPARE(literalPasses(k), std::vector<int>(order.begin(), order.end()));
        QCOMPARE(ExchangeSortOrder(k), std::vector<int>(order.begin(), order.end()));
    }

    void matchesTheLiteralPasses_data()
    {
        QTest::addColumn<int>("maxSize");
        QTest::addColumn<int>("distinctKeys");
        QTest::newRow("small, many ties") << 12 << 3;
        QTest::newRow("medium, some ties") << 60 << 15;
        QTest::newRow("mostly distinct") << 200 << 1000;
        QTest::newRow("long runs of one key") << 300 << 2;
    }
    void matchesTheLiteralPasses()
    {
        QFETCH(int, maxSize);
        QFETCH(int, distinctKeys);
        // The seed comes from the row's parameters, so every run repeats the same rounds.
        QRandomGenerator random(maxSize * 31 + distinctKeys);
        for (int round = 0; round < 400; ++round) {
            // bounded excludes its upper limit, so sizes run from 0 through maxSize, which
            // includes empty and single-key inputs.
            std::vector<quint32> keys(random.bounded(maxSize + 1));
            for (quint32 &key : keys)
                key = random.bounded(distinctKeys);
            // Some rounds mostly in order, as device files are.
            if (round % 3 == 0) {
                std::sort(keys.begin(), keys.end());
                // Up to three swaps at random positions; a swap may pick the same position twice
                // and change nothing.
                for (int swaps = 0; swaps < 3 && keys.size() > 1; ++swaps)
                    std::swap(keys[random.bounded(int(keys.size()))], keys[random.bounded(int(keys.size()))]);
            }
            QCOMPARE(ExchangeSortOrder(keys), literalPasses(keys));
        }
    }
};

QTEST_APPLESS_MAIN(TestExchangeSort)
#include "tst_exchangesort.moc"
